/*
 * Tests MemoryTexture, covering how construction sizes and zeroes each mip level per pixel format
 * and which sizes are rejected by assertion. The tests then read pixels through each storage
 * layout, namely plain rows, RGB5A3 tiles and DXT1 and PVRTC blocks. They also check that copies
 * duplicate the levels but drop the hit mask, while moves take both and reset the source. Finally
 * they check load failures from streams and from files. FailureOf reports a failed assertion as
 * "<assertion>", no failure as an empty text, and otherwise the failure message. The file tests
 * share one temporary directory that is set up once for the whole suite.
 */
#include "MemoryTexture.h"

#include "HitMaskTexture.h"
#include "TextureFiles.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Vell;
using TextureTest::Bytes;
using TextureTest::FailureOf;

namespace {

// Writes little-endian bytes at the start of a level.
void Poke(MemoryTexture& texture, std::size_t offset, std::initializer_list<std::uint8_t> bytes)
{
    // No bounds check is made, so the offset plus the number of bytes must stay within level 0.
    std::uint8_t* data = texture.GetMipData(0) + offset;
    for (std::uint8_t byte : bytes)
        *data++ = byte;
}

// A stream that claims more bytes than it delivers.
class ShortStream : public MemoryStream {
public:
    using MemoryStream::MemoryStream;
    // Claiming one byte more than the buffer holds makes a loader that trusts GetSize run out of
    // data partway through.
    int GetSize() override { return MemoryStream::GetSize() + 1; }
};

} // namespace

TEST(PixelFormat, BitsPerPixel)
{
    // Each entry gives the bits for formats 0 through 11; values outside that range, such as 12
    // and -1, give 0.
    const int expected[] = {32, 16, 24, 16, 16, 4, 8, 8, 2, 2, 4, 4};
    for (int format = 0; format < 12; ++format)
        EXPECT_EQ(GetBitsPerPixel(format), expected[format]) << format;
    EXPECT_EQ(GetBitsPerPixel(12), 0);
    EXPECT_EQ(GetBitsPerPixel(-1), 0);
}

TEST(MemoryTexture, EmptyTexture)
{
    // A default texture has one level with no data, scale 1 and format A8R8G8B8.
    MemoryTexture texture;
    EXPECT_EQ(texture.GetImageWidth(), 0);
    EXPECT_EQ(texture.GetTextureHeight(), 0);
    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(texture.GetMipCount(), 1);
    EXPECT_EQ(texture.GetMipData(0), nullptr);
    EXPECT_EQ(texture.GetScaleU(), 1.0f);
    EXPECT_EQ(texture.GetPixel(0, 0).Value, 0u);
    EXPECT_EQ(texture.GetMemorySize(), 0);
}

TEST(MemoryTexture, CreateSizesLevelsAndZeroesThem)
{
    // Each row gives the level sizes in bytes, the row pitch and the memory size, which equals the
    // level 0 size except in the PVRTC4 row. For example, 16 x 8 at 32 bits gives 512, then 128,
    // 32 and 8, with a pitch of 64. DXT1 10 x 10 is padded to 12 x 12 (72 bytes), and a 4 x 4
    // PVRTC4 level is sized as 8 x 8 (32 bytes) while its memory size is 4 x 4 x 4 bits, which is
    // 8.
    struct Case {
        int width, height, format, mipCount;
        int textureWidth, textureHeight;
        int mipSizes[4];
        int pitch;
        int memorySize;
    } cases[] = {
        {16, 8, PixelFormat_A8R8G8B8, 4, 16, 8, {512, 128, 32, 8}, 64, 512},
        {3, 5, PixelFormat_R8G8B8, 3, 3, 5, {45, 6, 3}, 9, 45},
        {10, 10, PixelFormat_DXT1, 4, 12, 12, {72, 32, 8, 8}, 6, 72}, // levels 12, 6->8, 4, 4
        {16, 16, PixelFormat_DXT5, 2, 16, 16, {256, 64}, 16, 256},
        {32, 32, PixelFormat_PVRTC2, 4, 32, 32, {256, 64, 32, 32}, 8, 256}, // 16 x 8 at least
        {8, 8, PixelFormat_PVRTC4Alpha, 2, 8, 8, {32, 32}, 4, 32},          // 8 x 8 at least
        {4, 4, PixelFormat_PVRTC4, 1, 4, 4, {32}, 2, 8}, // the size rule, not the stored bytes
        {1, 1, PixelFormat_R5G6B5, 1, 1, 1, {2}, 2, 2},
    };
    for (const Case& c : cases) {
        MemoryTexture texture(c.width, c.height, c.format, 0.5f, 0.25f, c.mipCount);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        EXPECT_EQ(texture.GetImageWidth(), c.width);
        EXPECT_EQ(texture.GetImageHeight(), c.height);
        EXPECT_EQ(texture.GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(texture.GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(texture.GetPixelFormat(), c.format);
        EXPECT_EQ(texture.GetScaleU(), 0.5f);
        EXPECT_EQ(texture.GetScaleV(), 0.25f);
        EXPECT_EQ(texture.GetMipCount(), c.mipCount);
        EXPECT_EQ(texture.GetPitch(), c.pitch);
        EXPECT_EQ(texture.GetMemorySize(), c.memorySize);
        for (int level = 0; level < c.mipCount; ++level) {
            EXPECT_EQ(texture.GetMipSize(level), c.mipSizes[level]) << "level " << level;
            ASSERT_NE(texture.GetMipData(level), nullptr);
            for (int i = 0; i < c.mipSizes[level]; ++i)
                ASSERT_EQ(texture.GetMipData(level)[i], 0) << "level " << level << " byte " << i;
        }
        // One level past the last one gives null.
        EXPECT_EQ(texture.GetMipData(c.mipCount), nullptr);
    }
}

TEST(MemoryTexture, CreateWithAZeroSideAllocatesNothing)
{
    // A zero width allocates nothing even though 3 levels are asked for.
    MemoryTexture texture(0, 64, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 3);
    EXPECT_EQ(texture.GetMipData(0), nullptr);
    EXPECT_EQ(texture.GetPixel(0, 0).Value, 0u);
}

TEST(MemoryTexture, CreateLimitsAreAssertions)
{
    // These cases reject a width of 4096, a negative height, 0 or 12 levels, PVRTC4 at 8 x 16, and
    // PVRTC2 at 12 x 12 or 0 x 0, while 4095 x 1 with 11 levels passes.
    EXPECT_EQ(FailureOf([] { MemoryTexture(4096, 1, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1); }), "<assertion>");
    EXPECT_EQ(FailureOf([] { MemoryTexture(1, -1, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1); }), "<assertion>");
    EXPECT_EQ(FailureOf([] { MemoryTexture(1, 1, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 0); }), "<assertion>");
    EXPECT_EQ(FailureOf([] { MemoryTexture(1, 1, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 12); }), "<assertion>");
    EXPECT_EQ(FailureOf([] { MemoryTexture(8, 16, PixelFormat_PVRTC4, 1.0f, 1.0f, 1); }), "<assertion>");
    EXPECT_EQ(FailureOf([] { MemoryTexture(12, 12, PixelFormat_PVRTC2, 1.0f, 1.0f, 1); }), "<assertion>");
    EXPECT_EQ(FailureOf([] { MemoryTexture(0, 0, PixelFormat_PVRTC2, 1.0f, 1.0f, 1); }), "<assertion>");
    EXPECT_EQ(FailureOf([] { MemoryTexture(4095, 1, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 11); }), "");
}

TEST(MemoryTextureDeathTest, OversizedTextureIsFatal)
{
    // Outside FailureOf, a 4096 x 4096 texture ends the process with exit code 1.
    EXPECT_EXIT(MemoryTexture(4096, 4096, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1), testing::ExitedWithCode(1),
                "Assertion failed in file \"Common/Texture\"");
}

TEST(MemoryTexture, PixelsOfUncompressedFormats)
{
    MemoryTexture argb(2, 2, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1);
    Poke(argb, 12, {0x44, 0x33, 0x22, 0x11}); // (1, 1): bytes blue, green, red, alpha
    EXPECT_EQ(argb.GetPixel(1, 1).Value, 0x11223344u);

    MemoryTexture argb4(3, 2, PixelFormat_A4R4G4B4, 1.0f, 1.0f, 1);
    // The 3 x 2 texture has a pitch of 6, so texel (2, 1) sits at 6 + 2 * 2. The stored word
    // 0x8F4C holds alpha 8, red 15, green 4 and blue 12, and each nibble is scaled by 17, so 15
    // becomes 255.
    Poke(argb4, 6 + 4, {0x4C, 0x8F}); // (2, 1): 0x8F4C
    EXPECT_EQ(argb4.GetPixel(2, 1).Value, Color(15 * 17, 4 * 17, 12 * 17, 8 * 17).Value);

    MemoryTexture r5g6b5(2, 1, PixelFormat_R5G6B5, 1.0f, 1.0f, 1);
    // The word 0xF81F holds red 31 and blue 31, and each reads as 255 with alpha set to 255.
    Poke(r5g6b5, 0, {0x1F, 0xF8});            // red 31, blue 31
    Poke(r5g6b5, 2, {0x00, 0x04});            // green 32
    EXPECT_EQ(r5g6b5.GetPixel(0, 0).Value, 0xFFFF00FFu);
    // A 6-bit green of 32 reads as (32 * 65) >> 4, which is 130.
    EXPECT_EQ(r5g6b5.GetPixel(1, 0).Value, Color(0, (32 * 65) >> 4, 0, 255).Value);
}

TEST(MemoryTexture, RgbPixelsAreStoredBlueFirst)
{
    // The readers and the stub texture store R8G8B8 as blue, green, red: the pixel query must
    // give red from the third byte.
    MemoryTexture rgb(2, 2, PixelFormat_R8G8B8, 1.0f, 1.0f, 1);
    // The pitch is 2 * 3 = 6, so texel (1, 1) starts at 6 + 3.
    Poke(rgb, 6 + 3, {0x33, 0x22, 0x11}); // (1, 1)
    Poke(rgb, 0, {0xFF, 0x00, 0x00});     // (0, 0): pure blue
    EXPECT_EQ(rgb.GetPixel(1, 1).Value, 0xFF112233u);
    EXPECT_EQ(rgb.GetPixel(0, 0).Value, 0xFF0000FFu);
}

TEST(MemoryTexture, Rgb5A3PixelsAreTiled)
{
    // 8 x 8: tiles of 4 x 4 texels of 32 bytes, 4 pitches (64 bytes) per tile row.
    MemoryTexture texture(8, 8, PixelFormat_RGB5A3, 1.0f, 1.0f, 1);
    // Texel (7, 6) lies in tile row 1 (64 bytes), tile column 1 (32 bytes), row 2 of its tile (16
    // bytes) and column 3 (6 bytes), giving byte 118.
    const std::size_t offset = 1 * 4 * 16 + 1 * 32 + 2 * 8 + 3 * 2; // texel (7, 6)
    Poke(texture, offset, {0x1F, 0xFC});                               // opaque: red 31, blue 31
    EXPECT_EQ(texture.GetPixel(7, 6).Value, Color::FromRGB5A3(0xFC1F).Value);
    EXPECT_EQ(texture.GetPixel(7, 6).Value, 0xFFFF00FFu);
    EXPECT_EQ(texture.GetPixel(6, 6).Value, Color::FromRGB5A3(0).Value);
}

TEST(MemoryTexture, Rgb5A3TilesPastTheLevelGiveNoTexel)
{
    // 5 x 4: the second tile of the row would start at byte 32 of a 40-byte level.
    MemoryTexture texture(5, 4, PixelFormat_RGB5A3, 1.0f, 1.0f, 1);
    // The level holds 5 * 4 * 2 = 40 bytes. Texel (4, 3) would be at byte 32 + 3 * 8 = 56, which
    // is past the level, so it reads 0. Texel (4, 0) is at byte 32, inside the level, and reads as
    // a stored zero.
    EXPECT_EQ(texture.GetPixel(4, 3).Value, 0u);
    EXPECT_EQ(texture.GetPixel(4, 0).Value, Color::FromRGB5A3(0).Value);
}

TEST(MemoryTexture, CompressedPixelsUseTheTextureSize)
{
    // 6 x 6 DXT1 is stored as 8 x 8 (2 x 2 blocks); texel (5, 5) lies in block 3.
    MemoryTexture dxt(6, 6, PixelFormat_DXT1, 1.0f, 1.0f, 1);
    // Block 3 is the block at column 1, row 1 of 2 x 2 blocks of 8 bytes, starting at byte 24. Its
    // colour 0 is 0xF800 stored low byte first, which is red 31 and reads as opaque red.
    Poke(dxt, 3 * 8, {0x00, 0xF8, 0x00, 0x00}); // colour 0 red, index 0 everywhere
    EXPECT_EQ(dxt.GetPixel(5, 5).Value, 0xFFFF0000u);
    EXPECT_EQ(dxt.GetPixel(0, 0).Value, 0xFF000000u); // colour 0 = colour 1 = black
    // Column 6 lies inside the 8-wide storage but outside the 6-wide image, so it reads 0.
    EXPECT_EQ(dxt.GetPixel(6, 0).Value, 0u);          // beyond the image, inside the texture

    MemoryTexture pvrtc(8, 8, PixelFormat_PVRTC4Alpha, 1.0f, 1.0f, 1);
    // Every block of the 8 x 8 level gets the same colour A, so texel (3, 5) reads as opaque red.
    for (int block = 0; block < 4; ++block)
        Poke(pvrtc, block * 8 + 4, {0x00, 0xFC}); // colour A: opaque red 31, green 0, blue 0
    EXPECT_EQ(pvrtc.GetPixel(3, 5).Value, 0xFFFF0000u);
    EXPECT_EQ(pvrtc.GetPixel(8, 0).Value, 0u);
}

TEST(MemoryTexture, OutsideTheImageIsTransparentBlack)
{
    MemoryTexture texture(3, 2, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1);
    for (int i = 0; i < 24; ++i)
        texture.GetMipData(0)[i] = 0xFF;
    // Every coordinate outside the 3 x 2 image reads as 0, even though all 24 bytes are 0xFF and
    // even at very large coordinates.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {100000, 100000}})
        EXPECT_EQ(texture.GetPixel(x, y).Value, 0u) << x << "," << y;
    EXPECT_EQ(texture.GetPixel(2, 1).Value, 0xFFFFFFFFu);
}

TEST(MemoryTexture, UnsupportedFormatAndSystemHandleArePanics)
{
    // Format 12 is accepted at construction, but reading a pixel from it fails with the
    // unsupported-format message.
    MemoryTexture odd(2, 2, 12, 1.0f, 1.0f, 1);
    EXPECT_EQ(FailureOf([&] { odd.GetPixel(0, 0); }), "Unsupported texture pixel format");
    MemoryTexture texture;
    EXPECT_EQ(FailureOf([&] { texture.GetSystemHandle(); }), "Memory texture doesn't have a system handle");
}

TEST(MemoryTexture, CopiesLevelsButNotTheHitMask)
{
    MemoryTexture original(4, 4, PixelFormat_A8R8G8B8, 2.0f, 0.5f, 3);
    original.GetMipData(0)[5] = 7;
    original.GetMipData(2)[3] = 9;
    const Bytes mask = {4, 0, 0, 0, 4};
    original.SetHitMask(std::make_unique<HitMaskTexture>(mask.data(), 5, 4, 1));

    // The copy gets its own level memory with the same bytes, and it never carries the hit mask.
    MemoryTexture copy(original);
    EXPECT_EQ(copy.GetImageWidth(), 4);
    EXPECT_EQ(copy.GetScaleU(), 2.0f);
    EXPECT_EQ(copy.GetScaleV(), 0.5f);
    EXPECT_EQ(copy.GetMipCount(), 3);
    EXPECT_EQ(copy.GetMipData(0)[5], 7);
    EXPECT_EQ(copy.GetMipData(2)[3], 9);
    EXPECT_NE(copy.GetMipData(0), original.GetMipData(0));
    EXPECT_EQ(copy.GetHitMask(), nullptr);

    MemoryTexture assigned(1, 1, PixelFormat_R8G8B8, 1.0f, 1.0f, 1);
    assigned.SetHitMask(std::make_unique<HitMaskTexture>(mask.data(), 5, 4, 1));
    // Assignment takes the source's format and levels and drops the hit mask the target had
    // before.
    assigned = original;
    EXPECT_EQ(assigned.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(assigned.GetMipData(2)[3], 9);
    EXPECT_EQ(assigned.GetHitMask(), nullptr);
}

TEST(MemoryTexture, LoadFailuresAreFatal)
{
    const Bytes bytes(200, 0);
    // Both ImageType_Unknown and type 4 are rejected before any header is read.
    EXPECT_EQ(TextureTest::LoadFailure(bytes, ImageType_Unknown), "Invalid image type");
    EXPECT_EQ(TextureTest::LoadFailure(bytes, 4), "Invalid image type");
    EXPECT_EQ(TextureTest::LoadFailure(Bytes(), ImageType_Dds), "Invalid DDS header");
    EXPECT_EQ(FailureOf([&] {
                  // ShortStream claims 201 bytes while delivering 200, which gives "Stream read
                  // error".
                  ShortStream stream(bytes.data(), 200, 0);
                  MemoryTexture texture;
                  texture.Load(stream, ImageType_Dds);
              }),
              "Stream read error");
}

TEST(MemoryTexture, DamagedFileLeavesTheTextureAsItWas)
{
    MemoryTexture texture(2, 2, PixelFormat_R8G8B8, 1.0f, 1.0f, 1);
    texture.GetMipData(0)[0] = 42;
    // A 10-byte buffer is rejected as a PVR header, and the format, size and data of the existing
    // texture remain unchanged.
    EXPECT_EQ(FailureOf([&] { TextureTest::LoadImage(texture, Bytes(10, 0), ImageType_Pvr); }),
              "Invalid PVR header");
    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_R8G8B8);
    EXPECT_EQ(texture.GetImageWidth(), 2);
    EXPECT_EQ(texture.GetMipData(0)[0], 42);
}

class MemoryTextureFiles : public testing::Test {
protected:
    // The suite writes a 2-pixel-wide PNG whose row bytes 3 to 5 set pixel 1 to 0x40, 0x50, 0x60.
    // The same PNG bytes go to notes.txt, so only the extension can make that load fail.
    static void SetUpTestSuite()
    {
        root = TextureTest::MountTemporaryDirectory();
        std::filesystem::create_directories(root + "/memory");
        TextureTest::PngImage picture;
        picture.width = 2;
        picture.fillRow = [](png_bytep row, int) {
            row[3] = 0x40;
            row[4] = 0x50;
            row[5] = 0x60;
        };
        TextureTest::WriteFile(root + "/memory", "upper.PNG", TextureTest::EncodePng(picture));
        TextureTest::WriteFile(root + "/memory", "notes.txt", TextureTest::EncodePng(picture));
    }
    static void TearDownTestSuite() { TextureTest::RemoveTemporaryDirectory(root); }

    static inline std::string root;
};

TEST_F(MemoryTextureFiles, LoadFromFileDecodesByExtensionInAnyCase)
{
    MemoryTexture texture;
    // The upper-case ".PNG" extension still selects the PNG decoder, and the result is R8G8B8 with
    // pixel 1 reading 0xFF405060.
    texture.LoadFromFile("memory/upper.PNG");
    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_R8G8B8);
    EXPECT_EQ(texture.GetImageWidth(), 2);
    EXPECT_EQ(texture.GetPixel(1, 0).Value, 0xFF405060u);
}

TEST_F(MemoryTextureFiles, LoadFromFileFailures)
{
    // PNG contents under ".txt" still fail, because the type comes from the extension and not from
    // the bytes.
    EXPECT_EQ(FailureOf([] { MemoryTexture().LoadFromFile("memory/notes.txt"); }), "Invalid image type");
    const std::string missing = FailureOf([] { MemoryTexture().LoadFromFile("memory/missing.png"); });
    // An rfind from position 0 that returns 0 means the message starts with the file-stream
    // failure text.
    EXPECT_EQ(missing.rfind("Failed to create file stream", 0), 0u) << missing;
}

TEST(MemoryTexture, MovingTakesTheHitMaskAndEmptiesTheSource)
{
    MemoryTexture original(4, 1, PixelFormat_A8R8G8B8, 2.0f, 1.0f, 2);
    original.GetMipData(0)[0] = 5;
    const Bytes mask = {4, 0, 0, 0, 4};
    original.SetHitMask(std::make_unique<HitMaskTexture>(mask.data(), 5, 4, 1));

    // The move takes the levels, scales and hit mask, and leaves the source like a default
    // texture: width 0, no data, no mask and 1 level.
    MemoryTexture moved(std::move(original));
    EXPECT_EQ(moved.GetImageWidth(), 4);
    EXPECT_EQ(moved.GetScaleU(), 2.0f);
    EXPECT_EQ(moved.GetMipCount(), 2);
    EXPECT_EQ(moved.GetMipData(0)[0], 5);
    EXPECT_NE(moved.GetHitMask(), nullptr);
    EXPECT_EQ(original.GetImageWidth(), 0);
    EXPECT_EQ(original.GetMipData(0), nullptr);
    EXPECT_EQ(original.GetHitMask(), nullptr);
    EXPECT_EQ(original.GetMipCount(), 1);

    MemoryTexture assigned;
    // Move assignment hands over the hit mask as well, and the moved-from texture is left with no
    // level data.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetMipData(0)[0], 5);
    EXPECT_NE(assigned.GetHitMask(), nullptr);
    EXPECT_EQ(moved.GetMipData(0), nullptr);
}
