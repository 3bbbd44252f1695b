/*
 * Tests a bundle system that mounts directories as bundles. A read is served by the most recently
 * mounted bundle that has the file. Writes, deletes, directory changes and imports go to one write
 * bundle: the newest by default, or the one whose root matches a set write root. Paths are refused
 * when they climb out of a bundle's root, are not valid UTF-8, hold a NUL or name a drive. Names
 * match without regard to case or separator. Each test uses two temporary directories, A and B,
 * which MountBoth mounts in that order, and checks results against the real files.
 */
#include "BundleSystem.h"

#include "FileTestSupport.h"
#include "PlainBundle.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using FileTest::TempDir;
using namespace Vell::OpenMode;
using namespace std::string_literals;

// Two bundles, A mounted before B, on a bundle system of the test's own.
class BundleSystemTest : public ::testing::Test {
protected:
    // A becomes bundle 0 and B bundle 1; B, mounted last, is the newest and the default write
    // bundle.
    void MountBoth()
    {
        m_bundles.Mount(m_a.Path());
        m_bundles.Mount(m_b.Path());
    }

    std::string ReadAll(const std::string& path)
    {
        Vell::FileHandle* file = m_bundles.OpenFile(path, Read | ShareRead);
        if (!file)
            return "<none>";
        // The buffer is sized from the reported size; a read returning fewer bytes gives "<short>"
        // instead of a partial string.
        std::string text(static_cast<std::size_t>(m_bundles.GetFileSize(file)), '\0');
        const int read = m_bundles.ReadFile(file, text.data(), static_cast<int>(text.size()));
        m_bundles.CloseFile(file);
        return read == static_cast<int>(text.size()) ? text : "<short>";
    }

    TempDir m_a;
    TempDir m_b;
    Vell::BundleSystem m_bundles;
    // The platform file system, used to check and change state outside the bundles.
    Vell::FileSystem* m_fs = Vell::FileSystem::Instance();
};

TEST_F(BundleSystemTest, ReadingFindsTheNewestBundleThatHasTheFile)
{
    m_a.Put("both.txt", "from A");
    m_b.Put("both.txt", "from B");
    m_a.Put("only-a.txt", "A alone");
    MountBoth();

    // B's copy wins for a name both hold; a name only A holds falls through to A. A missing file
    // has size -1.
    EXPECT_EQ(ReadAll("both.txt"), "from B");
    EXPECT_EQ(ReadAll("only-a.txt"), "A alone");
    EXPECT_EQ(m_bundles.GetFileSize("only-a.txt"), 7);
    EXPECT_EQ(m_bundles.GetFileSize("none.txt"), -1);

    // Deleting goes to the write bundle (the newest); the older copy shows through.
    EXPECT_TRUE(m_bundles.DeleteFile("both.txt"));
    EXPECT_FALSE(m_b.Exists("both.txt"));
    EXPECT_EQ(ReadAll("both.txt"), "from A");
}

TEST_F(BundleSystemTest, HandlesRememberTheirBundle)
{
    m_a.Put("x.txt", "xyz");
    MountBoth();
    Vell::FileHandle* file = m_bundles.OpenFile("x.txt", Read);
    ASSERT_NE(file, nullptr);
    // The handle records A (bundle 0), the only bundle holding the file, even though B is newer.
    EXPECT_EQ(file->bundle, m_bundles.GetBundle(0));
    // Seeking to byte 1 returns the new position. Reading one byte then gives the middle
    // character, and with one byte left the file is not at its end.
    EXPECT_EQ(m_bundles.SeekFile(file, 1, 0), 1);
    char byte = 0;
    EXPECT_EQ(m_bundles.ReadFile(file, &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    EXPECT_FALSE(m_bundles.IsFileAtEof(file));
    m_bundles.CloseFile(file);
}

TEST_F(BundleSystemTest, WritingGoesToTheWriteBundle)
{
    m_a.Put("level.lml", "old");
    MountBoth();
    // Mode 34 creates the file in the newest bundle even though an older one has it.
    Vell::FileHandle* file = m_bundles.OpenFile("level.lml", Truncate | Write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(m_bundles.WriteFile(file, "new", 3), 3);
    m_bundles.CloseFile(file);
    // The new file lands in B while A's copy stays, and reads now find B's.
    EXPECT_EQ(m_b.Get("level.lml"), "new");
    EXPECT_EQ(m_a.Get("level.lml"), "old");
    EXPECT_EQ(ReadAll("level.lml"), "new");

    // A write root picks the bundle by its root; one that no bundle has leaves none to write to.
    m_bundles.SetWriteRoot("/" + m_a.Path()); // normalised before it is compared
    EXPECT_EQ(m_bundles.GetWriteBundle(), m_bundles.GetBundle(0));
    EXPECT_TRUE(m_bundles.CreateDirectory("made/here", true));
    EXPECT_TRUE(m_a.Exists("made/here"));
    // With no bundle matching the write root, every write, directory creation and deletion fails.
    m_bundles.SetWriteRoot("/nowhere");
    EXPECT_EQ(m_bundles.GetWriteBundle(), nullptr);
    EXPECT_EQ(m_bundles.OpenFile("level.lml", Write), nullptr);
    EXPECT_FALSE(m_bundles.CreateDirectory("x", false));
    EXPECT_FALSE(m_bundles.DeleteDirectory("made", true));
    EXPECT_FALSE(m_bundles.DeleteFile("level.lml"));
}

TEST_F(BundleSystemTest, NoPathLeavesItsBundle)
{
    m_a.Put("root/inside.txt", "in");
    m_a.Put("root/b.txt", "b");
    m_a.Put("secret.txt", "secret");
    m_a.Put("root/a../x", "odd name");
    m_bundles.Mount(m_a / "root");

    // Each path climbs out of the mounted root, through .. after either separator, or through more
    // .. than there are names before them. "a.." is an ordinary name and counts as one level.
    for (const char* path : {"../secret.txt", "./inside.txt", "a../../../secret.txt", "a/../../secret.txt",
                             "..\\secret.txt", "x/../../secret.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(m_bundles.OpenFile(path, Read), nullptr);
        EXPECT_FALSE(m_bundles.FileExists(path, Vell::FileKind::Any));
        // A bundle reports size 0 for a refused path, while the system reports -1 for a missing
        // one.
        EXPECT_EQ(m_bundles.GetBundle(0)->GetFileSize(path), 0);
        EXPECT_FALSE(m_bundles.DeleteFile(path));
    }
    // The file outside the root is still there after the refused deletes.
    EXPECT_TRUE(m_a.Exists("secret.txt"));
    // A .. that stays within the root reads, as does a name ending in "..". A leading slash reads
    // too, taken relative to the root.
    EXPECT_EQ(ReadAll("a/../b.txt"), "b");
    EXPECT_EQ(ReadAll("a../x"), "odd name");
    EXPECT_EQ(ReadAll("/inside.txt"), "in");
    std::string platformPath;
    auto* plain = static_cast<Vell::PlainBundle*>(m_bundles.GetBundle(0));
    // "a.." goes down one level and the two .. go up two, one above the root.
    EXPECT_FALSE(plain->Resolve("a../../..", platformPath));
    ASSERT_TRUE(plain->Resolve("a\\..\\b.txt", platformPath));
    EXPECT_EQ(platformPath, Vell::NormalizePath(m_a / "root/b.txt"));
}

// Where a path really leads once the system has resolved it; empty when it leads nowhere.
std::string RealLocation(const std::string& platformPath)
{
    // canonical resolves .. and links and fails for a file that does not exist, which gives an
    // empty string.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(platformPath, error);
    return error ? std::string() : real.string();
}

// Paths made to leave the root: each is refused for its reason, and no operation reaches the
// files placed outside the root (checked against the real file system).
TEST_F(BundleSystemTest, CraftedPathsAreRefusedForTheirReason)
{
    m_a.Put("top/root/inside.txt", "in");
    m_a.Put("top/secret.txt", "secret");
    m_a.Put("top/k:/s", "drive-like");
    m_a.Put("etc/passwd", "passwords");
    m_bundles.Mount(m_a / "top/root");
    const std::string root = RealLocation(m_a / "top/root");
    // Eight components, each refused as invalid UTF-8, placed in front of the real absolute path
    // of etc/passwd without its leading slash.
    const std::string deep = "\xC0../\xC0../\xC0../\xC0../\xC0../\xC0../\xC0../\xC0../";

    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"\xC0../secret.txt", "it is not valid UTF-8"},
        {"\xC0..\\secret.txt", "it is not valid UTF-8"},
        {deep + RealLocation(m_a / "etc/passwd").substr(1), "it is not valid UTF-8"},
        {"\xE0\x80\xAE./secret.txt", "it is not valid UTF-8"},
        {"a\\..\\..\\k:\\s", "it leaves the bundle's root"},
        {"a/..\\..\\secret.txt", "it leaves the bundle's root"},
        {"a\\..\\..\\x\0:\\..\\secret.txt"s, "it holds a NUL character"},
        {"/..\0"s, "it holds a NUL character"},
        {"/..\0/secret.txt"s, "it holds a NUL character"},
        {"inside.txt\0"s, "it holds a NUL character"},
        {"k:/s", "it names a drive"},
        {"C:\\secret.txt", "it names a drive"},
    };
    ThreadTest::LogRecorder log;
    auto* plain = static_cast<Vell::PlainBundle*>(m_bundles.GetBundle(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        // GetRefusal returns a reason string or null. Each case must give its listed reason, and
        // then fail through every system call as well.
        const char* reason = Vell::PlainBundle::GetRefusal(c.path);
        ASSERT_NE(reason, nullptr);
        EXPECT_STREQ(reason, c.reason);
        std::string platformPath;
        EXPECT_FALSE(plain->Resolve(c.path, platformPath));
        EXPECT_FALSE(m_bundles.FileExists(c.path, Vell::FileKind::Any));
        EXPECT_EQ(m_bundles.OpenFile(c.path, Read | ShareRead), nullptr);
        EXPECT_EQ(m_bundles.GetFileSize(c.path), -1);
        EXPECT_FALSE(m_bundles.DeleteFile(c.path));
    }
    // In the logged path, each backslash is escaped as \x5C and a NUL as \x00.
    EXPECT_NE(log.Text().find("Warning: Vell::PlainBundle: the path \"a\\x5C..\\x5C..\\x5Ck:\\x5Cs\" is refused: it "
                              "leaves the bundle's root\n"),
              std::string::npos);
    EXPECT_NE(log.Text().find("the path \"/..\\x00\" is refused: it holds a NUL character\n"), std::string::npos);
    // The files outside the root keep their contents.
    EXPECT_EQ(m_a.Get("top/secret.txt"), "secret");
    EXPECT_EQ(m_a.Get("etc/passwd"), "passwords");

    // What is not refused resolves inside the root, as the file system sees it.
    for (const std::string path : {"inside.txt", "a/../inside.txt", "x\\..\\inside.txt", "/inside.txt",
                                   "\xC3\xA9/../inside.txt"}) {
        SCOPED_TRACE(path);
        std::string platformPath;
        // The accepted forms include .. with either separator, a leading slash and a well-formed
        // multibyte UTF-8 name. Each must resolve to a real file under the root and read its
        // contents.
        ASSERT_TRUE(plain->Resolve(path, platformPath));
        const std::string real = RealLocation(platformPath);
        // Comparing against the root plus a separator stops a sibling directory whose name starts
        // with the root's name from passing.
        EXPECT_EQ(real.compare(0, root.size() + 1, root + "/"), 0) << real;
        EXPECT_EQ(ReadAll(path), "in");
    }
}

TEST_F(BundleSystemTest, ThePlatformRefusesNamesThatAreNotValidUtf8OrHoldANul)
{
    m_a.Put("top/root/inside.txt", "in");
    m_a.Put("top/secret.txt", "secret");
    const std::string root = m_a / "top/root/";
    // The platform itself lets .. leave a directory. What it refuses are names that are not valid
    // UTF-8 or hold a NUL, and it reports NotFound for them.
    EXPECT_TRUE(m_fs->FileExists(root + "../secret.txt", Vell::FileKind::File));
    for (const std::string& path : {root + "\xC0../secret.txt", root + "inside.txt\0junk"s, root + "\xC3"}) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_FALSE(m_fs->FileExists(path, Vell::FileKind::Any));
        EXPECT_EQ(m_fs->OpenFile(path, Read), nullptr);
        EXPECT_EQ(m_fs->GetLastError(), Vell::FileError::NotFound);
    }
}

// Mounting "." must not leave an empty root, from which an absolute path would lead to the
// top of the file system.
TEST_F(BundleSystemTest, MountingTheCurrentDirectoryGivesAnAbsoluteRoot)
{
    m_a.Put("root/inside.txt", "in");
    m_a.Put("secret.txt", "secret");
    // The test changes the current directory and sets it back at its end.
    const std::string previous = m_fs->GetCurrentDirectory();
    ASSERT_TRUE(m_fs->SetCurrentDirectory(m_a / "root"));
    m_bundles.Mount(".");
    m_bundles.Mount("sub/..");
    m_bundles.SetWriteRoot(".");
    const std::string current = m_fs->GetCurrentDirectory();
    // Both "." and "sub/.." become the absolute current directory. A write root of "." picks
    // bundle 0, although bundle 1 has the same root.
    EXPECT_EQ(m_bundles.GetBundle(0)->GetRoot(), current);
    EXPECT_EQ(m_bundles.GetBundle(1)->GetRoot(), current);
    EXPECT_EQ(m_bundles.GetWriteBundle(), m_bundles.GetBundle(0));
    EXPECT_EQ(ReadAll("inside.txt"), "in");
    // An absolute path is looked up under the root, so the file beside the root is not found.
    EXPECT_EQ(ReadAll(m_a / "secret.txt"), "<none>");
    EXPECT_FALSE(m_bundles.FileExists(m_a / "secret.txt", Vell::FileKind::Any));
    ASSERT_TRUE(m_fs->SetCurrentDirectory(previous));
}

TEST_F(BundleSystemTest, ListingsMergeIntoOneSortedSet)
{
    m_a.Put("dir/y", "");
    m_a.Put("dir/x", "");
    m_b.Put("dir/z", "");
    m_b.Put("dir/y", "");
    m_b.Put("dir/sub/w", "");
    MountBoth();
    // The list starts non-empty to show that FindFiles replaces its contents.
    std::vector<std::string> list{"stale"};
    EXPECT_TRUE(m_bundles.FindFiles(list, "dir", Vell::FindFlags::Files, false));
    // y, present in both bundles, appears once, and the merged names are sorted.
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(m_bundles.FindFiles(list, "", Vell::FindFlags::Directories, true));
    // A recursive directory listing from the top gives paths relative to it.
    EXPECT_EQ(list, (std::vector<std::string>{"dir", "dir/sub"}));

    // A bundle that lacks the directory ends the listing with what was merged before it.
    m_b.Put("only-b/file", "");
    // only-b exists in B alone: the call reports false and the list comes back empty.
    EXPECT_FALSE(m_bundles.FindFiles(list, "only-b", Vell::FindFlags::Files, false));
    EXPECT_TRUE(list.empty());
}

TEST_F(BundleSystemTest, NothingMounted)
{
    EXPECT_EQ(m_bundles.GetWriteBundle(), nullptr);
    EXPECT_FALSE(m_bundles.FileExists("", Vell::FileKind::Any));
    EXPECT_EQ(m_bundles.GetFileSize("x"), -1);
    EXPECT_EQ(m_bundles.OpenFile("x", Read), nullptr);
    EXPECT_EQ(m_bundles.OpenFile("x", Truncate | Write), nullptr);
    std::vector<std::string> list{"stale"};
    // With no bundles, listing succeeds with an empty list while every lookup and open fails.
    EXPECT_TRUE(m_bundles.FindFiles(list, "", Vell::FindFlags::Files, true));
    EXPECT_TRUE(list.empty());
}

TEST_F(BundleSystemTest, AMissingFileLeavesTheLastErrorAlone)
{
    MountBoth();
    // An error set beforehand must survive a lookup that simply finds nothing.
    m_fs->SetLastError(Vell::FileError::AccessDenied);
    EXPECT_EQ(m_bundles.OpenFile("missing.txt", Read | ShareRead), nullptr);
    EXPECT_EQ(m_fs->GetLastError(), Vell::FileError::AccessDenied);
}

TEST_F(BundleSystemTest, WindowsNamesResolveInsideTheBundle)
{
    m_a.Put("Data/Tilesets/rock.png", "png");
    m_bundles.Mount(m_a.Path());
    // The case and separators of a request need not match those on disk.
    EXPECT_TRUE(m_bundles.FileExists("Data\\tilesets\\Rock.PNG", Vell::FileKind::File));
    EXPECT_TRUE(m_bundles.FileExists("data/TILESETS", Vell::FileKind::Directory));
    EXPECT_EQ(ReadAll("data/tilesets/rock.png"), "png");
}

TEST_F(BundleSystemTest, ImportCopiesAPlatformFileIntoTheWriteBundle)
{
    TempDir outside;
    // Five bytes with embedded NULs check that the copy is not cut short at the first NUL.
    outside.Put("source.bin", std::string("a\0b\0c", 5));
    MountBoth();
    EXPECT_TRUE(m_bundles.ImportFile(outside / "source.bin", "imported.bin"));
    EXPECT_EQ(m_b.Get("imported.bin"), std::string("a\0b\0c", 5));
    outside.Put("empty.bin", "");
    // An empty source still creates the target; a missing source fails and creates nothing.
    EXPECT_TRUE(m_bundles.ImportFile(outside / "empty.bin", "empty.bin"));
    EXPECT_TRUE(m_b.Exists("empty.bin"));
    EXPECT_FALSE(m_bundles.ImportFile(outside / "missing.bin", "x.bin"));
    EXPECT_FALSE(m_b.Exists("x.bin"));
}

TEST_F(BundleSystemTest, ThreadsReadAndWriteAtOnce)
{
    const std::string contents(10000, 'r');
    m_a.Put("shared.bin", contents);
    MountBoth();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Four threads each read the shared file and rewrite their own file 100 times. Any wrong
    // content, failed open or short write is counted.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const std::string own = "own" + std::to_string(t) + ".bin";
            for (int i = 0; i < 100; ++i) {
                if (ReadAll("shared.bin") != contents)
                    ++wrong;
                Vell::FileHandle* file = m_bundles.OpenFile(own, Truncate | Write);
                if (!file || m_bundles.WriteFile(file, own.data(), static_cast<int>(own.size())) != static_cast<int>(own.size()))
                    ++wrong;
                m_bundles.CloseFile(file);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Each thread's file ends up in B, the write bundle, holding its own name.
    EXPECT_EQ(m_b.Get("own3.bin"), "own3.bin");
    // Every handle was closed: the file can be opened without sharing.
    Vell::FileHandle* file = m_fs->OpenFile(m_a / "shared.bin", Write);
    ASSERT_NE(file, nullptr);
    m_fs->CloseFile(file);
}

} // namespace
