/*
 * Builds DDS files in memory byte by byte and runs them through the DDS reader, checking mip
 * levels, pixel formats, decoded texels, texture scale and the messages for refused files.
 * MakeHeader writes the 128-byte header from a DdsHeader. Each test then appends level data, often
 * zeros through WithData, and may patch single fields. Load or LoadFailure runs the reader on the
 * result.
 */
#include "DdsReader.h"

#include "TextureFiles.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace Vell;
using TextureTest::Bytes;
using TextureTest::LoadFailure;
using TextureTest::PutText;
using TextureTest::PutU16;
using TextureTest::PutU32;
using TextureTest::WithData;

namespace {

// Header fields a test varies; the defaults describe a 4 x 4 DXT1 file with no mip count and no
// source size.
struct DdsHeader {
    int width = 4;
    int height = 4;
    int mipMapCount = 0;
    std::uint32_t sourceWidth = 0;
    std::uint32_t sourceHeight = 0;
    const char* fourCC = "DXT1"; // null: uncompressed RGB
    int rgbBitCount = 32;
};

// The 128 bytes before the level data.
Bytes MakeHeader(const DdsHeader& h)
{
    // Offsets follow the DDS layout: the magic, a 124-byte header, the 32-byte pixel format block
    // at 76 with its flags at 80, the four-character code at 84 and the bit count at 88. Offsets
    // 32 and 36 carry the source size, which the reader turns into a scale.
    Bytes file(128, 0);
    PutText(file, 0, "DDS ");
    PutU32(file, 4, 124);
    PutU32(file, 12, static_cast<std::uint32_t>(h.height));
    PutU32(file, 16, static_cast<std::uint32_t>(h.width));
    PutU32(file, 28, static_cast<std::uint32_t>(h.mipMapCount));
    PutU32(file, 32, h.sourceWidth);
    PutU32(file, 36, h.sourceHeight);
    PutU32(file, 76, 32);
    if (h.fourCC) {
        // Flag 0x4 marks a four-character code; 0x40 | 0x1 below marks RGB with alpha, the only
        // flags set for uncompressed files.
        PutU32(file, 80, 0x4);
        PutText(file, 84, h.fourCC);
    } else {
        PutU32(file, 80, 0x40 | 0x1);
        PutU32(file, 88, static_cast<std::uint32_t>(h.rgbBitCount));
    }
    return file;
}

MemoryTexture Load(const Bytes& file)
{
    return TextureTest::LoadedImage(file, ImageType_Dds);
}

} // namespace

TEST(DdsReader, Dxt1LevelsAreCopiedInOrder)
{
    // 8 x 8 with 3 levels: 32 + 8 + 8 bytes.
    DdsHeader h;
    h.width = h.height = 8;
    h.mipMapCount = 3;
    Bytes file = MakeHeader(h);
    // Bytes numbered 0 to 47: level 0 gets 0..31 (2 x 2 blocks of 8 bytes), level 1 gets 32..39,
    // and level 2 gets 40..47, because a 2 x 2 level still takes a whole block.
    for (int i = 0; i < 48; ++i)
        file.push_back(static_cast<std::uint8_t>(i));
    const MemoryTexture texture = Load(file);
    ASSERT_EQ(texture.GetMipCount(), 3);
    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_DXT1);
    EXPECT_EQ(texture.GetMipData(0)[0], 0);
    EXPECT_EQ(texture.GetMipData(0)[31], 31);
    EXPECT_EQ(texture.GetMipData(1)[0], 32);
    EXPECT_EQ(texture.GetMipData(2)[7], 47);
    EXPECT_EQ(texture.GetScaleU(), 1.0f);
}

TEST(DdsReader, OddDxtSizesRoundUpToBlocks)
{
    DdsHeader h;
    h.width = h.height = 10;
    // 10 x 10 rounds up to 12 x 12, that is 3 x 3 blocks of 8 bytes; block 8 is the bottom-right
    // one.
    Bytes file = WithData(MakeHeader(h), 9 * 8);
    // Block 8, (8..11, 8..11): colour 0 pure green, index 0.
    PutU16(file, 128 + 8 * 8, 0x07E0);
    const MemoryTexture texture = Load(file);
    EXPECT_EQ(texture.GetImageWidth(), 10);
    EXPECT_EQ(texture.GetTextureWidth(), 12);
    EXPECT_EQ(texture.GetTextureHeight(), 12);
    // 0x07E0 is full green in 5:6:5 and colour 1 is 0, so index 0 gives opaque green at (9, 9).
    // (10, 9) lies in the padding beyond the 10-pixel image and reads 0.
    EXPECT_EQ(texture.GetPixel(9, 9).Value, 0xFF00FF00u);
    EXPECT_EQ(texture.GetPixel(10, 9).Value, 0u);
}

TEST(DdsReader, CompressedFormatsFromTheirCodes)
{
    // One white block; DXT3 alpha nibbles of 8, DXT5 alpha 0 = 0x40 with index 0 everywhere.
    struct Case {
        const char* code;
        int format;
        Bytes alphaPart;
        std::uint32_t texel;
    } cases[] = {
        {"DXT1", PixelFormat_DXT1, Bytes(), 0xFFFFFFFFu},
        {"DXT3", PixelFormat_DXT3, Bytes(8, 0x88), 0x88FFFFFFu},
        {"DXT5", PixelFormat_DXT5, Bytes{0x40, 0x20, 0, 0, 0, 0, 0, 0}, 0x40FFFFFFu},
    };
    for (const Case& c : cases) {
        DdsHeader h;
        h.fourCC = c.code;
        Bytes file = MakeHeader(h);
        TextureTest::Append(file, c.alphaPart);
        // A colour block with both end colours 0xFFFF and every index 0, so each texel is white;
        // (2, 2) then shows only the alpha each format adds.
        TextureTest::Append(file, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
        const MemoryTexture texture = Load(file);
        EXPECT_EQ(texture.GetPixelFormat(), c.format) << c.code;
        EXPECT_EQ(texture.GetPixel(2, 2).Value, c.texel) << c.code;
    }
}

TEST(DdsReader, UncompressedFormats)
{
    DdsHeader h;
    h.fourCC = nullptr;
    h.width = 2;
    h.height = 1;
    Bytes argb = WithData(MakeHeader(h), 8);
    // Pixel 1 of the 2 x 1 image starts 4 bytes into the level and comes back unchanged as
    // A8R8G8B8.
    PutU32(argb, 128 + 4, 0x80102030);
    const MemoryTexture a = Load(argb);
    EXPECT_EQ(a.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(a.GetPixel(1, 0).Value, 0x80102030u);

    // 16-bit files are A4R4G4B4 whatever their masks say.
    h.rgbBitCount = 16;
    Bytes argb4 = WithData(MakeHeader(h), 4);
    // The red mask 0xF800 at offset 92 is ignored. 0xF0F0 read as A4R4G4B4 is alpha F, red 0,
    // green F, blue 0, and each nibble expands to give 0xFF00FF00.
    PutU32(argb4, 92, 0xF800);
    PutU16(argb4, 128 + 2, 0xF0F0);
    const MemoryTexture b = Load(argb4);
    EXPECT_EQ(b.GetPixelFormat(), PixelFormat_A4R4G4B4);
    EXPECT_EQ(b.GetPixel(1, 0).Value, 0xFF00FF00u);
}

TEST(DdsReader, ScaleFromTheSourceSize)
{
    DdsHeader h;
    h.width = 256;
    h.height = 128;
    h.sourceWidth = 512;
    h.sourceHeight = 256;
    // The data is one DXT1 level of 256 x 128 at half a byte per pixel; 256 / 512 and 128 / 256
    // give 0.5 on both axes.
    const MemoryTexture half = Load(WithData(MakeHeader(h), 256 * 128 / 2));
    EXPECT_EQ(half.GetScaleU(), 0.5f);
    EXPECT_EQ(half.GetScaleV(), 0.5f);

    // A zero source height turns off scaling on both axes, not only on V.
    h.sourceHeight = 0;
    const MemoryTexture unscaled = Load(WithData(MakeHeader(h), 256 * 128 / 2));
    EXPECT_EQ(unscaled.GetScaleU(), 1.0f);
    EXPECT_EQ(unscaled.GetScaleV(), 1.0f);
}

TEST(DdsReader, MipChainLimits)
{
    // 1024 x 1024 DXT1 with its full chain of 11 levels loads.
    DdsHeader h;
    h.width = h.height = 1024;
    h.mipMapCount = 11;
    std::size_t chain = 0;
    // Sizes run from 1024 down to 1; the levels of 2 and 1 pixels still take one 8-byte block
    // each, through the max with 4.
    for (int level = 0, size = 1024; level < 11; ++level, size /= 2)
        chain += static_cast<std::size_t>(std::max(size, 4) / 4) * static_cast<std::size_t>(std::max(size, 4) / 4) * 8;
    EXPECT_EQ(Load(WithData(MakeHeader(h), chain)).GetMipCount(), 11);

    // 2048 x 2048 with 12 levels is a fatal assertion, whatever follows the header.
    h.width = h.height = 2048;
    h.mipMapCount = 12;
    // Only the header is passed, so the size assertion comes before any check of the level data.
    EXPECT_EQ(LoadFailure(MakeHeader(h), ImageType_Dds), "<assertion>");
}

TEST(DdsReader, DamagedAndUnsupportedFilesAreRefused)
{
    DdsHeader h;
    const Bytes good = WithData(MakeHeader(h), 8);
    // The unchanged base file loads, so each case below fails through its one change.
    ASSERT_EQ(LoadFailure(good, ImageType_Dds), "");

    Bytes magic = good;
    magic[3] = 'X';
    Bytes headerSize = good;
    PutU32(headerSize, 4, 128);
    Bytes shortHeader(good.begin(), good.begin() + 127);
    // One byte short of the single 8-byte level.
    Bytes missingLevel(good.begin(), good.end() - 1);
    DdsHeader chain = h;
    chain.width = chain.height = 16;
    chain.mipMapCount = 5;
    // Levels of 128, 32, 8, 8 and 8 bytes.
    const Bytes missingSmallestLevel = WithData(MakeHeader(chain), 184 - 1);
    DdsHeader dxt2 = h;
    dxt2.fourCC = "DXT2";
    DdsHeader rgb24 = h;
    rgb24.fourCC = nullptr;
    rgb24.rgbBitCount = 24;
    Bytes noRgbFlag = good;
    // Flags 0x2 set neither the code flag nor the RGB flag.
    PutU32(noRgbFlag, 80, 0x2);

    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"magic", magic, "Invalid DDS header"},
        {"header size", headerSize, "Invalid DDS header"},
        {"short header", shortHeader, "Invalid DDS header"},
        {"empty", Bytes(), "Invalid DDS header"},
        {"level 0 cut short", missingLevel, "Invalid DDS header"},
        {"last level cut short", missingSmallestLevel, "Invalid DDS header"},
        {"DXT2", WithData(MakeHeader(dxt2), 16), "Unsupported DXT format"},
        {"24-bit", WithData(MakeHeader(rgb24), 48), "Unsupported DDS pixel format"},
        {"no format flag", noRgbFlag, "Unsupported DDS pixel format"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadFailure(c.file, ImageType_Dds), c.message) << c.what;
}

TEST(DdsReader, AHeaderClaimingMoreDataThanTheFileHoldsIsRefused)
{
    // 128 bytes claiming 4095 x 4095 32-bit pixels in 11 levels (about 89 MB).
    DdsHeader h;
    h.fourCC = nullptr;
    h.width = h.height = 4095;
    h.mipMapCount = 11;
    // The claimed size is checked against the bytes present, so a bare header is refused instead
    // of read.
    EXPECT_EQ(LoadFailure(MakeHeader(h), ImageType_Dds), "Invalid DDS header");
    h.fourCC = "DXT5";
    // 4096 bytes are far short of the DXT5 chain that a 4095 x 4095 header claims.
    EXPECT_EQ(LoadFailure(WithData(MakeHeader(h), 4096), ImageType_Dds), "Invalid DDS header");
    // Sizes beyond the engine's limit stay the size assertion.
    h.width = 4096;
    // Width 4096 with height 4095 already gives the assertion, which again comes before the data
    // check.
    EXPECT_EQ(LoadFailure(MakeHeader(h), ImageType_Dds), "<assertion>");
}

TEST(DdsReaderDeathTest, DamagedFileIsFatal)
{
    // 130 zero bytes fail the magic check. Loaded directly, the refusal ends the process with exit
    // code 1 and the message on stderr.
    const Bytes file(130, 0);
    EXPECT_EXIT(
        {
            MemoryTexture texture;
            TextureTest::LoadImage(texture, file, ImageType_Dds);
        },
        testing::ExitedWithCode(1), "Invalid DDS header");
}
