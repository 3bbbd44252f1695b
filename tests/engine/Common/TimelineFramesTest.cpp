/*
 * Tests the conversions between timeline milliseconds and frames of 50 ms. Whole frames truncate
 * toward zero in 64-bit arithmetic, frame starts multiply back by 50, and fractional frames come
 * back as single-precision floats.
 */
#include "TimelineFrames.h"

#include <gtest/gtest.h>

namespace {

TEST(TimelineFrames, FramesAreFiftyMillisecondsTruncatedTowardZero)
{
    struct Row {
        std::int64_t ms;
        std::int64_t frame;
    };
    // The negative rows show truncation, not flooring: -49 ms gives frame 0 rather than -1, and
    // only -50 reaches frame -1.
    const Row rows[] = {
        {0, 0}, {49, 0}, {50, 1}, {99, 1}, {1000, 20}, {-49, 0}, {-50, -1},
        // Past the 32-bit range of ms * 20: a timeline running for days.
        {200'000'000, 4'000'000},
        {2'147'483'647, 42'949'672},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Vell::TimelineFrame(row.ms), row.frame) << row.ms;
}

TEST(TimelineFrames, FrameStartsAreFiftyMillisecondsApart)
{
    EXPECT_EQ(Vell::TimelineFrameStart(0), 0);
    EXPECT_EQ(Vell::TimelineFrameStart(3), 150);
    EXPECT_EQ(Vell::TimelineFrameStart(-2), -100);
    EXPECT_EQ(Vell::TimelineFrameStart(100'000'000), 5'000'000'000);
    // 1234 ms falls in frame 24, which starts at 24 * 50 = 1200, so the round trip drops the 34 ms
    // into the frame.
    EXPECT_EQ(Vell::TimelineFrameStart(Vell::TimelineFrame(1234)), 1200);
}

TEST(TimelineFrames, FractionalFramesAreSinglePrecision)
{
    EXPECT_EQ(Vell::TimelineFrameAt(1000), 20.0f);
    EXPECT_EQ(Vell::TimelineFrameAt(50), 1.0f);
    // The expected value is whatever float 1500.0f * 0.001f rounds to. That is slightly above 1.5,
    // so an exact comparison with 1.5f would fail.
    EXPECT_EQ(Vell::TimelineFrameAt(75), 1500.0f * 0.001f);
    EXPECT_GT(Vell::TimelineFrameAt(75), 1.5f);
    EXPECT_FLOAT_EQ(Vell::TimelineFrameAt(200'000'000), 4'000'000.0f);
}

} // namespace
