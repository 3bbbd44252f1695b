/*
 * Out-of-line parts of Vector2: rotation and polar setup through FastSinCos, normalisation through
 * FastInvSqrt, and linear, Catmull-Rom and Hermite interpolation, each computed per component.
 */
#include "Vector2.h"

#include "Diagnostics.h"
#include "MathUtils.h"

namespace Vell {

namespace Detail {

void Vector2IndexFailed()
{
    AssertFailed("Common/Vector2", 24, "Vell::Vector2.operator[]: index must be 0 or 1");
}

} // namespace Detail

void Vector2::Rotate(float angle)
{
    float c;
    // FastSinCos returns the sine and writes the cosine into c.
    float s = FastSinCos(angle, c, true);
    // Old X kept because X is overwritten before Y is computed; rotating (1, 0) by pi/2 gives
    // about (0, 1).
    float x = X;
    X = c * x - s * Y;
    Y = c * Y + s * x;
}

void Vector2::SetPolar(float length, float angle)
{
    float c;
    float s = FastSinCos(angle, c, true);
    X = length * c;
    Y = length * s;
}

float Vector2::Normalize()
{
    // For (3, 4), q is 25: the vector becomes about (0.6, 0.8) and 25 is returned.
    float q = X * X + Y * Y;
    if (q > 0.0f) {
        float scale = FastInvSqrt(q);
        X *= scale;
        Y *= scale;
    }
    return q;
}

Vector2 Lerp(const Vector2& a, const Vector2& b, float t)
{
    float u = 1.0f - t;
    return Vector2(a.X * u + b.X * t, a.Y * u + b.Y * t);
}

Vector2 CatmullRom(float t, const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3)
{
    float t2 = t * t;
    float t3 = t2 * t;
    // At t = 0 the bracket is zero and the result is p1; at t = 1 the terms sum to 2(p2 - p1), so
    // the result is p2.
    return p1 + 0.5f * ((p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                        (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vector2 Hermite(float t, const Vector2& p0, const Vector2& m0, const Vector2& p1, const Vector2& m1)
{
    float t2 = t * t;
    float t3 = t2 * t;
    // The four weights sum to p0 at t = 0 and to p1 at t = 1.
    return p0 * (2.0f * t3 - 3.0f * t2 + 1.0f) + m0 * (t3 - 2.0f * t2 + t) + p1 * (3.0f * t2 - 2.0f * t3) +
           m1 * (t3 - t2);
}

} // namespace Vell
