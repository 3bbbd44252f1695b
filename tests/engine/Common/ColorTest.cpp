/*
 * Pins the arithmetic of the packed 32-bit color: channel packing in ARGB order, conversion from
 * float channels and from RGB5A3 texels, modulation, linear blending and Catmull-Rom
 * interpolation, each case checked against exact packed values.
 */
#include "Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vell::Color;

TEST(Color, IntegerChannelsPackAsArgb)
{
    const Color c(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c.Value, 0x78123456u);
    EXPECT_EQ(c.GetRed(), 0x12);
    EXPECT_EQ(c.GetGreen(), 0x34);
    EXPECT_EQ(c.GetBlue(), 0x56);
    EXPECT_EQ(c.GetAlpha(), 0x78);
    EXPECT_EQ(Color::White().Value, 0xFFFFFFFFu);
}

TEST(Color, FloatChannelsKeepTheLowBitsWithoutClamping)
{
    struct Case {
        float channel;
        int value;
    };
    // A float channel is scaled by 255, truncated, and only its low eight bits are kept. So 2.0
    // gives 510 and then 254, 1.01 gives 257 and then 1, and -1.0 gives -255, whose low byte is 1;
    // NaN and 1e30 both give 0.
    const Case cases[] = {
        {1.0f, 255}, {0.0f, 0}, {0.5f, 127}, {1.01f, 1}, {0.999f, 254}, {2.0f, 254}, {-0.001f, 0},
        {-1.0f, 1}, {std::nanf(""), 0}, {1e30f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color(c.channel, 0.0f, 0.0f, 0.0f).GetRed(), c.value) << c.channel;
        EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, c.channel).GetAlpha(), c.value) << c.channel;
    }
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0.8f), Color(51, 102, 153, 204));
}

TEST(Color, Rgb5A3TexelsWidenToEightBits)
{
    struct Case {
        std::uint16_t texel;
        std::uint32_t argb;
    };
    // With the top bit set, a texel holds three 5-bit channels at full alpha. With it clear, it
    // holds a 3-bit alpha and three 4-bit channels, each nibble times 17, so 0x1234 gives alpha 1
    // * 36 = 0x24 and channels 0x22, 0x33 and 0x44.
    const Case cases[] = {
        {0xFFFF, 0xFFFFFFFF},
        {0x8000, 0xFF000000},
        {0x8421, 0xFF080808}, // each 5-bit field 1: (1 * 33) >> 2 = 8
        {0xFC00, 0xFFFF0000},
        {0x7FFF, 0xFCFFFFFF}, // the highest alpha of the 3-bit form is 252
        {0x0000, 0x00000000},
        {0x1234, 0x24223344},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color::FromRGB5A3(c.texel).Value, c.argb) << std::hex << c.texel;
}

TEST(Color, ModulateTreatsWhiteAsNeutral)
{
    EXPECT_EQ(Color(0x80FF0000u).Modulate(Color::White()).Value, 0x80FF0000u);
    EXPECT_EQ(Color::White().Modulate(Color(0x12345678u)).Value, 0x12345678u);
    // (c * 128 + 255) >> 8 per channel.
    EXPECT_EQ(Color(0x80FF0000u).Modulate(Color(0x80808080u)).Value, 0x40800000u);
    // For 0xFE with itself (254 * 254 + 255) >> 8 = 253, and for 1 with itself (1 + 255) >> 8 = 1.
    EXPECT_EQ(Color(0xFFFFFFFEu).Modulate(Color(0xFFFFFFFEu)).Value, 0xFFFFFFFDu);
    EXPECT_EQ(Color(0x01010101u).Modulate(Color(0x01010101u)).Value, 0x01010101u);
}

TEST(Color, LerpBlendsInSteps)
{
    struct Case {
        std::uint32_t a;
        std::uint32_t b;
        float t;
        std::uint32_t result;
    };
    // The weight is t * 256 after clamping t, so at 0.5 the weight 128 gives (255 * 128) >> 8 =
    // 127, and at 0.25 the weight 64 gives 63.
    const Case cases[] = {
        {0x00000000, 0xFFFFFFFF, 0.0f, 0x00000000},
        {0x00000000, 0xFFFFFFFF, 1.0f, 0xFFFFFFFF},  // w = 256 lands on b exactly
        {0x00000000, 0xFFFFFFFF, 0.5f, 0x7F7F7F7F},
        {0x00000000, 0xFFFFFFFF, 2.0f, 0xFFFFFFFF},  // t clamped
        {0x00000000, 0xFFFFFFFF, -1.0f, 0x00000000},
        {0x10203040, 0x10203040, 0.7f, 0x10203040},
        {0x00123456, 0xFF123456, 0.5f, 0x7F123456},  // only alpha differs
        {0x80000000, 0x80FF0000, 0.25f, 0x803F0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::Lerp(Color(c.a), Color(c.b), c.t).Value, c.result)
            << std::hex << c.a << " " << c.b << " " << c.t;
}

TEST(Color, CatmullRomTruncatesAndClampsEachChannel)
{
    const Color p0(0, 255, 10, 0), p1(255, 0, 100, 255), p2(255, 0, 200, 255), p3(0, 255, 255, 0);
    EXPECT_EQ(Vell::CatmullRom(0.0f, p0, p1, p2, p3), p1);
    EXPECT_EQ(Vell::CatmullRom(1.0f, p0, p1, p2, p3), p2);
    // Overshoot above 255 and below 0 clamps; blue 152.1875 truncates to 152.
    EXPECT_EQ(Vell::CatmullRom(0.5f, p0, p1, p2, p3), Color(255, 0, 152, 255));
}

} // namespace
