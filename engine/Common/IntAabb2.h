// An axis-aligned rectangle of signed 32-bit integers with both corners inclusive (a rectangle of
// pixels or cells): Left..Right and Top..Bottom.
//
// An axis is empty when its maximum is below its minimum (Right < Left or Bottom < Top). The
// default constructor leaves the coordinates unset.
#pragma once

#include "IntVector2.h"

#include <cstdint>

namespace Vell {

struct IntAabb2 {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;

    IntAabb2() = default;
    constexpr IntAabb2(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    // The rectangle spanned by two corners, in any order.
    IntAabb2(const IntVector2& a, const IntVector2& b);

    // A rectangle with both axes empty, ready to include points.
    static constexpr IntAabb2 MakeEmpty() { return IntAabb2(0, 0, -1, -1); }

    constexpr bool IsXEmpty() const { return Right < Left; }
    constexpr bool IsYEmpty() const { return Bottom < Top; }
    constexpr bool IsEmpty() const { return IsXEmpty() || IsYEmpty(); }

    // Right - Left + 1 and Bottom - Top + 1, or 0 where that is not positive.
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;

    // Widens each axis to contain the value; an empty axis becomes the single value.
    void Include(std::int32_t x, std::int32_t y);
    void Include(const IntVector2& point) { Include(point.X, point.Y); }
    // Per axis: an empty axis of other changes nothing; an empty axis of this takes other's range.
    void Union(const IntAabb2& other);

    // The common part; empty when the rectangles do not overlap.
    IntAabb2 Intersect(const IntAabb2& other) const;
    // The common part with the rectangle spanned by two corners, in any order.
    IntAabb2 Intersect(const IntVector2& a, const IntVector2& b) const;

    IntAabb2& operator+=(const IntVector2& offset);
    IntAabb2& operator-=(const IntVector2& offset);
};

static_assert(sizeof(IntAabb2) == 16);

inline IntAabb2 operator+(IntAabb2 box, const IntVector2& offset) { return box += offset; }
inline IntAabb2 operator-(IntAabb2 box, const IntVector2& offset) { return box -= offset; }
constexpr bool operator==(const IntAabb2& a, const IntAabb2& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
constexpr bool operator!=(const IntAabb2& a, const IntAabb2& b) { return !(a == b); }

} // namespace Vell
