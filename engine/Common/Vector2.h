// A 2D point or direction of floats, passed by value everywhere.
//
// The default constructor leaves X and Y unset, so arrays of vectors cost nothing to make.
#pragma once

namespace Vell {

namespace Detail {
[[noreturn]] void Vector2IndexFailed();
} // namespace Detail

struct Vector2 {
    float X;
    float Y;

    Vector2() = default;
    constexpr Vector2(float x, float y) : X(x), Y(y) {}

    // 0 is X, 1 is Y; any other index is a fatal assertion.
    float& operator[](int index)
    {
        if (index == 0)
            return X;
        if (index == 1)
            return Y;
        Detail::Vector2IndexFailed();
    }
    float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

    Vector2& operator+=(const Vector2& other)
    {
        X += other.X;
        Y += other.Y;
        return *this;
    }
    Vector2& operator-=(const Vector2& other)
    {
        X -= other.X;
        Y -= other.Y;
        return *this;
    }
    Vector2& operator*=(float factor)
    {
        X *= factor;
        Y *= factor;
        return *this;
    }
    // Multiplies by the reciprocal (one division, two multiplications).
    Vector2& operator/=(float divisor) { return *this *= 1.0f / divisor; }

    constexpr Vector2 operator-() const { return Vector2(-X, -Y); }

    constexpr float GetLengthSquared() const { return X * X + Y * Y; }

    // Rotates in place by angle (radians, counter-clockwise for a y-up frame) with the refined
    // fast sine and cosine.
    void Rotate(float angle);
    // (length * cos, length * sin) with the refined fast sine and cosine.
    void SetPolar(float length, float angle);
    // Scales to unit length (approximately) when the squared length q is above 0. Returns q, the
    // squared length before normalising, not the length; a zero vector stays zero and gives 0.
    float Normalize();
};

static_assert(sizeof(Vector2) == 8);

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.X + b.X, a.Y + b.Y); }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.X - b.X, a.Y - b.Y); }
constexpr Vector2 operator*(const Vector2& v, float s) { return Vector2(v.X * s, v.Y * s); }
constexpr Vector2 operator*(float s, const Vector2& v) { return Vector2(v.X * s, v.Y * s); }
inline Vector2 operator/(Vector2 v, float divisor) { return v /= divisor; }
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.X == b.X && a.Y == b.Y; }
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

// a * (1 - t) + b * t, per component.
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
// The Catmull-Rom segment from p1 (t = 0) to p2 (t = 1); per component, in single precision.
Vector2 CatmullRom(float t, const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3);
// The cubic Hermite curve from p0 with tangent m0 (t = 0) to p1 with tangent m1 (t = 1).
Vector2 Hermite(float t, const Vector2& p0, const Vector2& m0, const Vector2& p1, const Vector2& m1);

} // namespace Vell
