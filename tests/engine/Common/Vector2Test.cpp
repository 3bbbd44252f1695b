/*
 * Tests the 2D vector: indexing accepts only 0 and 1 and asserts fatally otherwise. Normalize
 * returns the squared length it started from, and division multiplies by a rounded reciprocal.
 * Rotation and polar setup stay within fixed tolerances of exact trigonometry, and the
 * interpolations return their end points exactly.
 */
#include "Vector2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vell::Vector2;

TEST(Vector2, IndexZeroIsXAndOneIsY)
{
    Vector2 v(3.0f, 4.0f);
    EXPECT_EQ(v[0], 3.0f);
    EXPECT_EQ(v[1], 4.0f);
    v[1] = 7.0f;
    EXPECT_EQ(v.Y, 7.0f);
    const Vector2& constant = v;
    EXPECT_EQ(constant[0], 3.0f);
}

using Vector2DeathTest = testing::Test;

TEST_F(Vector2DeathTest, AnyOtherIndexIsAFatalAssertion)
{
    // Both 2 and -1 fail, so the assertion rejects negative indices as well as indices past Y.
    for (int index : {2, -1}) {
        Vector2 v(0.0f, 0.0f);
        EXPECT_EXIT(v[index] = 1.0f, testing::ExitedWithCode(1),
                    "(^|\n)Assertion failed in file \"Common/Vector2\", line 24:\n  Vell::Vector2.operator\\[\\]: index "
                    "must be 0 or 1");
    }
}

TEST(Vector2, NormalizeReturnsTheSquaredLengthItStartedFrom)
{
    Vector2 v(3.0f, 4.0f);
    // 3² + 4² = 25 is returned while the components scale to 0.6 and 0.8. A zero vector returns 0
    // and stays zero rather than taking a division result.
    EXPECT_EQ(v.Normalize(), 25.0f);
    EXPECT_NEAR(v.X, 0.6f, 1e-6);
    EXPECT_NEAR(v.Y, 0.8f, 1e-6);

    Vector2 zero(0.0f, 0.0f);
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, Vector2(0.0f, 0.0f));
}

TEST(Vector2, DivisionMultipliesByTheReciprocal)
{
    // Dividing by 4 multiplies by 0.25, which is exact in binary, so 0.25 and -1.5 compare
    // exactly.
    Vector2 v(1.0f, -6.0f);
    v /= 4.0f;
    EXPECT_EQ(v, Vector2(0.25f, -1.5f));
    // 1/3 is rounded before the multiplication.
    Vector2 w(1.0f, 3.0f);
    w /= 3.0f;
    EXPECT_EQ(w.X, 1.0f / 3.0f);
    EXPECT_EQ(w.Y, 3.0f * (1.0f / 3.0f));
    EXPECT_EQ(Vector2(8.0f, 2.0f) / 2.0f, Vector2(4.0f, 1.0f));
}

TEST(Vector2, RotateAndSetPolarUseTheRefinedFastTrigonometry)
{
    Vector2 v(2.0f, 0.0f);
    v.Rotate(1.5707964f);
    // The tolerances of 1e-5 for a quarter turn and 0.0033 and 0.0022 elsewhere bound the error of
    // the fast sine and cosine.
    EXPECT_NEAR(v.X, 0.0f, 1e-5);
    EXPECT_NEAR(v.Y, 2.0f, 1e-5);

    Vector2 u(1.0f, 2.0f);
    u.Rotate(0.7f);
    EXPECT_NEAR(u.X, std::cos(0.7) - 2.0 * std::sin(0.7), 0.0033);
    EXPECT_NEAR(u.Y, 2.0 * std::cos(0.7) + std::sin(0.7), 0.0033);

    Vector2 polar;
    polar.SetPolar(3.0f, 0.0f);
    EXPECT_EQ(polar, Vector2(3.0f, 0.0f));
    polar.SetPolar(2.0f, -2.5f);
    EXPECT_NEAR(polar.X, 2.0 * std::cos(-2.5), 0.0022);
    EXPECT_NEAR(polar.Y, 2.0 * std::sin(-2.5), 0.0022);
}

TEST(Vector2, InterpolationsMeetTheirEndPoints)
{
    const Vector2 a(1.0f, 2.0f);
    const Vector2 b(5.0f, -2.0f);
    EXPECT_EQ(Vell::Lerp(a, b, 0.0f), a);
    EXPECT_EQ(Vell::Lerp(a, b, 1.0f), b);
    EXPECT_EQ(Vell::Lerp(a, b, 0.25f), Vector2(2.0f, 1.0f));

    const Vector2 p0(0.0f, 0.0f), p1(1.0f, 10.0f), p2(2.0f, 10.0f), p3(3.0f, 0.0f);
    EXPECT_EQ(Vell::CatmullRom(0.0f, p0, p1, p2, p3), p1);
    EXPECT_EQ(Vell::CatmullRom(1.0f, p0, p1, p2, p3), p2);
    // This matches uniform Catmull-Rom: y = 0.5 * (2*10 + 10*0.5 + (-50 + 40)*0.25 + 0*0.125) =
    // 11.25, and x = 0.5 * (2 + 2*0.5) = 1.5.
    EXPECT_EQ(Vell::CatmullRom(0.5f, p0, p1, p2, p3), Vector2(1.5f, 11.25f));

    // With those weights, x = 0.5*1 + 0.125*4 + 0.5*5 = 3.5 and y = 0.5*2 + 0.5*(-2) + 0.125*4 =
    // 0.5.
    const Vector2 m0(4.0f, 0.0f), m1(0.0f, -4.0f);
    EXPECT_EQ(Vell::Hermite(0.0f, a, m0, b, m1), a);
    EXPECT_EQ(Vell::Hermite(1.0f, a, m0, b, m1), b);
    // At t = 0.5 the weights are 0.5, 0.125, 0.5, -0.125.
    EXPECT_EQ(Vell::Hermite(0.5f, a, m0, b, m1), Vector2(3.5f, 0.5f));
}

} // namespace
