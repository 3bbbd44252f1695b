/*
 * Exercises the process-wide file-attribute table. Each fixture test writes `.attributes` files
 * under its own directory of the shared bundle root, loads one with LoadFile, and then queries
 * GetBool or GetString by bundle path. The cases fix how a quoted pattern matches paths: the
 * extension is ignored for files, a pattern without extension names a directory, and "*" stands
 * for the directory's own path. They also cover the case rules, which of two duplicate entries
 * wins, and that a malformed line is fatal. Rebuild walks every mounted bundle and empties the
 * table first, so it is checked in a child process whose singleton mounts only that test's bundle.
 */
#include "FileAttributes.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using FileTest::FailureOf;

// The table is process-wide and only Rebuild empties it: each test loads files from a directory
// of its own below the shared bundle root, so its patterns never touch another test's paths.
class FileAttributesTest : public ::testing::Test {
protected:
    // The test's directory is created before and removed after, so files of one test never reach
    // the next.
    void SetUp() override { FileTest::fs::create_directories(m_root / m_dir); }
    void TearDown() override { FileTest::fs::remove_all(m_root / m_dir); }

    std::string Path(const std::string& relative) const { return m_dir + "/" + relative; }
    void Put(const std::string& relative, const std::string& contents) const { m_root.Put(Path(relative), contents); }
    void Load(const std::string& directory) const
    {
        // LoadFile takes the attributes file and the directory its patterns are relative to, both
        // as bundle paths inside this test's directory.
        Vell::FileAttributes::Instance()->LoadFile(Path(directory + "/.attributes"), Path(directory));
    }
    bool Bool(const std::string& relative, const char* name, bool defaultValue = false) const
    {
        return Vell::FileAttributes::Instance()->GetBool(Path(relative), name, defaultValue);
    }

    // A reference to the root that SharedBundleRoot mounts once on first call, so every relative
    // path here is also a valid bundle path.
    const FileTest::TempDir& m_root = FileTest::SharedBundleRoot();
    const std::string m_dir = FileTest::TestDirectory();
};

TEST_F(FileAttributesTest, FilePatternsCoverEveryExtensionAndWhatBeginsLikeThem)
{
    Put("textures/ui/button.png", "");
    Put("textures/ui/.attributes", "# the button keeps its pixels\n'button.png' PixelAccess \"true\"\n");
    Load("textures/ui");
    // 'button.png' matches these as the prefix "textures/ui/button": another extension, a longer
    // name that begins the same way, and a path in other case with backslashes all count.
    for (const char* path : {"textures/ui/button.dds", "textures/ui/button.png", "textures/ui/buttons/x.png",
                             "Textures\\UI\\Button.PNG"})
        EXPECT_TRUE(Bool(path, "PixelAccess")) << path;
    // "butto" is shorter than the prefix, so nothing matches and the default false comes back.
    EXPECT_FALSE(Bool("textures/ui/butto.png", "PixelAccess"));
    // An attribute never set on a matching path still yields the default.
    EXPECT_FALSE(Bool("textures/ui/button.png", "MipMaps"));
}

TEST_F(FileAttributesTest, DirectoryAndStarPatterns)
{
    Put("textures/ui/icons/a.png", "");
    Put("textures/ui/.attributes", "\"icons\" MipMaps \"true\"\n\"*\" PixelAccess \"true\"\n");
    Load("textures/ui");
    EXPECT_TRUE(Bool("textures/ui/icons/a.png", "MipMaps"));
    // "icons" has no extension, so it is matched as a directory and "iconset.png" falls outside
    // it.
    EXPECT_FALSE(Bool("textures/ui/iconset.png", "MipMaps"));
    // "*" is the directory's path without '/': a sibling that begins like it matches too.
    EXPECT_TRUE(Bool("textures/ui/any.png", "PixelAccess"));
    EXPECT_TRUE(Bool("textures/uiextra/x.png", "PixelAccess"));
    EXPECT_FALSE(Bool("textures/other.png", "PixelAccess"));
}

TEST_F(FileAttributesTest, NamesAndPathsIgnoreCaseValuesKeepIt)
{
    Put("t/Button.png", "");
    // Several entries may share one line, and values are single-quoted here.
    Put("t/.attributes", "'button.png' MIPMAPS 'TRUE' 'button.png' Note 'Keep Case' 'button.png' yes 'yes'\n"
                         "'button.png' Empty ''\n");
    Load("t");
    // The value 'TRUE' counts as true although it is upper case, and the name MIPMAPS is found as
    // MipMaps.
    EXPECT_TRUE(Bool("T/BUTTON.dds", "MipMaps"));
    // A path with no extension at all still matches, and the stored value keeps its case.
    EXPECT_EQ(Vell::FileAttributes::Instance()->GetString(Path("t/button"), "NOTE", "-"), "Keep Case");
    // A value such as 'yes' reads as false even with a default of true.
    EXPECT_FALSE(Bool("t/button.png", "yes", true));
    // An empty value is not read as true or false: GetBool returns whatever default it is given,
    // as the next line confirms.
    EXPECT_TRUE(Bool("t/button.png", "Empty", true));
    EXPECT_FALSE(Bool("t/button.png", "Empty", false));
    EXPECT_EQ(Vell::FileAttributes::Instance()->GetString(Path("t/button"), "Unknown", "fallback"), "fallback");
}

TEST_F(FileAttributesTest, TheLaterEntryWinsAndMissingTargetsAreDropped)
{
    Put("d/a.png", "");
    Put("d/.attributes", "'a.png' PixelAccess 'true'\n'missing.png' PixelAccess 'false'\n'a.png' MipMaps 'true'\n"
                         "'a.png' MipMaps 'false' # second thoughts\n");
    Load("d");
    EXPECT_TRUE(Bool("d/a.png", "PixelAccess"));
    // The default true shows the later 'false' entry replaced the earlier 'true'.
    EXPECT_FALSE(Bool("d/a.png", "MipMaps", true));
    // The entry for a file that does not exist is dropped, so the default comes back.
    EXPECT_TRUE(Bool("d/missing.png", "PixelAccess", true));
}

TEST_F(FileAttributesTest, ASyntaxErrorIsFatal)
{
    // The value is not quoted, which the parser rejects.
    Put("bad/.attributes", "'*' PixelAccess true\n");
    const std::string failure = FailureOf([&] { Load("bad"); });
    // rfind with position 0 tests that the message starts with this text.
    EXPECT_EQ(failure.rfind("Syntax error on line 1.", 0), 0u) << failure;
}

// Rebuild reads the bundles of the bundle-system singleton from their roots, so it runs in a
// child process whose singleton has nothing mounted but this test's bundle.
int RebuildScenario()
{
    // The child uses its own TempDir, not the shared root, so only this bundle is mounted.
    FileTest::TempDir bundle;
    bundle.Put(".attributes", "'*' PixelAccess 'true'\n");
    bundle.Put("a/.attributes", "'*' PixelAccess 'false'\n");
    bundle.Put("a/b/.attributes", "'c.png' PixelAccess 'true'\n");
    bundle.Put("a/b/c.png", "");
    bundle.Put("z/.attributes", "'*' MipMaps 'true'\n");
    Vell::BundleSystem::Instance()->Mount(bundle.Path());
    Vell::FileAttributes* attributes = Vell::FileAttributes::Instance();
    attributes->Rebuild();
    int failures = 0;
    auto expect = [&](const char* path, const char* name, bool expected) {
        // The default is the opposite of the expected value, so a missing entry also counts as a
        // failure.
        if (attributes->GetBool(path, name, !expected) != expected) {
            std::fprintf(stderr, "wrong %s for %s\n", name, path);
            ++failures;
        }
    };
    expect("x.png", "PixelAccess", true);
    expect("deep/down/y.png", "PixelAccess", true);
    // The "*" of "a" overrides the root's, which only holds if parent directories are read before
    // their children.
    expect("a/y.png", "PixelAccess", false);
    // "a/b" has no "*" of its own, so the value inherited from "a" still applies.
    expect("a/b/y.png", "PixelAccess", false);
    // 'c.png' matches "c.dds" because only the stem is compared.
    expect("a/b/c.dds", "PixelAccess", true);
    expect("z/q.png", "MipMaps", true);
    // A second rebuild starts from an empty table.
    bundle.Put("z/.attributes", "");
    attributes->Rebuild();
    // The sentinel default shows that no MipMaps entry is left after the table is rebuilt from an
    // empty file.
    if (attributes->GetString("z/q.png", "MipMaps", "none") != "none") {
        std::fprintf(stderr, "MipMaps survived the rebuild\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

TEST(FileAttributesRebuild, ReadsEveryBundleDirectoryParentsFirst)
{
    // _exit ends the forked child at once with the scenario's result, so no exit handlers or
    // static destructors inherited from the parent run there.
    EXPECT_EXIT(::_exit(RebuildScenario()), ::testing::ExitedWithCode(0), "");
}

} // namespace
