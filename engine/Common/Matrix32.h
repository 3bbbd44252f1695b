// A 2D affine transform of three rows: XBasis, YBasis and Translation.
//
// Points are row vectors: (x, y) maps to x * XBasis + y * YBasis + Translation. A product
// a.Multiply(b) applies a first and b second, so a child's world transform is its local
// transform multiplied by its parent's. The default constructor leaves the rows unset.
#pragma once

#include "Vector2.h"

namespace Vell {

struct Matrix32 {
    Vector2 XBasis;
    Vector2 YBasis;
    Vector2 Translation;

    Matrix32() = default;
    constexpr Matrix32(const Vector2& xBasis, const Vector2& yBasis, const Vector2& translation)
        : XBasis(xBasis), YBasis(yBasis), Translation(translation)
    {
    }

    static constexpr Matrix32 Identity() { return Matrix32({1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}); }
    static constexpr Matrix32 MakeScale(float x, float y) { return Matrix32({x, 0.0f}, {0.0f, y}, {0.0f, 0.0f}); }
    static constexpr Matrix32 MakeTranslation(const Vector2& offset)
    {
        return Matrix32({1.0f, 0.0f}, {0.0f, 1.0f}, offset);
    }

    // This transform followed by other.
    Matrix32 Multiply(const Matrix32& other) const;
    // The inverse transform. A singular matrix is not detected: it gives non-finite components,
    // so callers must not invert one.
    Matrix32 GetInverse() const;
    // Applies a scaling after this transform (all three rows' X by s.X, Y by s.Y).
    void Scale(const Vector2& s);
    // Scales by scale and rotates by angle (radians, refined fast sine and cosine) about pivot,
    // then moves by translation: p maps to rotate(scale * (p - pivot)) + pivot + translation.
    void SetTransform(const Vector2& pivot, const Vector2& scale, float angle, const Vector2& translation);

    constexpr Vector2 TransformPoint(const Vector2& p) const
    {
        return Vector2(p.X * XBasis.X + p.Y * YBasis.X + Translation.X,
                       p.X * XBasis.Y + p.Y * YBasis.Y + Translation.Y);
    }
    // A direction: the translation does not apply.
    constexpr Vector2 TransformVector(const Vector2& v) const
    {
        return Vector2(v.X * XBasis.X + v.Y * YBasis.X, v.X * XBasis.Y + v.Y * YBasis.Y);
    }
};

static_assert(sizeof(Matrix32) == 24);

// a.Multiply(b): a applied first.
inline Matrix32 operator*(const Matrix32& a, const Matrix32& b) { return a.Multiply(b); }
constexpr bool operator==(const Matrix32& a, const Matrix32& b)
{
    return a.XBasis == b.XBasis && a.YBasis == b.YBasis && a.Translation == b.Translation;
}
constexpr bool operator!=(const Matrix32& a, const Matrix32& b) { return !(a == b); }

} // namespace Vell
