// An axis-aligned rectangle of floats: the minimum corner (Left, Top) and the maximum corner
// (Right, Bottom).
//
// An axis is empty when its minimum exceeds its maximum; a rectangle with an empty axis contains
// nothing. Including a point or uniting with another rectangle works per axis, so an empty axis
// simply takes the other's range. The default constructor leaves the coordinates unset.
#pragma once

#include "Vector2.h"

namespace Vell {

struct Aabb2 {
    float Left;
    float Top;
    float Right;
    float Bottom;

    Aabb2() = default;
    constexpr Aabb2(float left, float top, float right, float bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    // The rectangle spanned by two corners, in any order.
    Aabb2(const Vector2& a, const Vector2& b);

    // A rectangle with both axes empty, ready to include points.
    static constexpr Aabb2 MakeEmpty() { return Aabb2(0.0f, 0.0f, -1.0f, -1.0f); }

    constexpr bool IsXEmpty() const { return Left > Right; }
    constexpr bool IsYEmpty() const { return Top > Bottom; }
    constexpr bool IsEmpty() const { return IsXEmpty() || IsYEmpty(); }

    // Right - Left and Bottom - Top, or 0 where that is not positive.
    float GetWidth() const;
    float GetHeight() const;
    Vector2 GetSize() const;
    // Per axis the midpoint, or the minimum of an empty axis.
    Vector2 GetCenter() const;

    // Widens each axis to contain the value; an empty axis becomes the single value.
    void Include(float x, float y);
    void Include(const Vector2& point) { Include(point.X, point.Y); }
    // Per axis: an empty axis of other changes nothing; an empty axis of this takes other's range.
    void Union(const Aabb2& other);
    // Moves each side outward by the amount of its axis (inward for a negative amount; an axis
    // narrower than twice the amount collapses to an empty axis at its centre).
    void Inflate(const Vector2& amounts);

    // True when the rectangles overlap or touch.
    bool Intersects(const Aabb2& other) const;

    // All four coordinates differ by less than epsilon.
    static bool IsNearlyEqual(const Aabb2& a, const Aabb2& b, float epsilon);
    bool IsNearlyEqual(const Aabb2& other, float epsilon) const { return IsNearlyEqual(*this, other, epsilon); }
};

static_assert(sizeof(Aabb2) == 16);

constexpr bool operator==(const Aabb2& a, const Aabb2& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
constexpr bool operator!=(const Aabb2& a, const Aabb2& b) { return !(a == b); }

} // namespace Vell
