// A 2D point or offset of signed 32-bit integers (pixels, cells).
//
// The default constructor leaves X and Y unset.
#pragma once

#include <cstdint>

namespace Vell {

struct IntVector2 {
    std::int32_t X;
    std::int32_t Y;

    IntVector2() = default;
    constexpr IntVector2(std::int32_t x, std::int32_t y) : X(x), Y(y) {}

    IntVector2& operator+=(const IntVector2& other)
    {
        X += other.X;
        Y += other.Y;
        return *this;
    }
    IntVector2& operator-=(const IntVector2& other)
    {
        X -= other.X;
        Y -= other.Y;
        return *this;
    }
    constexpr IntVector2 operator-() const { return IntVector2(-X, -Y); }
};

static_assert(sizeof(IntVector2) == 8);

constexpr IntVector2 operator+(const IntVector2& a, const IntVector2& b) { return IntVector2(a.X + b.X, a.Y + b.Y); }
constexpr IntVector2 operator-(const IntVector2& a, const IntVector2& b) { return IntVector2(a.X - b.X, a.Y - b.Y); }
constexpr bool operator==(const IntVector2& a, const IntVector2& b) { return a.X == b.X && a.Y == b.Y; }
constexpr bool operator!=(const IntVector2& a, const IntVector2& b) { return !(a == b); }

} // namespace Vell
