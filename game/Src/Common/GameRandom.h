// The game's own rand(): the sequence of the Windows C library's rand(), which the game was built
// with, kept here so that tile variants come out the same on every machine and under every C
// library (glibc's rand() is another generator, and its state is shared with other libraries).
//
// One process-wide state, seeded 1 at start-up as the C library's is; it is never seeded again
// by the game or the editor. Tests seed it to make draws exact. Main thread only.
#pragma once

#include <cstdint>

// The largest value GameRand returns.
inline constexpr int GameRandMax = 0x7FFF;

// The next value, 0 to GameRandMax: state = state * 214013 + 2531011, result bits 16 to 30.
int GameRand();

// Restarts the sequence from the seed (srand).
void SeedGameRand(std::uint32_t seed);
