/*
 * Stores a 2D box as Left, Top, Right and Bottom, and handles each axis separately through
 * helpers; an axis is empty when its low end lies past its high end. Union and Include ignore an
 * empty source and replace an empty target; Inflate grows or shrinks both ends of each axis.
 */
#include "Aabb2.h"

#include <algorithm>
#include <cmath>

namespace Vell {

namespace {

// One axis [low, high]; empty when low > high.
void UnionAxis(float& low, float& high, float otherLow, float otherHigh)
{
    // An empty other axis adds nothing; an empty own axis takes the other's range as it is.
    if (otherLow > otherHigh)
        return;
    if (low > high) {
        low = otherLow;
        high = otherHigh;
    } else {
        low = std::min(low, otherLow);
        high = std::max(high, otherHigh);
    }
}

void IncludeAxis(float& low, float& high, float value)
{
    UnionAxis(low, high, value, value);
}

void InflateAxis(float& low, float& high, float amount)
{
    if (amount > 0.0f) {
        // An empty axis grows around its low end: low 5, high 0 and amount 2 give the range 3 to
        // 7.
        if (low > high) {
            high = low + amount;
            low -= amount;
        } else {
            low -= amount;
            high += amount;
        }
    } else if (amount < 0.0f) {
        if (low > high)
            return;
        float shrink = -amount;
        if (high - low >= 2.0f * shrink) {
            low += shrink;
            high -= shrink;
        } else {
            // Too narrow to shrink: an empty axis at the centre, so nothing is inside it any more.
            float middle = (low + high) * 0.5f;
            low = middle;
            high = middle - 0.1f;
        }
    }
}

} // namespace

// Orders the two corners, so a box built here is never empty.
Aabb2::Aabb2(const Vector2& a, const Vector2& b)
    : Left(std::min(a.X, b.X)), Top(std::min(a.Y, b.Y)), Right(std::max(a.X, b.X)), Bottom(std::max(a.Y, b.Y))
{
}

float Aabb2::GetWidth() const
{
    // An empty or zero-wide axis measures 0.
    return Left >= Right ? 0.0f : Right - Left;
}

float Aabb2::GetHeight() const
{
    return Top >= Bottom ? 0.0f : Bottom - Top;
}

Vector2 Aabb2::GetSize() const
{
    return Vector2(GetWidth(), GetHeight());
}

Vector2 Aabb2::GetCenter() const
{
    // An empty axis gives its Left or Top as the centre.
    return Vector2(IsXEmpty() ? Left : (Left + Right) * 0.5f, IsYEmpty() ? Top : (Top + Bottom) * 0.5f);
}

void Aabb2::Include(float x, float y)
{
    IncludeAxis(Left, Right, x);
    IncludeAxis(Top, Bottom, y);
}

void Aabb2::Union(const Aabb2& other)
{
    UnionAxis(Left, Right, other.Left, other.Right);
    UnionAxis(Top, Bottom, other.Top, other.Bottom);
}

void Aabb2::Inflate(const Vector2& amounts)
{
    InflateAxis(Left, Right, amounts.X);
    InflateAxis(Top, Bottom, amounts.Y);
}

bool Aabb2::Intersects(const Aabb2& other) const
{
    // Touching edges count as overlap. A box with an empty axis never intersects anything, because
    // the larger low end then exceeds the smaller high end.
    return std::max(Left, other.Left) <= std::min(Right, other.Right) &&
           std::max(Top, other.Top) <= std::min(Bottom, other.Bottom);
}

bool Aabb2::IsNearlyEqual(const Aabb2& a, const Aabb2& b, float epsilon)
{
    // The test is strict, so an epsilon of 0 never matches.
    return std::fabs(a.Left - b.Left) < epsilon && std::fabs(a.Top - b.Top) < epsilon &&
           std::fabs(a.Right - b.Right) < epsilon && std::fabs(a.Bottom - b.Bottom) < epsilon;
}

} // namespace Vell
