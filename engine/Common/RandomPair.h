// Vell::RandomPair: a random quantity given as (median, variation), the value type of the particle
// properties that vary from particle to particle.
#pragma once

#include "PropertyInfo.h"

namespace Vell {

struct RandomPair {
    float Median = 0.0f;
    float Variation = 0.0f;

    RandomPair() = default;
    constexpr RandomPair(float median, float variation) : Median(median), Variation(variation) {}

    // Median + (Random() - 0.5) * Variation: spread evenly over a width of Variation.
    float GetUniform() const;
    // Median + (sum of 12 Random() - 6) * Variation: about normal, with standard deviation
    // Variation.
    float GetNormal() const;
};

static_assert(sizeof(RandomPair) == 8);

constexpr bool operator==(const RandomPair& a, const RandomPair& b)
{
    return a.Median == b.Median && a.Variation == b.Variation;
}
constexpr bool operator!=(const RandomPair& a, const RandomPair& b) { return !(a == b); }

// Archived as a single-line list of the two floats, median first; equality is exact.
template <>
struct PropertyValue<RandomPair> {
    static RandomPair Read(IArchive& archive)
    {
        float values[2];
        ReadFloatList(archive, values, 2);
        return RandomPair(values[0], values[1]);
    }
    static void Write(OArchive& archive, const RandomPair& value)
    {
        const float values[2] = {value.Median, value.Variation};
        WriteFloatList(archive, values, 2);
    }
    static bool Equals(const RandomPair& a, const RandomPair& b) { return a == b; }
};

} // namespace Vell
