// The colour dialog's conversions between RGB and HSL bytes, and the checkerboard blend.
#include "ColourConversions.h"

#include <wx/gdicmn.h>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Bytes = std::tuple<int, int, int>;

Bytes Rgb(const wxColour& c)
{
    return {c.Red(), c.Green(), c.Blue()};
}

struct ConversionCase {
    Bytes rgb;
    Bytes hsl;
    Bytes back;
};

// Test that RgbToHsl truncates and HslToRgb rounds half up, so that primaries come back one step
// short in their own channel while greys, black and white come back unchanged.
TEST(ColourConversionsTest, RgbToHslAndBack)
{
    const ConversionCase cases[] = {
        {{255, 0, 0}, {255, 255, 127}, {254, 0, 0}},
        {{0, 255, 0}, {85, 255, 127}, {0, 254, 0}},
        {{0, 0, 255}, {170, 255, 127}, {0, 0, 254}},
        {{200, 100, 50}, {14, 153, 125}, {200, 99, 50}},
        {{10, 20, 30}, {148, 127, 20}, {10, 20, 30}},
        {{255, 128, 0}, {21, 255, 127}, {254, 126, 0}},
        // Greys have hue byte 1 and no saturation.
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {1, 0, 255}, {255, 255, 255}},
        {{77, 77, 77}, {1, 0, 77}, {77, 77, 77}},
    };
    for (const ConversionCase& c : cases) {
        const auto [r, g, b] = c.rgb;
        const wxColour hsl = RgbToHsl(wxColour(r, g, b, 77));
        EXPECT_EQ(Rgb(hsl), c.hsl) << r << "," << g << "," << b;
        EXPECT_EQ(hsl.Alpha(), 77) << "alpha passes through";
        const wxColour back = HslToRgb(hsl);
        EXPECT_EQ(Rgb(back), c.back) << r << "," << g << "," << b;
        EXPECT_EQ(back.Alpha(), 77);
    }
}

// Test that a grey in HSL ignores the hue, and that hue 255 closes the circle at red.
TEST(ColourConversionsTest, HslEdges)
{
    for (int hue : {0, 1, 100, 255})
        EXPECT_EQ(Rgb(HslToRgb(wxColour(hue, 0, 90))), Bytes(90, 90, 90)) << hue;
    EXPECT_EQ(Rgb(HslToRgb(wxColour(255, 255, 127))), Bytes(254, 0, 0));
    EXPECT_EQ(Rgb(HslToRgb(wxColour(0, 255, 127))), Bytes(254, 0, 0));
}

// Test that the blend truncates per channel and always gives an opaque colour.
TEST(ColourConversionsTest, LerpEndsAndMiddle)
{
    const wxColour colour(200, 100, 51, 7);
    EXPECT_EQ(Rgb(Lerp(*wxBLACK, colour, 0.0)), Bytes(0, 0, 0));
    EXPECT_EQ(Lerp(*wxBLACK, colour, 0.0).Alpha(), 255);
    EXPECT_EQ(Rgb(Lerp(*wxBLACK, colour, 1.0)), Bytes(200, 100, 51));
    EXPECT_EQ(Lerp(wxColour(0, 0, 0, 0), colour, 1.0).Alpha(), 255);
    EXPECT_EQ(Rgb(Lerp(*wxWHITE, colour, 0.5)), Bytes(227, 177, 153));
}

} // namespace
