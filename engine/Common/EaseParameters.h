// Vell::EaseParameters: the three parameters of the ease curve from a timeline marker to the
// next (Vell::EaseCurve).
#pragma once

#include "PropertyInfo.h"

namespace Vell {

struct EaseParameters {
    float EaseIn = 0.0f;
    float EaseOut = 0.0f;
    float Midpoint = 0.5f;

    EaseParameters() = default;
    constexpr EaseParameters(float easeIn, float easeOut, float midpoint)
        : EaseIn(easeIn), EaseOut(easeOut), Midpoint(midpoint)
    {
    }
};

static_assert(sizeof(EaseParameters) == 12);

constexpr bool operator==(const EaseParameters& a, const EaseParameters& b)
{
    return a.EaseIn == b.EaseIn && a.EaseOut == b.EaseOut && a.Midpoint == b.Midpoint;
}
constexpr bool operator!=(const EaseParameters& a, const EaseParameters& b) { return !(a == b); }

// Archived as a single-line list of the three floats in field order; equality is exact.
template <>
struct PropertyValue<EaseParameters> {
    static EaseParameters Read(IArchive& archive)
    {
        float values[3];
        ReadFloatList(archive, values, 3);
        return EaseParameters(values[0], values[1], values[2]);
    }
    static void Write(OArchive& archive, const EaseParameters& value)
    {
        const float values[3] = {value.EaseIn, value.EaseOut, value.Midpoint};
        WriteFloatList(archive, values, 3);
    }
    static bool Equals(const EaseParameters& a, const EaseParameters& b) { return a == b; }
};

} // namespace Vell
