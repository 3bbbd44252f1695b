/*
 * Tests of texture file naming: the image type taken from the extension, the region suffix split
 * off a texture name, and the disk search that picks one file among candidate extensions. The
 * search cases share one temporary mounted directory, created once for the suite and removed after
 * it.
 */
#include "TextureFiles.h"

#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vell;

// Only the last path component's extension counts, so "dir.png/wall" is unknown, and the dot in
// the "a.b" directory does not hide ".Dds".
TEST(TextureFiles, ImageTypeFromTheExtensionInAnyCase)
{
    struct Case {
        const char* path;
        int type;
    } cases[] = {
        {"wall.png", ImageType_Png},        {"wall.PNG", ImageType_Png},  {"textures/a.b/wall.Dds", ImageType_Dds},
        {"wall.pvr", ImageType_Pvr},        {"wall.jpg", ImageType_Unknown}, {"wall", ImageType_Unknown},
        {"dir.png/wall", ImageType_Unknown}, {"", ImageType_Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetImageType(c.path), c.type) << c.path;
}

// A suffix is "?" plus exactly twelve hex digits at the very end, read as four three-digit values
// over 2048: 800 gives 2048/2048 = 1 and 080 gives 128/2048 = 0.0625. Anything else leaves the
// name whole and sets the full unit region.
TEST(TextureFiles, RegionSuffix)
{
    struct Case {
        const char* name;
        const char* base;
        Aabb2 region;
    } cases[] = {
        {"stone?000000800080", "stone", {0.0f, 0.0f, 1.0f, 0.0625f}},
        {"stone?000000080080", "stone", {0.0f, 0.0f, 0.0625f, 0.0625f}},
        {"a/b?fff800400001", "a/b", {4095.0f / 2048, 1.0f, 0.5f, 1.0f / 2048}},
        {"?000000000000", "", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"stone", "stone", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"stone?00000080008", "stone?00000080008", {0.0f, 0.0f, 1.0f, 1.0f}}, // 11 digits
        {"st?000000800080x", "st?000000800080x", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"", "", {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        // Starting every edge at -5 shows that SplitTextureRegion writes all of them, including
        // the default for names without a suffix.
        Aabb2 region(-5.0f, -5.0f, -5.0f, -5.0f);
        EXPECT_EQ(SplitTextureRegion(c.name, region), c.base) << c.name;
        EXPECT_EQ(region.Left, c.region.Left) << c.name;
        EXPECT_EQ(region.Top, c.region.Top) << c.name;
        EXPECT_EQ(region.Right, c.region.Right) << c.name;
        EXPECT_EQ(region.Bottom, c.region.Bottom) << c.name;
    }
}

TEST(TextureFiles, RegionValueDigits)
{
    EXPECT_EQ(ParseTextureRegionValue("800"), 1.0f);
    EXPECT_EQ(ParseTextureRegionValue("a0b"), static_cast<float>(0xA0B) / 2048);
    EXPECT_EQ(ParseTextureRegionValue("fff"), 4095.0f / 2048);
}

class TextureFileSearch : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = TextureTest::MountTemporaryDirectory();
        std::filesystem::create_directories(root + "/search/cave.dds");
        for (const char* name : {"wall.dds", "wall.png", "rock.png", "moss.pvr", "moss.png", "cave.png"})
            TextureTest::WriteFile(root + "/search", name, std::string("x"));
    }
    static void TearDownTestSuite() { TextureTest::RemoveTemporaryDirectory(root); }

    static inline std::string root;
};

// The first existing regular file among .dds, .pvr and .png wins, and an empty string means none
// was found.
TEST_F(TextureFileSearch, TriesDdsThenPvrThenPng)
{
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"search/wall", "search/wall.dds"},
        {"search/moss", "search/moss.pvr"},
        {"search/rock", "search/rock.png"},
        {"search/cave", "search/cave.png"}, // cave.dds is a directory
        {"search/none", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTextureFile(c.name), c.file) << c.name;
}
