/*
 * Draws RandomPair values from channel 0 of the shared streams: evenly spread around the median,
 * or roughly bell-shaped.
 */
#include "RandomPair.h"

#include "Random.h"

namespace Vell {

float RandomPair::GetUniform() const
{
    return Median + (Random() - 0.5f) * Variation;
}

float RandomPair::GetNormal() const
{
    float sum = 0.0f;
    for (int i = 0; i < 12; ++i)
        sum += Random();
    return Median + (sum - 6.0f) * Variation;
}

} // namespace Vell
