// Fast approximations and interpolation on plain numbers.
//
// The trigonometry and the reciprocal square root trade accuracy for speed: no library sine,
// cosine or square root is called. Unrefined sines and cosines lie within 0.057 of the true
// values, refined ones within 0.0011; drawing and rotations use the refined form.
#pragma once

namespace Vell {

// Returns the sine of angle (radians) and stores its cosine. An angle of exactly 0 gives 0 and 1.
float FastSinCos(float angle, float& cosine, bool refined);
void SinCos(float angle, float& sine, float& cosine, bool refined);

// About 1 / sqrt(x): the processor's estimate refined by one Newton step.
float FastInvSqrt(float x);

// The point of the Catmull-Rom segment from p1 (t = 0) to p2 (t = 1), with p0 and p3 as the
// outer control points; computed in extended precision.
float CatmullRom(float t, float p0, float p1, float p2, float p3);

} // namespace Vell
