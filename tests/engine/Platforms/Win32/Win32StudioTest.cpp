/*
 * Tests how the program decides whether it runs as the studio: a path check that compares only the
 * end of the path, case-sensitively, and a live check that runs copies of this test program under
 * chosen names. Each copy runs only the probe test, which prints its answer for the parent to
 * find, and a copy at a path of 512 bytes or more must exit with an assertion message.
 */
#include "ChildProcess.h"
#include "Studio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(Studio, OnlyTheStudioExecutableIsTheStudio)
{
    struct Case {
        const char* path;
        bool studio;
    };
    const Case cases[] = {
        {"C:/Tools/VellStudio.exe", true},
        {"/VellStudio.exe", true},
        {"VellStudio.exe", false}, // must be longer than the name itself
        {"C:/Tools/vellstudio.exe", false},
        {"C:/Tools/VellStudio.EXE", false},
        {"C:/Tools/VellStudio.exe.bak", false},
        {"C:/Tools/MyVellStudio.exe", true}, // only the end is compared
        {"C:/Tools/LevelEditor.exe", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::Detail::IsStudioPath(c.path), c.studio) << c.path;
    // This test program is not named VellStudio.exe, so it is not the studio.
    EXPECT_FALSE(Vell::IsStudio());
}

// Run by the test below in a copy of this program.
TEST(Studio, ProbeForChild)
{
    // Only a child started with this variable runs the probe; in a normal run it is skipped.
    if (!std::getenv("VELL_STUDIO_PROBE"))
        GTEST_SKIP() << "runs only as a child";
    // The bracketed marker lets the parent find the answer among the test framework's own output.
    std::printf("[studio %d]", Vell::IsStudio() ? 1 : 0);
}

class StudioCopy : public testing::Test {
protected:
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    TestSupport::ChildResult RunCopyAt(const fs::path& relative)
    {
        fs::path target = m_root / relative;
        fs::create_directories(target.parent_path());
        // /proc/self/exe names the running program, so the copy carries these same tests under the
        // new name.
        fs::copy_file(fs::read_symlink("/proc/self/exe"), target);
        return TestSupport::RunChild(target.string(), {"--gtest_filter=Studio.ProbeForChild"},
                                     {"VELL_STUDIO_PROBE=1"});
    }

    // The process id in the folder name keeps concurrent runs from sharing one folder.
    fs::path m_root = fs::temp_directory_path() / ("vell-studio-" + std::to_string(::getpid()));
};

TEST_F(StudioCopy, TheRunningExecutableDecides)
{
    auto studio = RunCopyAt("VellStudio.exe");
    EXPECT_EQ(studio.exitCode, 0) << studio.err;
    EXPECT_NE(studio.out.find("[studio 1]"), std::string::npos) << studio.out;

    // A name continuing past ".exe" is not the studio.
    auto other = RunCopyAt("VellStudio.exe.copy");
    EXPECT_NE(other.out.find("[studio 0]"), std::string::npos) << other.out;
}

TEST_F(StudioCopy, APathOf512BytesOrMoreIsFatal)
{
    fs::path deep;
    // Adds 60-character components until the relative path passes 520 bytes, so the full path is
    // well past 512.
    while (deep.string().size() < 520)
        deep /= std::string(60, 'd');
    auto result = RunCopyAt(deep / "VellStudio.exe");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Assertion failed in file \".\\Platforms\\Win32\\Win32Application\", line 433:\n"
                              "  ::GetModuleFileNameA: size of buffer is insufficient"),
              std::string::npos)
        << result.err;
}

} // namespace
