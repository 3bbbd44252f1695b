/*
 * Keeps one generator state and steps it with a fixed linear congruential formula.
 */
#include "GameRandom.h"

namespace {

std::uint32_t g_state = 1;

} // namespace

int GameRand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & GameRandMax);
}

void SeedGameRand(std::uint32_t seed)
{
    g_state = seed;
}
