/*
 * Implements the inclusive integer rectangle's per-axis operations: widening by a point or a
 * rectangle, extents computed without overflow, intersection and translation. Include and Union
 * work each axis on its own, so an empty X axis does not affect Y.
 */
#include "IntAabb2.h"

#include <algorithm>

namespace Vell {

namespace {

// An empty other range changes nothing. An empty own range is replaced outright, because taking
// min and max with its inverted bounds would keep a stale bound: own 0..-1 with 3..5 gives 3..5,
// not 0..5.
void UnionAxis(std::int32_t& low, std::int32_t& high, std::int32_t otherLow, std::int32_t otherHigh)
{
    if (otherHigh < otherLow)
        return;
    if (high < low) {
        low = otherLow;
        high = otherHigh;
    } else {
        low = std::min(low, otherLow);
        high = std::max(high, otherHigh);
    }
}

void IncludeAxis(std::int32_t& low, std::int32_t& high, std::int32_t value)
{
    UnionAxis(low, high, value, value);
}

// The inclusive extent, computed wide so that extreme coordinates cannot overflow.
std::int32_t Extent(std::int32_t low, std::int32_t high)
{
    // Example: low INT32_MIN and high INT32_MAX give 2^32 in 64 bits, clamped to INT32_MAX. Low 5
    // and high 3 give -1, returned as 0.
    std::int64_t extent = std::int64_t{high} - low + 1;
    if (extent <= 0)
        return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(extent, INT32_MAX));
}

} // namespace

// Example: corners (4,1) and (2,3) give Left 2, Top 1, Right 4, Bottom 3.
IntAabb2::IntAabb2(const IntVector2& a, const IntVector2& b)
    : Left(std::min(a.X, b.X)), Top(std::min(a.Y, b.Y)), Right(std::max(a.X, b.X)), Bottom(std::max(a.Y, b.Y))
{
}

std::int32_t IntAabb2::GetWidth() const
{
    return Extent(Left, Right);
}

std::int32_t IntAabb2::GetHeight() const
{
    return Extent(Top, Bottom);
}

void IntAabb2::Include(std::int32_t x, std::int32_t y)
{
    IncludeAxis(Left, Right, x);
    IncludeAxis(Top, Bottom, y);
}

void IntAabb2::Union(const IntAabb2& other)
{
    UnionAxis(Left, Right, other.Left, other.Right);
    UnionAxis(Top, Bottom, other.Top, other.Bottom);
}

IntAabb2 IntAabb2::Intersect(const IntAabb2& other) const
{
    // Rectangles that do not overlap yield an inverted axis, which IsEmpty reports: X ranges 0..3
    // and 5..9 give 5..3.
    return IntAabb2(std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                    std::min(Bottom, other.Bottom));
}

IntAabb2 IntAabb2::Intersect(const IntVector2& a, const IntVector2& b) const
{
    return Intersect(IntAabb2(a, b));
}

IntAabb2& IntAabb2::operator+=(const IntVector2& offset)
{
    Left += offset.X;
    Right += offset.X;
    Top += offset.Y;
    Bottom += offset.Y;
    return *this;
}

IntAabb2& IntAabb2::operator-=(const IntVector2& offset)
{
    Left -= offset.X;
    Right -= offset.X;
    Top -= offset.Y;
    Bottom -= offset.Y;
    return *this;
}

} // namespace Vell
