/*
 * Each test runs the entry host as a child process, with a mode as its first argument, and checks
 * three things: the child's exit code, its standard output and the reports on its standard error.
 * The modes are return5, heap, leak, library, sound, args, throw-std and throw-int. The tests of
 * heap tracking skip themselves when the build lacks the engine's operator new.
 */
#include "ChildProcess.h"
#include "SoundFiles.h"
#include "SanitizerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using TestSupport::RunChild;

TEST(Entry, ExitCodeIsWhatHostMainReturned)
{
    // The child exits with the value the host's main returned. Its error text is printed when the
    // check fails, to show why.
    auto result = RunChild(ENTRY_HOST_PATH, {"return5"});
    EXPECT_EQ(result.exitCode, 5) << result.err;
}

TEST(Entry, HostMainAllocatesFromCommonWithTheApplicationAlreadyUp)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    auto result = RunChild(ENTRY_HOST_PATH, {"heap"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "[Common][application]");
}

TEST(Entry, FinalLeakReportListsOnlyWhatIsLeftAllocated)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    auto clean = RunChild(ENTRY_HOST_PATH, {"return5"});
    EXPECT_EQ(clean.exitCode, 5);
    // A program that frees what it allocated ends without a leak report.
    EXPECT_EQ(clean.err.find("memory leaks detected"), std::string::npos) << clean.err;

    auto leaky = RunChild(ENTRY_HOST_PATH, {"leak"});
    EXPECT_EQ(leaky.exitCode, 0);
    // The whole summary line is matched, so the heap name, the byte total and the block count must
    // all agree: the leak mode leaves one 40-byte block in Common.
    auto report = leaky.err.find("Warning: memory leaks detected in heap \"Common\": total 40 bytes in 1 block(s)");
    EXPECT_NE(report, std::string::npos) << leaky.err;
    // The list of leaked blocks follows the summary, so the search starts at the summary's
    // position.
    EXPECT_NE(leaky.err.find("<leaked", report), std::string::npos) << leaky.err;
}

// Test that the blocks a shared library's initialiser keeps (a toolkit's class tables) are not
// taken for untracked allocations of the program, while a static object of the program's own that
// allocates before tracking starts still is (with its vector's block).
TEST(Entry, OnlyTheProgramsOwnUntrackedBlocksAreCountedAtStartUp)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    const std::string warning = "untracked memory allocations were detected before entering main()";
    auto libraryOnly = RunChild(ENTRY_HOST_PATH, {"library"});
    EXPECT_EQ(libraryOnly.exitCode, 0) << libraryOnly.err;
    // The library keeps EntryHostLibrary::kBlocks (3000) blocks before main. With no static blocks
    // of the host's own, no untracked-allocation warning may appear.
    EXPECT_EQ(libraryOnly.out, "[3000 library blocks][0 static blocks]");
    EXPECT_EQ(libraryOnly.err.find(warning), std::string::npos) << libraryOnly.err;

    // The extra argument sets an environment variable that makes the host's own static object
    // allocate 100 blocks before tracking starts.
    auto own = RunChild(ENTRY_HOST_PATH, {"library"}, {"ENTRY_HOST_STATIC_BLOCKS=100"});
    EXPECT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(own.out, "[3000 library blocks][100 static blocks]");
    const std::size_t found = own.err.find(warning + ": total ");
    ASSERT_NE(found, std::string::npos) << own.err;
    // The count is 101: the 100 static blocks plus the vector's own block. The byte total is not
    // checked.
    EXPECT_NE(own.err.find(" bytes in 101 block(s)", found), std::string::npos) << own.err;
}

TEST(Entry, TheSoundSystemIsUpAndALeftSoundGoesWithItAtExit)
{
    // mkdtemp rewrites the XXXXXX in place, so pattern afterwards holds the new directory's path.
    // That path is given to the child and removed after it ends.
    char pattern[] = "/tmp/vell-entry-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    ASSERT_TRUE(SoundFiles::Write(std::string(pattern) + "/beep.wav", SoundFiles::Ramp(44100, 1), 1, 44100));
    auto result = RunChild(ENTRY_HOST_PATH, {"sound", pattern});
    std::filesystem::remove_all(pattern);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "[sound][playing]");
    EXPECT_EQ(result.err.find("memory leaks detected"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("FMOD Error"), std::string::npos) << result.err;
}

TEST(Entry, CommandLineReachesHostMainUnchanged)
{
    auto result = RunChild(ENTRY_HOST_PATH, {"args", "-level", "Data/Levels/a b.lml"});
    EXPECT_EQ(result.exitCode, 0);
    // The host's own path arrives first, as argv[0]. The path containing a space still arrives as
    // one argument.
    EXPECT_EQ(result.out, std::string("[") + ENTRY_HOST_PATH + "][args][-level][Data/Levels/a b.lml]");
}

TEST(Entry, EscapingExceptionsAreShownAndExitWithOne)
{
    struct Case {
        const char* mode;
        const char* box;
    };
    // Both cases throw out of the host's main. A std::exception shows its what() text, x; a thrown
    // int has no text, so a fixed message is shown instead.
    for (Case c : {Case{"throw-std", "Unhandled exception: x\n"},
                   Case{"throw-int", "Unhandled exception: Unknown exception has occurred.\n"}}) {
        auto result = RunChild(ENTRY_HOST_PATH, {c.mode});
        EXPECT_EQ(result.exitCode, 1) << c.mode;
        EXPECT_NE(result.err.find(c.box), std::string::npos) << result.err;
        // The box ends the process at once: no shut-down reports follow it.
        EXPECT_EQ(result.err.find("closed automatically"), std::string::npos);
    }
}

} // namespace
