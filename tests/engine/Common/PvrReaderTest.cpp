/*
 * Tests the PVR texture reader with files built in memory: MakeHeader lays out a 52-byte header
 * from a PvrHeader, WithData and Append add level bytes and a hit mask, and Load or LoadFailure
 * run them through the reader as ImageType_Pvr. The cases cover how pixel types and the alpha mask
 * choose a format, how the data splits into mip levels with any trailing bytes taken as a hit
 * mask, the size rules for PVRTC, and the message each damaged or unsupported header produces.
 */
#include "PvrReader.h"

#include "HitMaskTexture.h"
#include "TextureFiles.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace Vell;
using TextureTest::Bytes;
using TextureTest::LoadFailure;
using TextureTest::PutText;
using TextureTest::PutU32;
using TextureTest::WithData;

namespace {

// Header fields the tests vary; the defaults describe a 2 x 2 single-level image with one surface.
// In flags the low byte is the pixel type, and the tests add 0x100 for a mip chain, 0x200 for
// twiddled data and 0x1000 for a cube map.
struct PvrHeader {
    int width = 2;
    int height = 2;
    int mipMapCount = 0;
    std::uint32_t flags = 18; // A8R8G8B8
    std::uint32_t alphaMask = 0;
    std::uint32_t surfaces = 1;
};

// Offsets: 0 header size (52), 4 height, 8 width, 12 mip-map count, 16 flags, 40 alpha mask, 44
// the tag, 48 surface count; every other byte stays zero. Height is stored before width.
Bytes MakeHeader(const PvrHeader& h)
{
    Bytes file(52, 0);
    PutU32(file, 0, 52);
    PutU32(file, 4, static_cast<std::uint32_t>(h.height));
    PutU32(file, 8, static_cast<std::uint32_t>(h.width));
    PutU32(file, 12, static_cast<std::uint32_t>(h.mipMapCount));
    PutU32(file, 16, h.flags);
    PutU32(file, 40, h.alphaMask);
    PutText(file, 44, "PVR!");
    PutU32(file, 48, h.surfaces);
    return file;
}

MemoryTexture Load(const Bytes& file)
{
    return TextureTest::LoadedImage(file, ImageType_Pvr);
}

// A valid hit mask of exactly size bytes for an image of width x height (height <= size / 4 - 1).
Bytes MakeHitMask(int size, int width, int height)
{
    Bytes mask(static_cast<std::size_t>(size), 0);
    // The mask opens with one 32-bit offset per row, and every row points to the same run bytes
    // just past that table; for height 8 the table fills bytes 0-31, and bytes 32 and 33 hold 1
    // and the width.
    const int runs = 4 * height;
    for (int row = 0; row < height; ++row)
        PutU32(mask, 4 * row, static_cast<std::uint32_t>(runs));
    mask[runs] = 1;                                    // one texel outside,
    mask[runs + 1] = static_cast<std::uint8_t>(width); // the rest inside
    return mask;
}

} // namespace

TEST(PvrReader, PixelTypesMapToFormats)
{
    struct Case {
        std::uint32_t type;
        std::uint32_t alphaMask;
        int format;
    } cases[] = {
        {16, 0, PixelFormat_A4R4G4B4},     {18, 0, PixelFormat_A8R8G8B8},  {19, 0, PixelFormat_R5G6B5},
        {21, 0, PixelFormat_R8G8B8},       {24, 0, PixelFormat_PVRTC2},    {24, 0xFF, PixelFormat_PVRTC2Alpha},
        {25, 0, PixelFormat_PVRTC4},       {25, 1, PixelFormat_PVRTC4Alpha},
        {18, 0xFF000000, PixelFormat_A8R8G8B8}, // the alpha mask matters for PVRTC only
    };
    for (const Case& c : cases) {
        PvrHeader h;
        h.width = h.height = 8;
        h.flags = c.type;
        h.alphaMask = c.alphaMask;
        // The probe texture is built only to learn the byte size of level 0 in the expected
        // format, so exactly that much data follows the header and nothing is left for a hit mask.
        MemoryTexture probe(8, 8, c.format, 1.0f, 1.0f, 1);
        const MemoryTexture texture = Load(WithData(MakeHeader(h), static_cast<std::size_t>(probe.GetMipSize(0))));
        EXPECT_EQ(texture.GetPixelFormat(), c.format) << "type " << c.type;
        EXPECT_EQ(texture.GetHitMask(), nullptr) << "type " << c.type;
        EXPECT_EQ(texture.GetScaleU(), 1.0f);
    }
}

TEST(PvrReader, LevelsAreTakenAsStored)
{
    // 4 x 2 R8G8B8 with the mip-map flag and a count of 2: three levels of 24, 6 and 3 bytes.
    PvrHeader h;
    h.width = 4;
    h.height = 2;
    h.mipMapCount = 2;
    // Pixel type 21 is R8G8B8; 0x100 makes the reader honour the mip-map count.
    h.flags = 21 | 0x100;
    Bytes file = MakeHeader(h);
    // The bytes 1 to 33 fill level 0 with 1-24, level 1 with 25-30 and level 2 with 31-33, which
    // is why level 1 starts at 25 and level 2's third byte is 33.
    for (int i = 0; i < 33; ++i)
        file.push_back(static_cast<std::uint8_t>(i + 1));
    const MemoryTexture texture = Load(file);
    ASSERT_EQ(texture.GetMipCount(), 3);
    EXPECT_EQ(texture.GetMipData(1)[0], 25);
    EXPECT_EQ(texture.GetMipData(2)[2], 33);
    // (1, 0) holds the bytes 4, 5, 6: blue first, as every R8G8B8 texture.
    EXPECT_EQ(texture.GetPixel(1, 0).Value, 0xFF060504u);
    EXPECT_EQ(texture.GetHitMask(), nullptr);

    // Without the flag the count is ignored: one level, and the rest is a hit mask.
    h.flags = 21;
    h.mipMapCount = 5;
    // 24 bytes fill the single 4 x 2 x 3 level; the 16-byte mask after it has an 8-byte table for
    // its 2 rows and its runs at offset 8.
    Bytes single = WithData(MakeHeader(h), 24);
    TextureTest::Append(single, MakeHitMask(16, 4, 2));
    const MemoryTexture one = Load(single);
    EXPECT_EQ(one.GetMipCount(), 1);
    ASSERT_NE(one.GetHitMask(), nullptr);
}

TEST(PvrReader, BytesAfterTheLevelsAreTheHitMask)
{
    PvrHeader h;
    h.width = 16;
    h.height = 8;
    const Bytes mask = MakeHitMask(100, 16, 8);
    // 16 x 8 A8R8G8B8 takes 512 bytes; the 100 bytes after them become the mask, which keeps the
    // image size and its bytes unchanged.
    Bytes file = WithData(MakeHeader(h), 16 * 8 * 4);
    TextureTest::Append(file, mask);
    const MemoryTexture texture = Load(file);
    const HitMaskTexture* hitMask = texture.GetHitMask();
    ASSERT_NE(hitMask, nullptr);
    EXPECT_EQ(hitMask->GetMemorySize(), 100);
    EXPECT_EQ(hitMask->GetImageWidth(), 16);
    EXPECT_EQ(hitMask->GetImageHeight(), 8);
    // Row 7 shares the runs: texel 0 lies in the one-texel outside run, texel 1 in the inside run.
    EXPECT_EQ(hitMask->GetPixel(0, 7).Value, 0u);
    EXPECT_EQ(hitMask->GetPixel(1, 7).Value, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<std::uint8_t>(hitMask->GetData(), hitMask->GetData() + 100), mask);
}

TEST(PvrReader, PvrtcTexturesNeedSquarePowerOfTwoSizes)
{
    PvrHeader h;
    // 16 x 16 PVRTC at 4 bpp needs 128 bytes; widening to 32 x 16 with 256 bytes makes creation
    // fail, which LoadFailure reports as "<assertion>".
    h.flags = 25 | 0x200; // twiddled PVRTC is the normal case
    h.width = h.height = 16;
    EXPECT_EQ(LoadFailure(WithData(MakeHeader(h), 128), ImageType_Pvr), "");
    h.width = 32;
    EXPECT_EQ(LoadFailure(WithData(MakeHeader(h), 256), ImageType_Pvr), "<assertion>");
}

TEST(PvrReader, AHeaderClaimingMoreDataThanTheFileHoldsIsRefused)
{
    // 52 bytes claiming 4095 x 4095 32-bit pixels in 11 levels.
    PvrHeader h;
    // With the mip flag and a count of 10 the header claims 11 levels of 32-bit pixels, far more
    // than the bare 52 bytes.
    h.width = h.height = 4095;
    h.flags = 18 | 0x100;
    h.mipMapCount = 10;
    EXPECT_EQ(LoadFailure(MakeHeader(h), ImageType_Pvr), "Invalid PVR header");
    PvrHeader pvrtc;
    pvrtc.flags = 25 | 0x200;
    pvrtc.width = pvrtc.height = 2048;
    // 2048 x 2048 at 4 bpp would need 2 MiB, but only 1000 bytes follow.
    EXPECT_EQ(LoadFailure(WithData(MakeHeader(pvrtc), 1000), ImageType_Pvr), "Invalid PVR header");
    // Other PVRTC sizes stay the assertion of the texture's creation.
    pvrtc.width = 1024;
    EXPECT_EQ(LoadFailure(MakeHeader(pvrtc), ImageType_Pvr), "<assertion>");
}

TEST(PvrReader, DamagedAndUnsupportedFilesAreRefused)
{
    PvrHeader h;
    // Each case changes one thing in this 2 x 2, 16-byte file, which loads with no failure.
    const Bytes good = WithData(MakeHeader(h), 16);
    ASSERT_EQ(LoadFailure(good, ImageType_Pvr), "");

    Bytes headerSize = good;
    PutU32(headerSize, 0, 44);
    Bytes tag = good;
    // Byte 47 is the last letter of the tag at 44.
    tag[47] = '?';
    PvrHeader noSurface = h;
    noSurface.surfaces = 0;
    PvrHeader twoSurfaces = h;
    twoSurfaces.surfaces = 2;
    PvrHeader twiddled = h;
    twiddled.flags = 18 | 0x200;
    PvrHeader cube = h;
    cube.flags = 18 | 0x1000;
    PvrHeader bgra = h;
    bgra.flags = 26;
    PvrHeader chain = h;
    // A mip chain with a count of 1 needs 16 + 4 bytes, but only 16 follow.
    chain.flags = 18 | 0x100;
    chain.mipMapCount = 1;
    Bytes badMask = good;
    // A 9-byte mask for the 2 rows: row 0 points to offset 8, row 1 to offset 200, past the mask's
    // end.
    TextureTest::Append(badMask, Bytes{8, 0, 0, 0, 200, 0, 0, 0, 2});

    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"header size", headerSize, "Invalid PVR header"},
        {"tag", tag, "Invalid PVR header"},
        {"no surface", WithData(MakeHeader(noSurface), 16), "Invalid PVR header"},
        {"short header", Bytes(good.begin(), good.begin() + 51), "Invalid PVR header"},
        {"level cut short", Bytes(good.begin(), good.end() - 1), "Invalid PVR header"},
        {"second level missing", WithData(MakeHeader(chain), 16), "Invalid PVR header"},
        {"twiddled", WithData(MakeHeader(twiddled), 16), "PVR uncompressed texture should be untwiddled.\n"},
        {"cube map", WithData(MakeHeader(cube), 16), "Cubemaps are not supported.\n"},
        {"two surfaces", WithData(MakeHeader(twoSurfaces), 16), "Multi-surface pvr files are not supported.\n"},
        {"pixel type", WithData(MakeHeader(bgra), 16), "Unsupported PVR pixel format"},
        {"hit mask offset past its end", badMask, "Invalid hit mask"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadFailure(c.file, ImageType_Pvr), c.message) << c.what;
}
