// Conversions between the two colour encodings of the colour dialog, and the blend of its
// checkerboard previews.
//
// Both encodings are four bytes in a wxColour: red, green, blue and alpha, or hue, saturation and
// lightness in the red, green and blue bytes (the hue circle mapped to 0..255, so 0 and 255 are
// both red) with the alpha unchanged. The conversions truncate one way and round the other, so a
// round trip may lose one step per channel. Pure arithmetic, no allocation: they run per painted
// row of the dialog's gradient bars.
#pragma once

#include <wx/colour.h>

wxColour RgbToHsl(wxColour rgb);
wxColour HslToRgb(wxColour hsl);
// a * (1 - t) + b * t per red, green and blue channel, truncated; the alpha is always 255.
wxColour Lerp(wxColour a, wxColour b, double t);
