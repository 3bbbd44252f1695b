#include "BundleSystem.h"

#include "FileTestSupport.h"
#include "PlainBundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using FileTest::TempDir;
using namespace Vell::OpenMode;

// Two bundles, A mounted before B, on a bundle system of the test's own.
class BundleSystemTest : public ::testing::Test {
protected:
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
        std::string text(static_cast<std::size_t>(m_bundles.GetFileSize(file)), '\0');
        const int read = m_bundles.ReadFile(file, text.data(), static_cast<int>(text.size()));
        m_bundles.CloseFile(file);
        return read == static_cast<int>(text.size()) ? text : "<short>";
    }

    TempDir m_a;
    TempDir m_b;
    Vell::BundleSystem m_bundles;
    Vell::FileSystem* m_fs = Vell::FileSystem::Instance();
};

TEST_F(BundleSystemTest, ReadingFindsTheNewestBundleThatHasTheFile)
{
    m_a.Put("both.txt", "from A");
    m_b.Put("both.txt", "from B");
    m_a.Put("only-a.txt", "A alone");
    MountBoth();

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
    EXPECT_EQ(file->bundle, m_bundles.GetBundle(0));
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
    EXPECT_EQ(m_b.Get("level.lml"), "new");
    EXPECT_EQ(m_a.Get("level.lml"), "old");
    EXPECT_EQ(ReadAll("level.lml"), "new");

    // A write root picks the bundle by its root; one that no bundle has leaves none to write to.
    m_bundles.SetWriteRoot("/" + m_a.Path()); // normalised before it is compared
    EXPECT_EQ(m_bundles.GetWriteBundle(), m_bundles.GetBundle(0));
    EXPECT_TRUE(m_bundles.CreateDirectory("made/here", true));
    EXPECT_TRUE(m_a.Exists("made/here"));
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

    for (const char* path : {"../secret.txt", "./inside.txt", "a../../../secret.txt", "a/../../secret.txt",
                             "..\\secret.txt", "x/../../secret.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(m_bundles.OpenFile(path, Read), nullptr);
        EXPECT_FALSE(m_bundles.FileExists(path, Vell::FileKind::Any));
        EXPECT_EQ(m_bundles.GetBundle(0)->GetFileSize(path), 0);
        EXPECT_FALSE(m_bundles.DeleteFile(path));
    }
    EXPECT_TRUE(m_a.Exists("secret.txt"));
    EXPECT_EQ(ReadAll("a/../b.txt"), "b");
    EXPECT_EQ(ReadAll("a../x"), "odd name");
    EXPECT_EQ(ReadAll("/inside.txt"), "in");
    std::string platformPath;
    auto* plain = static_cast<Vell::PlainBundle*>(m_bundles.GetBundle(0));
    EXPECT_FALSE(plain->Resolve("a../../..", platformPath));
    ASSERT_TRUE(plain->Resolve("a\\..\\b.txt", platformPath));
    EXPECT_EQ(platformPath, Vell::NormalizePath(m_a / "root/b.txt"));
}

TEST_F(BundleSystemTest, ListingsMergeIntoOneSortedSet)
{
    m_a.Put("dir/y", "");
    m_a.Put("dir/x", "");
    m_b.Put("dir/z", "");
    m_b.Put("dir/y", "");
    m_b.Put("dir/sub/w", "");
    MountBoth();
    std::vector<std::string> list{"stale"};
    EXPECT_TRUE(m_bundles.FindFiles(list, "dir", Vell::FindFlags::Files, false));
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(m_bundles.FindFiles(list, "", Vell::FindFlags::Directories, true));
    EXPECT_EQ(list, (std::vector<std::string>{"dir", "dir/sub"}));

    // A bundle that lacks the directory ends the listing with what was merged before it.
    m_b.Put("only-b/file", "");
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
    EXPECT_TRUE(m_bundles.FindFiles(list, "", Vell::FindFlags::Files, true));
    EXPECT_TRUE(list.empty());
}

TEST_F(BundleSystemTest, AMissingFileLeavesTheLastErrorAlone)
{
    MountBoth();
    m_fs->SetLastError(Vell::FileError::AccessDenied);
    EXPECT_EQ(m_bundles.OpenFile("missing.txt", Read | ShareRead), nullptr);
    EXPECT_EQ(m_fs->GetLastError(), Vell::FileError::AccessDenied);
}

TEST_F(BundleSystemTest, WindowsNamesResolveInsideTheBundle)
{
    m_a.Put("Data/Tilesets/rock.png", "png");
    m_bundles.Mount(m_a.Path());
    EXPECT_TRUE(m_bundles.FileExists("Data\\tilesets\\Rock.PNG", Vell::FileKind::File));
    EXPECT_TRUE(m_bundles.FileExists("data/TILESETS", Vell::FileKind::Directory));
    EXPECT_EQ(ReadAll("data/tilesets/rock.png"), "png");
}

TEST_F(BundleSystemTest, ImportCopiesAPlatformFileIntoTheWriteBundle)
{
    TempDir outside;
    outside.Put("source.bin", std::string("a\0b\0c", 5));
    MountBoth();
    EXPECT_TRUE(m_bundles.ImportFile(outside / "source.bin", "imported.bin"));
    EXPECT_EQ(m_b.Get("imported.bin"), std::string("a\0b\0c", 5));
    outside.Put("empty.bin", "");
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
    EXPECT_EQ(m_b.Get("own3.bin"), "own3.bin");
    // Every handle was closed: the file can be opened without sharing.
    Vell::FileHandle* file = m_fs->OpenFile(m_a / "shared.bin", Write);
    ASSERT_NE(file, nullptr);
    m_fs->CloseFile(file);
}

} // namespace
