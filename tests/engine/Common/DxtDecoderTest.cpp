/*
 * Checks the DXT block decoder one texel at a time through GetPixelFromDXTImageHelper, building
 * each compressed 4x4 block by hand. ColourPart packs the two R5G6B5 endpoints and four row bytes
 * of a colour part, Uniform gives every texel of a block one index, and Dxt1 reads a texel from a
 * DXT1 image that is one block unless told otherwise. The DXT3 and DXT5 tests put an 8-byte alpha
 * part in front of a colour part. Together the tests pin the three- and four-colour palettes, the
 * index bit order, explicit and interpolated alpha, the order of blocks in an image, and the
 * bounds and size checks.
 */
#include "DxtDecoder.h"

#include "TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace Vell;
using TextureTest::Bytes;
using TextureTest::FailureOf;
using TextureTest::PutU16;

namespace {

// A colour part: colours 0 and 1 (R5G6B5) and one index byte per row.
Bytes ColourPart(std::uint16_t c0, std::uint16_t c1, std::uint8_t row0, std::uint8_t row1, std::uint8_t row2,
                 std::uint8_t row3)
{
    Bytes part(8);
    PutU16(part, 0, c0);
    PutU16(part, 2, c1);
    // Row bytes follow in order from row 0 to row 3, and each byte holds column 0 in its lowest
    // two bits, as IndicesRunLeftmostTexelInLowestBitsTopRowFirst shows.
    part[4] = row0;
    part[5] = row1;
    part[6] = row2;
    part[7] = row3;
    return part;
}

Bytes Uniform(std::uint16_t c0, std::uint16_t c1, int index)
{
    // 0x55 is binary 01010101, so the product copies a 2-bit index into all four fields of a row
    // byte: index 3 gives 0xFF, 2 gives 0xAA, 1 gives 0x55; index must stay within 0 to 3.
    const std::uint8_t row = static_cast<std::uint8_t>(index * 0x55);
    return ColourPart(c0, c1, row, row, row, row);
}

// Width and height default to a single 4x4 block, and data must hold every block of the image.
Color Dxt1(const Bytes& data, int x, int y, int width = 4, int height = 4)
{
    return GetPixelFromDXTImageHelper<PixelFormat_DXT1>(x, y, data.data(), width, height);
}

} // namespace

TEST(DxtDecoder, Dxt1ThreeColourBlockEndsInTransparentBlack)
{
    // c0 = 0x0000 is not greater than c1 = 0xFFFF, which selects the three-colour mode where index
    // 3 means black with alpha 0.
    const Bytes block = Uniform(0x0000, 0xFFFF, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Dxt1(block, x, y).Value, 0x00000000u) << x << "," << y;
}

TEST(DxtDecoder, Dxt1FourColourBlockWithColoursSwapped)
{
    // With c0 > c1 all four colours are opaque, and index 3 is (c0 + 2 c1) / 3, here 255 / 3 = 85
    // = 0x55 in each channel.
    const Bytes block = Uniform(0xFFFF, 0x0000, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Dxt1(block, x, y).Value, 0xFF555555u) << x << "," << y;
}

TEST(DxtDecoder, PaletteOfEachIndex)
{
    // Red 31 and green 63 widen to 255, red 16 to 132, green 32 to 130.
    const std::uint16_t red = 0xF800;
    const std::uint16_t green = 0x07E0;
    // midRed (0x8000) exceeds midGreen (0x0400), so {midRed, midGreen} decodes four colours, while
    // {midGreen, midRed} falls into the three-colour mode where index 1 is plain c1.
    const std::uint16_t midRed = 16 << 11;
    const std::uint16_t midGreen = 32 << 5;
    // Expected values read as 0xAARRGGBB: {red, green, 2} gives red (2 x 255 + 0) / 3 = 170 = 0xAA
    // and green 255 / 3 = 85 = 0x55.
    struct Case {
        std::uint16_t c0, c1;
        int index;
        std::uint32_t expected;
    } cases[] = {
        {red, green, 0, 0xFFFF0000u},
        {red, green, 1, 0xFF00FF00u},
        {red, green, 2, 0xFFAA5500u},                           // (2 c0 + c1) / 3
        {red, green, 3, 0xFF55AA00u},                           // (c0 + 2 c1) / 3
        {green, red, 2, 0xFF7F7F00u},                           // c0 <= c1: (c0 + c1) / 2
        {midRed, midGreen, 0, 0xFF840000u},                     // 16 widens to 132
        {midGreen, midRed, 1, 0xFF840000u},
        {midRed, midGreen, 2, 0xFF582B00u},                     // (264 + 0) / 3, (0 + 130) / 3
    };
    // Every texel carries the same index, so sampling (1, 1) stands for the whole block.
    for (const Case& c : cases)
        EXPECT_EQ(Dxt1(Uniform(c.c0, c.c1, c.index), 1, 1).Value, c.expected)
            << std::hex << c.c0 << " " << c.c1 << " index " << c.index;
}

TEST(DxtDecoder, IndicesRunLeftmostTexelInLowestBitsTopRowFirst)
{
    // Row r holds index r at column 0 and 3 - r at column 3.
    const Bytes block = ColourPart(0xF800, 0x001F, 0x00 | 3 << 6, 0x01 | 2 << 6, 0x02 | 1 << 6, 0x03);
    // Red over blue with c0 > c1: index 2 is (2 red + blue) / 3, giving red 0xAA and blue 0x55.
    const std::uint32_t palette[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Dxt1(block, 0, row).Value, palette[row]) << row;
        EXPECT_EQ(Dxt1(block, 3, row).Value, palette[3 - row]) << row;
        EXPECT_EQ(Dxt1(block, 1, row).Value, palette[0]) << row;
    }
}

TEST(DxtDecoder, Dxt3UsesFourColoursAndExplicitAlpha)
{
    // A DXT3 alpha part spends 4 bits on each texel and 16 bits on each row, with column 0 in the
    // lowest nibble; row 0 starts at byte 0 and row 3 at byte 6, so rows 1 and 2 keep alpha 0.
    Bytes block(8);
    // Row 0: alphas 0, 1, 2, 15 from the left; row 3: 8 everywhere.
    PutU16(block, 0, 0x0 | 0x1 << 4 | 0x2 << 8 | 0xF << 12);
    PutU16(block, 6, 0x8888);
    // DXT3 always decodes four colours, so index 3 is (0 + 2 x 255) / 3 = 170 = 0xAA in each
    // channel.
    TextureTest::Append(block, Uniform(0x0000, 0xFFFF, 3)); // would be transparent in DXT1
    auto texel = [&](int x, int y) {
        return GetPixelFromDXTImageHelper<PixelFormat_DXT3>(x, y, block.data(), 4, 4);
    };
    // Each 4-bit alpha widens by a factor of 17: 1 gives 0x11, 8 gives 0x88 and 15 gives 0xFF.
    EXPECT_EQ(texel(0, 0).Value, 0x00AAAAAAu);
    EXPECT_EQ(texel(1, 0).Value, 0x11AAAAAAu);
    EXPECT_EQ(texel(2, 0).Value, 0x22AAAAAAu);
    EXPECT_EQ(texel(3, 0).Value, 0xFFAAAAAAu);
    EXPECT_EQ(texel(2, 3).Value, 0x88AAAAAAu);
    EXPECT_EQ(texel(2, 1).Value, 0x00AAAAAAu);
}

TEST(DxtDecoder, Dxt5InterpolatedAlphas)
{
    // Index i at (row 0, column 0); every other texel has index 0.
    auto alphaOf = [](int a0, int a1, int index) {
        // Bytes 0 and 1 are the alpha endpoints and bytes 2 to 7 hold 3-bit indices, so the low
        // three bits of byte 2 belong to texel (0, 0).
        Bytes block(8);
        block[0] = static_cast<std::uint8_t>(a0);
        block[1] = static_cast<std::uint8_t>(a1);
        block[2] = static_cast<std::uint8_t>(index);
        TextureTest::Append(block, Uniform(0xFFFF, 0xFFFF, 0));
        return GetPixelFromDXTImageHelper<PixelFormat_DXT5>(0, 0, block.data(), 4, 4).GetAlpha();
    };
    // With a0 > a1, indices 2 to 7 step from a0 to a1 in sevenths and round: index 2 is 6 x 255 /
    // 7 = 218.6, which gives 219.
    const int eightValues[8] = {255, 0, 219, 182, 146, 109, 73, 36};
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(alphaOf(255, 0, index), eightValues[index]) << index;
    // With a0 <= a1, indices 2 to 5 step in fifths, index 2 being (4 x 50 + 200) / 5 = 80, and
    // indices 6 and 7 are fixed at 0 and 255.
    const int sixValues[8] = {50, 200, 80, 110, 140, 170, 0, 255};
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(alphaOf(50, 200, index), sixValues[index]) << index;
}

TEST(DxtDecoder, Dxt5AlphaIndexBitPositions)
{
    Bytes block(8);
    block[0] = 255;
    block[1] = 0;
    // Rows 0-1 from bytes 2-4, rows 2-3 from bytes 5-7; (row r, column c) at 12 (r AND 1) + 3 c.
    const std::uint32_t rows01 = 1u << (12 * 1 + 3 * 3);          // row 1, column 3: index 1
    // Index 2 at row 2, column 1 gives 6 / 7 of 255, which is 219; index 7 at row 3, column 3
    // (shift 21) gives 36.
    const std::uint32_t rows23 = 2u << (12 * 0 + 3 * 1) | 7u << 21; // row 2 col 1: 2; row 3 col 3: 7
    // Each 24-bit group of indices is stored lowest byte first.
    for (int i = 0; i < 3; ++i) {
        block[2 + i] = static_cast<std::uint8_t>(rows01 >> (8 * i));
        block[5 + i] = static_cast<std::uint8_t>(rows23 >> (8 * i));
    }
    // The colour part does not matter here; only the alpha is read.
    TextureTest::Append(block, Uniform(0x0000, 0x0000, 0));
    auto alpha = [&](int x, int y) {
        return GetPixelFromDXTImageHelper<PixelFormat_DXT5>(x, y, block.data(), 4, 4).GetAlpha();
    };
    EXPECT_EQ(alpha(3, 1), 0);
    EXPECT_EQ(alpha(1, 2), 219);
    EXPECT_EQ(alpha(3, 3), 36);
    // Texels left at index 0 take a0 = 255.
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(2, 1), 255);
}

TEST(DxtDecoder, BlocksRunRowMajor)
{
    // 12 x 8: three blocks per row; block n is a solid colour with n in its blue bits.
    Bytes data;
    // Block n has c0 = 0xF800 | n, which exceeds c1 = 0, so index 0 shows c0 opaque with n in its
    // 5 blue bits.
    for (int n = 0; n < 6; ++n)
        TextureTest::Append(data, Uniform(static_cast<std::uint16_t>(0xF800 | n), 0x0000, 0));
    // Shifting the widened 8-bit blue right by 3 gives back the 5-bit value n.
    auto blockOf = [&](int x, int y) { return Dxt1(data, x, y, 12, 8).GetBlue() >> 3; };
    EXPECT_EQ(blockOf(11, 7), 5);
    EXPECT_EQ(blockOf(0, 0), 0);
    EXPECT_EQ(blockOf(4, 3), 1);
    EXPECT_EQ(blockOf(8, 0), 2);
    EXPECT_EQ(blockOf(0, 4), 3);
    // Block number is (y / 4) x 3 + x / 4, so (7, 5) gives 1 x 3 + 1 = 4.
    EXPECT_EQ(blockOf(7, 5), 4);
}

TEST(DxtDecoder, CoordinatesAndSizesAreChecked)
{
    // Six 8-byte blocks are exactly a 12 x 8 DXT1 image.
    const Bytes data(6 * 8, 0);
    const char* bounds = "GetPixelFromDXTImageHelper(): Pixel coordinate out of image bounds";
    // Coordinates must satisfy 0 <= x < width and 0 <= y < height; x = 12 equals the width.
    EXPECT_EQ(FailureOf([&] { Dxt1(data, 12, 0, 12, 8); }), bounds);
    EXPECT_EQ(FailureOf([&] { Dxt1(data, 0, 8, 12, 8); }), bounds);
    EXPECT_EQ(FailureOf([&] { Dxt1(data, -1, 0, 12, 8); }), bounds);
    const char* size = "GetPixelFromDXTImageHelper(): DXT image width and height must be divisible by 4";
    // 10 is not a multiple of 4, so no whole number of blocks covers the width.
    EXPECT_EQ(FailureOf([&] { Dxt1(data, 0, 0, 10, 8); }), size);
    EXPECT_EQ(FailureOf([&] { Dxt1(data, 0, 0, 12, 6); }), size);
}

TEST(DxtDecoderDeathTest, OutOfBoundsIsFatal)
{
    const Bytes data(6 * 8, 0);
    // Outside FailureOf the same bounds failure ends the process with exit code 1, and EXPECT_EXIT
    // matches the message against what it writes to stderr.
    EXPECT_EXIT(Dxt1(data, 12, 0, 12, 8), testing::ExitedWithCode(1), "Pixel coordinate out of image bounds");
}
