// Timeline arithmetic: times in milliseconds, frames at 20 per second (a frame is 50 ms).
//
// Products are formed in 64 bits: a timeline left running for days (ms * 20 passes the 32-bit
// range after about 30 hours) keeps counting frames, and every result within the 32-bit range is
// the one 32-bit arithmetic gives.
#pragma once

#include <cstdint>

namespace Vell {

inline constexpr int kTimelineFramesPerSecond = 20;

// The frame that holds ms: ms * 20 / 1000, truncated toward zero.
constexpr std::int64_t TimelineFrame(std::int64_t ms)
{
    return ms * kTimelineFramesPerSecond / 1000;
}

// The first millisecond of frame: frame * 1000 / 20.
constexpr std::int64_t TimelineFrameStart(std::int64_t frame)
{
    return frame * 1000 / kTimelineFramesPerSecond;
}

// The fractional frame at ms, as animators evaluate their keys: the whole product ms * 20 in
// single precision, times 0.001 in single precision (75 ms gives 1.5000001).
inline float TimelineFrameAt(std::int64_t ms)
{
    return static_cast<float>(ms * kTimelineFramesPerSecond) * 0.001f;
}

} // namespace Vell
