/*
 * Implements the float constructor, RGB5A3 decoding and the per-channel arithmetic of Color: each
 * operation takes the four 8-bit channels out of the packed word by shift and mask, works on them
 * as integers and packs the result back.
 */
#include "Color.h"

#include "MathUtils.h"

namespace Vell {

namespace {

// The low 8 bits of x truncated toward zero. Out of the int range (and NaN) the processor's
// conversion gives 0x80000000, whose low byte is 0; that is kept without the undefined cast.
std::uint32_t LowByteOf(float x)
{
    if (!(x > -2147483648.0f && x < 2147483648.0f))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(x)) & 0xFF;
}

std::uint32_t Channel(std::uint32_t value, int shift)
{
    return value >> shift & 0xFF;
}

} // namespace

Color::Color(float red, float green, float blue, float alpha)
    : Value(LowByteOf(alpha * 255.0f) << 24 | LowByteOf(red * 255.0f) << 16 | LowByteOf(green * 255.0f) << 8 |
            LowByteOf(blue * 255.0f))
{
}

Color Color::FromRGB5A3(std::uint16_t texel)
{
    if (texel & 0x8000) {
        // Spreads a 5-bit channel over 0 to 255: 31 gives (31 * 33) >> 2 = 255, 16 gives 528 >> 2
        // = 132, 0 gives 0.
        auto widen = [](int v) { return (v * 33) >> 2; };
        return Color(widen(texel >> 10 & 0x1F), widen(texel >> 5 & 0x1F), widen(texel & 0x1F), 255);
    }
    // Four-bit channels times 17 reach 255 (15 * 17), but the 3-bit alpha times 36 tops out at
    // 252, so a texel with bit 15 clear is never fully opaque.
    return Color((texel >> 8 & 0xF) * 17, (texel >> 4 & 0xF) * 17, (texel & 0xF) * 17, (texel >> 12 & 0x7) * 36);
}

Color Color::Modulate(const Color& other) const
{
    // The loop would give the same value here, since (255 * x + 255) >> 8 is x for every x from 0
    // to 255; the shortcut only skips the work.
    if (Value == 0xFFFFFFFFu)
        return other;
    if (other.Value == 0xFFFFFFFFu)
        return *this;
    std::uint32_t result = 0;
    // Example: channels 128 and 128 give (16384 + 255) >> 8 = 64.
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((Channel(Value, shift) * Channel(other.Value, shift) + 255) >> 8) << shift;
    return Color(result);
}

Color Lerp(const Color& a, const Color& b, float t)
{
    if (a == b)
        return a;
    // NaN counts as 0.
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    // The weight runs from 0 to 256; t = 1 gives 256, so blend returns y exactly, and t = 0.5
    // gives 128, so blend(0, 255) is 32640 >> 8 = 127.
    std::uint32_t w = static_cast<std::uint32_t>(t * 256.0f);
    auto blend = [w](std::uint32_t x, std::uint32_t y) { return (x * (256 - w) + y * w) >> 8; };
    bool colourDiffers = (a.Value & 0xFFFFFF) != (b.Value & 0xFFFFFF);
    std::uint32_t result = a.Value & 0xFFFFFF;
    if (colourDiffers) {
        result = 0;
        for (int shift = 0; shift < 24; shift += 8)
            result |= blend(Channel(a.Value, shift), Channel(b.Value, shift)) << shift;
    }
    // Alpha is always blended; equal colours already returned a.
    result |= blend(Channel(a.Value, 24), Channel(b.Value, 24)) << 24;
    return Color(result);
}

Color CatmullRom(float t, const Color& p0, const Color& p1, const Color& p2, const Color& p3)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float value = CatmullRom(t, static_cast<float>(Channel(p0.Value, shift)),
                                 static_cast<float>(Channel(p1.Value, shift)),
                                 static_cast<float>(Channel(p2.Value, shift)),
                                 static_cast<float>(Channel(p3.Value, shift)));
        // Truncation toward zero then clamping: anything below 1 (NaN included) is 0.
        std::uint32_t channel = !(value >= 1.0f) ? 0 : value >= 255.0f ? 255 : static_cast<std::uint32_t>(value);
        result |= channel << shift;
    }
    return Color(result);
}

} // namespace Vell
