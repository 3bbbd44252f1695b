/*
 * Checks the affine matrix, which holds an X basis, a Y basis and a translation; TransformPoint
 * maps a point through them. Multiply composes two matrices so that the left operand is applied to
 * the point first. The tests cover that order, the inverse, scaling after the transform and the
 * pivot-based SetTransform, and compare each result with points traced by hand.
 */
#include "Matrix32.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vell::Matrix32;
using Vell::Vector2;

// Compares each component within a tolerance, for results that pass through rotation or inversion,
// where rounding rules out exact equality.
void ExpectNear(const Vector2& actual, const Vector2& expected, float tolerance)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

TEST(Matrix32, ProductAppliesTheLeftFactorFirst)
{
    const Matrix32 move = Matrix32::MakeTranslation(Vector2(10.0f, 0.0f));
    const Matrix32 scale = Matrix32::MakeScale(2.0f, 3.0f);
    const Vector2 p(1.0f, 1.0f);
    // Moving (1, 1) to (11, 1) and then scaling by (2, 3) gives (22, 3); the other order scales
    // first to (2, 3) and then moves to (12, 3).
    EXPECT_EQ(move.Multiply(scale).TransformPoint(p), Vector2(22.0f, 3.0f));
    EXPECT_EQ(scale.Multiply(move).TransformPoint(p), Vector2(12.0f, 3.0f));
    EXPECT_EQ((move * scale).TransformPoint(p), scale.TransformPoint(move.TransformPoint(p)));
    EXPECT_EQ(Matrix32::Identity().Multiply(scale), scale);

    // Two general matrices test the order rule beyond the translation and scale pair.
    const Matrix32 shear({1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f});
    const Matrix32 other({-1.0f, 0.5f}, {2.0f, 1.0f}, {7.0f, -3.0f});
    const Matrix32 product = shear.Multiply(other);
    for (const Vector2& q : {Vector2(0, 0), Vector2(1, 0), Vector2(-2, 3)})
        EXPECT_EQ(product.TransformPoint(q), other.TransformPoint(shear.TransformPoint(q)));
}

TEST(Matrix32, InverseUndoesTheTransform)
{
    const Matrix32 m({2.0f, 1.0f}, {-1.0f, 3.0f}, {4.0f, -5.0f});
    const Matrix32 inverse = m.GetInverse();
    for (const Vector2& p : {Vector2(0, 0), Vector2(1, 2), Vector2(-7.5f, 3.25f)})
        ExpectNear(inverse.TransformPoint(m.TransformPoint(p)), p, 1e-5f);
    // Multiplying by the inverse must give the identity to within 1e-6 in all three vectors.
    const Matrix32 round = m.Multiply(inverse);
    ExpectNear(round.XBasis, Vector2(1, 0), 1e-6f);
    ExpectNear(round.YBasis, Vector2(0, 1), 1e-6f);
    ExpectNear(round.Translation, Vector2(0, 0), 1e-6f);

    // A singular matrix is not detected.
    const Matrix32 flat = Matrix32::MakeScale(0.0f, 1.0f).GetInverse();
    // Scale (0, 1) has a zero determinant, so the inverse's first entry is infinite or NaN instead
    // of an error being reported.
    EXPECT_FALSE(std::isfinite(flat.XBasis.X));
}

TEST(Matrix32, ScaleAppliesAfterTheTransform)
{
    Matrix32 m({1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f});
    // All three vectors, the translation included, are scaled componentwise by (2, -1), so the
    // scale acts after the existing transform.
    m.Scale(Vector2(2.0f, -1.0f));
    EXPECT_EQ(m, Matrix32({2.0f, -2.0f}, {6.0f, -4.0f}, {10.0f, -6.0f}));
}

TEST(Matrix32, SetTransformScalesAndRotatesAboutThePivot)
{
    const Vector2 pivot(10.0f, 20.0f);
    const Vector2 offset(1.0f, -1.0f);
    Matrix32 m;
    m.SetTransform(pivot, Vector2(2.0f, 3.0f), 0.0f, offset);
    // Without rotation the translation is pivot + offset - scale * pivot, that is (10 + 1 - 20, 20
    // - 1 - 60) = (-9, -41).
    EXPECT_EQ(m, Matrix32({2.0f, 0.0f}, {0.0f, 3.0f}, {-9.0f, -41.0f}));
    EXPECT_EQ(m.TransformPoint(pivot), pivot + offset);

    // The angle is the float nearest pi/2, so SetTransform takes radians.
    m.SetTransform(pivot, Vector2(2.0f, 3.0f), 1.5707964f, offset);
    // (p - pivot) = (1, 1) scaled to (2, 3), turned a quarter to (-3, 2).
    ExpectNear(m.TransformPoint(Vector2(11.0f, 21.0f)), Vector2(8.0f, 21.0f), 1e-5f);
    // The pivot maps to pivot + offset whatever the scale or angle.
    ExpectNear(m.TransformPoint(pivot), pivot + offset, 1e-5f);
}

} // namespace
