// Range: a pair of floats, minimum then maximum, the value type of the level model's properties
// that vary between two bounds (the debris particles' speed, scale, spin and alpha).
//
// Archived like a vector, as a single-line list of the two floats ("[ 0.20000 0.20000 ]"), but
// compared exactly. Nothing orders the two: a Range read from a file keeps them as written.
#pragma once

#include "PropertyInfo.h"

struct Range {
    float Min;
    float Max;

    // Unset, like the engine's other small value types.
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
        const Vector2 pair = ReadVector2(archive);
        return Range(pair.X, pair.Y);
    }
    static void Write(OArchive& archive, const Range& value) { WriteVector2(archive, value.Min, value.Max); }
    static bool Equals(const Range& a, const Range& b) { return a == b; }
};
