/*
 * Converts colours between the dialog's RGB and HSL byte encodings and blends colours for its
 * previews. RgbToHsl scales each byte to 0..1, takes the extremes to get lightness, saturation and
 * the hue sector, and truncates the results to bytes. HslToRgb rebuilds the two extremes m1 and m2
 * from lightness and saturation, places the channels by hue sector, and rounds them to bytes. Lerp
 * blends channel by channel and truncates.
 */
#include "ColourConversions.h"

#include <algorithm>
#include <cmath>

namespace {

// 1/255: multiplying a byte by it scales 0..255 to 0..1.
constexpr double OneOver255 = 0.00392156862745098;

// Toward zero, then the low 8 bits: the byte the dialog stores.
unsigned char TruncateToByte(double value)
{
    // The int cast drops the fraction toward zero and the mask keeps the low 8 bits, so 256.0
    // gives 0 and -1.0 gives 255.
    return static_cast<unsigned char>(static_cast<int>(value) & 0xFF);
}

// Adding a half before truncating rounds to nearest: unit 0.5 gives 127.5 + 0.5 = 128.
unsigned char RoundToByte(double unit)
{
    return TruncateToByte(unit * 255.0 + 0.5);
}

} // namespace

wxColour RgbToHsl(wxColour rgb)
{
    const double r = rgb.Red() * OneOver255;
    const double g = rgb.Green() * OneOver255;
    const double b = rgb.Blue() * OneOver255;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) * 0.5;
    // A grey has no hue; the dialog has always shown it with hue byte 1.
    if (max == min)
        return wxColour(1, 0, TruncateToByte(l * 255.0), rgb.Alpha());

    const double delta = max - min;
    // Pure red (1, 0, 0): max 1, min 0, l 0.5, delta 1, so s = 1 / 1 = 1.
    const double s = l <= 0.5 ? delta / (max + min) : delta / (2.0 - max - min);
    // Sector of the hue circle in sixths, found by exact comparison with the extremes.
    double sector;
    // Pure red takes the first branch with g == min: sector 5 + (1 - 0) / 1 = 6, so h is 1 and the
    // hue byte is 255.
    if (r == max)
        sector = g == min ? 5.0 + (max - b) / delta : 1.0 - (max - g) / delta;
    else if (g == max)
        sector = b == min ? 1.0 + (max - r) / delta : 3.0 - (max - b) / delta;
    else
        sector = r == min ? 3.0 + (max - g) / delta : 5.0 - (max - r) / delta;
    // Divides the sector by six, giving hue in 0..1.
    const double h = sector * 0.16666666666666666;
    return wxColour(TruncateToByte(h * 255.0), TruncateToByte(s * 255.0), TruncateToByte(l * 255.0), rgb.Alpha());
}

wxColour HslToRgb(wxColour hsl)
{
    const double h = hsl.Red() * OneOver255;
    const double s = hsl.Green() * OneOver255;
    const double l = hsl.Blue() * OneOver255;
    // m2 is the brightest channel and m1 the darkest; a channel's distance from them follows its
    // position within the sector.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    if (s == 0.0) {
        const unsigned char grey = RoundToByte(l);
        return wxColour(grey, grey, grey, hsl.Alpha());
    }

    const double h6 = h * 6.0;
    // The integer part of h6 picks the sector; d is the fractional part scaled to the span m2 -
    // m1.
    int sector = static_cast<int>(h6);
    const double d = (h6 - std::floor(h6)) * (m2 - m1);
    const double up = m1 + d;
    const double down = m2 - d;
    // Hue 255 closes the circle: it is red again.
    if (sector >= 6)
        sector = 0;
    double r, g, b;
    switch (sector) {
    case 0: r = m2, g = up, b = m1; break;
    case 1: r = down, g = m2, b = m1; break;
    case 2: r = m1, g = m2, b = up; break;
    case 3: r = m1, g = down, b = m2; break;
    case 4: r = up, g = m1, b = m2; break;
    // Sector 5, from hue bytes that give h6 from 5 up to but not including 6.
    default: r = m2, g = m1, b = down; break;
    }
    return wxColour(RoundToByte(r), RoundToByte(g), RoundToByte(b), hsl.Alpha());
}

wxColour Lerp(wxColour a, wxColour b, double t)
{
    // t is not clamped; a result outside 0..255 keeps only its low 8 bits. With t = 0.5, bytes 0
    // and 255 blend to 127.5, truncated to 127.
    const auto blend = [t](unsigned char x, unsigned char y) { return TruncateToByte(x * (1.0 - t) + y * t); };
    return wxColour(blend(a.Red(), b.Red()), blend(a.Green(), b.Green()), blend(a.Blue(), b.Blue()), 255);
}
