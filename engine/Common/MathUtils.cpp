/*
 * Computes sine and cosine from one parabola, optionally refined, on an angle first wrapped into
 * (-pi, pi]. The cosine reuses the parabola on the angle shifted by a quarter turn. FastInvSqrt
 * takes a hardware or bit-level estimate and applies one Newton step. CatmullRom evaluates the
 * cubic in long double.
 */
#include "MathUtils.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Vell {

namespace {

constexpr float kTwoPi = 6.2831855f;        // 0x40C90FDB
constexpr float kInvTwoPi = 0.15915494f;    // 0x3E22F983
constexpr float kPi = 3.1415927f;           // 0x40490FDB
constexpr float kHalfPi = 1.5707964f;       // 0x3FC90FDB
constexpr float kFourOverPi = 1.2732395f;   // 0x3FA2F983
constexpr float kFourOverPi2 = 0.40528473f; // 0x3ECF817B
constexpr float kRefine = 0.225f;           // 0x3E666666

// Brings x into (-pi, pi].
float WrapAngle(float x)
{
    if (x > kTwoPi) {
        // Example: 7 loses one whole turn, leaving about 0.717.
        float turns = std::trunc(x * kInvTwoPi);
        x -= turns * kTwoPi;
    } else if (x < 0.0f) {
        float turns = std::trunc(x * kInvTwoPi);
        // Example: -1 truncates to 0 turns and becomes 2pi - 1, then the check below brings it
        // back to -1.
        x = kTwoPi - turns * kTwoPi + x;
    }
    if (x > kPi)
        x -= kTwoPi;
    return x;
}

// A parabola through the sine's zeros and extremes on (-pi, pi].
float Parabola(float v)
{
    // At pi/2 it gives pi/2 x (4/pi - 4/pi^2 x pi/2) = 1, and at 0 and pi it gives 0.
    return v >= 0.0f ? v * (kFourOverPi - kFourOverPi2 * v) : v * (kFourOverPi + kFourOverPi2 * v);
}

float Refine(float y)
{
    // Keeps 0, 1 and -1 fixed and pulls the values between them inward: 0.5 becomes 0.44375.
    return y >= 0.0f ? y * ((y - 1.0f) * kRefine + 1.0f) : y * (1.0f - (y + 1.0f) * kRefine);
}

} // namespace

float FastSinCos(float angle, float& cosine, bool refined)
{
    // Skips the approximation so that zero gives exact values.
    if (angle == 0.0f) {
        cosine = 1.0f;
        return 0.0f;
    }
    float x = WrapAngle(angle);
    float sine = Parabola(x);
    // cos x = sin(x + pi/2). The shift may leave (-pi, pi], hence the wrap.
    float u = x + kHalfPi;
    if (u > kPi)
        u -= kTwoPi;
    cosine = Parabola(u);
    if (refined) {
        sine = Refine(sine);
        cosine = Refine(cosine);
    }
    return sine;
}

void SinCos(float angle, float& sine, float& cosine, bool refined)
{
    sine = FastSinCos(angle, cosine, refined);
}

float FastInvSqrt(float x)
{
#if defined(__SSE__) || defined(__x86_64__)
    float estimate = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
#else
    // Without the instruction: the classic bit-level estimate, of similar precision after the step.
    float estimate = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<std::uint32_t>(x) >> 1));
#endif
    // One Newton step, y(3 - xy^2)/2: for x = 4 with estimate 0.49 it gives about 0.4997.
    return estimate * (3.0f - x * estimate * estimate) * 0.5f;
}

float CatmullRom(float t, float p0, float p1, float p2, float p3)
{
    long double lt = t;
    long double a = p0, b = p1, c = p2, d = p3;
    long double t2 = lt * lt;
    long double t3 = t2 * lt;
    // At t = 0 this is p1. At t = 1 the bracket sums to 2(p2 - p1), giving p2.
    return static_cast<float>(b + 0.5L * ((c - a) * lt + (2.0L * a - 5.0L * b + 4.0L * c - d) * t2 +
                                          (3.0L * b - a - 3.0L * c + d) * t3));
}

} // namespace Vell
