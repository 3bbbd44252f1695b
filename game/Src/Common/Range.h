// Range: a pair of floats, min then max, the value type of the level model's ranged properties
// (the debris' speeds, scales, spins and alphas). Archived as a single-line list of the two
// floats; equality is exact.
#pragma once

#include "PropertyInfo.h"

struct Range {
    float Min = 0.0f;
    float Max = 0.0f;

    Range() = default;
    constexpr Range(float min, float max) : Min(min), Max(max) {}
};

static_assert(sizeof(Range) == 8);

constexpr bool operator==(const Range& a, const Range& b) { return a.Min == b.Min && a.Max == b.Max; }
constexpr bool operator!=(const Range& a, const Range& b) { return !(a == b); }

template <>
struct Vell::PropertyValue<Range> {
    static Range Read(IArchive& archive)
    {
        float values[2];
        ReadFloatList(archive, values, 2);
        return Range(values[0], values[1]);
    }
    static void Write(OArchive& archive, const Range& value)
    {
        const float values[2] = {value.Min, value.Max};
        WriteFloatList(archive, values, 2);
    }
    static bool Equals(const Range& a, const Range& b) { return a == b; }
};
