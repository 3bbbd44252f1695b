// Eight independent pseudo-random streams, chosen by channel (0 to 7; other values wrap).
//
// The streams are never seeded: every run draws the same sequences. They are shared without a
// lock and are for the main thread only.
#pragma once

namespace Vell {

// A float from 0 to 1, both ends included, in steps of 1/65535.
float Random(int channel = 0);
// An integer from 0 to n - 1; 0 when n <= 0.
int RandomInt(int n, int channel = 0);

} // namespace Vell
