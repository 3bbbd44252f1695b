// The platform's high-resolution counter. The frame timer and the thread timings measure with it.
#pragma once

#include <cstdint>

namespace Vell {

// Current count of the counter; only differences of two counts are meaningful.
std::int64_t GetPerformanceCounter();
// Counts per second; constant while the process runs.
std::int64_t GetPerformanceFrequency();

} // namespace Vell
