// A colour as one 32-bit word 0xAARRGGBB (in memory, least significant byte first: blue, green,
// red, alpha), the layout the renderer's vertices take.
//
// White 0xFFFFFFFF is the neutral tint. The default constructor leaves the value unset.
#pragma once

#include <cstdint>

namespace Vell {

struct Color {
    std::uint32_t Value;

    Color() = default;
    constexpr explicit Color(std::uint32_t argb) : Value(argb) {}
    // Channels 0 to 255; only the low 8 bits of each are used.
    constexpr Color(int red, int green, int blue, int alpha)
        : Value((static_cast<std::uint32_t>(alpha) & 0xFF) << 24 | (static_cast<std::uint32_t>(red) & 0xFF) << 16 |
                (static_cast<std::uint32_t>(green) & 0xFF) << 8 | (static_cast<std::uint32_t>(blue) & 0xFF))
    {
    }
    // Channels 0 to 1: each the low 8 bits of x * 255 truncated toward zero, without clamping
    // (1.0 gives 255, 1.01 gives 1).
    Color(float red, float green, float blue, float alpha);

    static constexpr Color White() { return Color(0xFFFFFFFFu); }
    // A 16-bit RGB5A3 texel: bit 15 set is opaque 5-5-5, clear is 3-4-4-4 with alpha.
    static Color FromRGB5A3(std::uint16_t texel);

    constexpr int GetAlpha() const { return static_cast<int>(Value >> 24); }
    constexpr int GetRed() const { return static_cast<int>(Value >> 16 & 0xFF); }
    constexpr int GetGreen() const { return static_cast<int>(Value >> 8 & 0xFF); }
    constexpr int GetBlue() const { return static_cast<int>(Value & 0xFF); }

    // Per channel (a * b + 255) >> 8; when either side is white the other is returned unchanged.
    Color Modulate(const Color& other) const;
};

static_assert(sizeof(Color) == 4);

constexpr bool operator==(const Color& a, const Color& b) { return a.Value == b.Value; }
constexpr bool operator!=(const Color& a, const Color& b) { return a.Value != b.Value; }

// Blends with t clamped to [0, 1] in 1/256 steps. When only alpha differs, red, green and blue
// are a's exactly.
Color Lerp(const Color& a, const Color& b, float t);
// The Catmull-Rom segment from p1 to p2 per channel, truncated toward zero and clamped to 0-255.
Color CatmullRom(float t, const Color& p0, const Color& p1, const Color& p2, const Color& p3);

} // namespace Vell
