/*
 * Checks the engine's fast math helpers against exact double results. FastSinCos returns the sine
 * and writes the cosine through a reference, and a flag selects its more accurate refined mode.
 * SinCos must agree exactly with FastSinCos. FastInvSqrt must match 1/sqrt to a relative 1e-5, and
 * CatmullRom must pass through its two inner points and reproduce a straight line.
 */
#include "MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FastSinCos, ZeroIsExact)
{
    // The cosine starts at -5, so the test shows the call overwrites it instead of leaving an
    // earlier value.
    float cosine = -5.0f;
    EXPECT_EQ(Vell::FastSinCos(0.0f, cosine, false), 0.0f);
    EXPECT_EQ(cosine, 1.0f);
    // Negative zero must also give exactly sine 0 and cosine 1, here in refined mode.
    EXPECT_EQ(Vell::FastSinCos(-0.0f, cosine, true), 0.0f);
    EXPECT_EQ(cosine, 1.0f);
}

TEST(FastSinCos, StaysWithinItsErrorBoundsOverManyTurns)
{
    // Angles far outside (-pi, pi] in both directions exercise the wrapping.
    double worstRaw = 0.0;
    double worstRefined = 0.0;
    // There are 8001 angles in steps of 0.00731, running from about -29.24 to 29.24 radians, which
    // is over four and a half turns each way.
    for (int i = -4000; i <= 4000; ++i) {
        float angle = static_cast<float>(i) * 0.00731f;
        double trueSine = std::sin(static_cast<double>(angle));
        double trueCosine = std::cos(static_cast<double>(angle));
        float cosine;
        float sine = Vell::FastSinCos(angle, cosine, false);
        // The worst error of either output is kept over all angles; raw mode must stay under 0.057
        // and refined mode under 0.0011.
        worstRaw = std::max({worstRaw, std::fabs(sine - trueSine), std::fabs(cosine - trueCosine)});
        sine = Vell::FastSinCos(angle, cosine, true);
        worstRefined = std::max({worstRefined, std::fabs(sine - trueSine), std::fabs(cosine - trueCosine)});
    }
    EXPECT_LT(worstRaw, 0.057);
    EXPECT_LT(worstRefined, 0.0011);
}

TEST(FastSinCos, HitsTheExtremes)
{
    struct Case {
        float angle;
        float sine;
        float cosine;
    };
    // The angles are the floats nearest pi/2, -pi/2, pi and 2 pi, and both modes must land within
    // 1e-6 of the exact extremes.
    const Case cases[] = {
        {1.5707964f, 1.0f, 0.0f},
        {-1.5707964f, -1.0f, 0.0f},
        {3.1415927f, 0.0f, -1.0f},
        {6.2831855f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        for (bool refined : {false, true}) {
            float cosine;
            float sine = Vell::FastSinCos(c.angle, cosine, refined);
            EXPECT_NEAR(sine, c.sine, 1e-6) << c.angle << " refined " << refined;
            EXPECT_NEAR(cosine, c.cosine, 1e-6) << c.angle << " refined " << refined;
        }
    }
}

TEST(SinCos, GivesTheSameResultsThroughBothOutputs)
{
    for (float angle : {0.0f, 0.3f, -2.0f, 9.0f}) {
        float expectedCosine;
        float expectedSine = Vell::FastSinCos(angle, expectedCosine, true);
        float sine;
        float cosine;
        // Both outputs of SinCos, with the same refined flag, must equal FastSinCos's bit for bit.
        Vell::SinCos(angle, sine, cosine, true);
        EXPECT_EQ(sine, expectedSine);
        EXPECT_EQ(cosine, expectedCosine);
    }
}

TEST(FastInvSqrt, IsCloseToTheReciprocalSquareRoot)
{
    for (float x : {1.0f, 2.0f, 4.0f, 25.0f, 0.01f, 12345.0f, 1e-6f, 1e10f}) {
        double exact = 1.0 / std::sqrt(static_cast<double>(x));
        // Comparing the ratio with 1 makes the tolerance relative, so inputs as small as 1e-6 and
        // as large as 1e10 are held to the same bound.
        EXPECT_NEAR(Vell::FastInvSqrt(x) / exact, 1.0, 1e-5) << x;
    }
}

// With the points 0, 10, 10, 0 at t = 0.5, the terms are 10 * 0.5 = 5 and -10 * 0.25 = -2.5, which
// gives 10 + 0.5 * 2.5 = 11.25: the curve bulges above the inner points.
TEST(CatmullRom, PassesThroughTheInnerPointsAndReproducesALine)
{
    // At t = 0 the result is p1 and at t = 1 it is p2, whatever the outer points are.
    EXPECT_FLOAT_EQ(Vell::CatmullRom(0.0f, 7.0f, 2.0f, 5.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Vell::CatmullRom(1.0f, 7.0f, 2.0f, 5.0f, -1.0f), 5.0f);
    // Evenly spaced points 0, 1, 2, 3 lie on a line, so t = 0.25 gives 1 + 0.25 = 1.25.
    EXPECT_FLOAT_EQ(Vell::CatmullRom(0.25f, 0.0f, 1.0f, 2.0f, 3.0f), 1.25f);
    // p1 + 0.5 * ((p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (3 p1 - p0 - 3 p2 + p3) t^3)
    EXPECT_FLOAT_EQ(Vell::CatmullRom(0.5f, 0.0f, 10.0f, 10.0f, 0.0f), 11.25f);
}

} // namespace
