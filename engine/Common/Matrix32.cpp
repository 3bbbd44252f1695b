/*
 * Builds products, inverses and scale-rotate transforms of the row-vector matrix.
 */
#include "Matrix32.h"

#include "MathUtils.h"

namespace Vell {

Matrix32 Matrix32::Multiply(const Matrix32& other) const
{
    // Each basis row is a direction and only the translation row is a point, so other's
    // translation is added once.
    return Matrix32(other.TransformVector(XBasis), other.TransformVector(YBasis), other.TransformPoint(Translation));
}

Matrix32 Matrix32::GetInverse() const
{
    // Example: MakeScale(2, 4) moved by (6, 8) has determinant 8 and inverts to scales 0.5 and
    // 0.25 with translation (-3, -2).
    float e = 1.0f / (XBasis.X * YBasis.Y - XBasis.Y * YBasis.X);
    return Matrix32(Vector2(YBasis.Y * e, -XBasis.Y * e), Vector2(-YBasis.X * e, XBasis.X * e),
                    Vector2((Translation.Y * YBasis.X - Translation.X * YBasis.Y) * e,
                            (Translation.X * XBasis.Y - Translation.Y * XBasis.X) * e));
}

void Matrix32::Scale(const Vector2& s)
{
    // Equal to multiplying by MakeScale(s.X, s.Y) on the right.
    XBasis.X *= s.X;
    YBasis.X *= s.X;
    Translation.X *= s.X;
    XBasis.Y *= s.Y;
    YBasis.Y *= s.Y;
    Translation.Y *= s.Y;
}

void Matrix32::SetTransform(const Vector2& pivot, const Vector2& scale, float angle, const Vector2& translation)
{
    float c;
    float s = FastSinCos(angle, c, true);
    XBasis = Vector2(scale.X * c, scale.X * s);
    YBasis = Vector2(-scale.Y * s, scale.Y * c);
    // Keeps the pivot in place. With angle 0, scale 2 and pivot (1,1), the rows become (2,0) and
    // (0,2) and the translation (-1,-1), so (1,1) maps to itself before translation is added.
    Translation = pivot - (pivot.X * XBasis + pivot.Y * YBasis) + translation;
}

} // namespace Vell
