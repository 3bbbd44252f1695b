#include "FrameTimer.h"

#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A counter that the test moves by hand; each read may also advance it by a step, which lets
// the frame limiter's spin come to an end.
struct FakeCounter {
    static inline LONGLONG now = 0;
    static inline LONGLONG frequency = 1000;
    static inline LONGLONG step = 0;
    static inline int reads = 0;
    static LONGLONG Read()
    {
        ++reads;
        LONGLONG value = now;
        now += step;
        return value;
    }
    static LONGLONG Frequency() { return frequency; }
};

class FrameTimerTest : public testing::Test {
protected:
    void SetUp() override { Use(1000); }
    void TearDown() override { KernelSetPerformanceCounterSource(nullptr, nullptr); }

    static void Use(LONGLONG frequency, LONGLONG start = 0)
    {
        FakeCounter::now = start;
        FakeCounter::frequency = frequency;
        FakeCounter::step = 0;
        FakeCounter::reads = 0;
        KernelSetPerformanceCounterSource(&FakeCounter::Read, &FakeCounter::Frequency);
    }

    // The results of GetElapsedMs called at each of the given counts.
    static std::vector<int> ElapsedAt(Vell::FrameTimer& timer, const std::vector<LONGLONG>& times)
    {
        std::vector<int> results;
        for (LONGLONG t : times) {
            FakeCounter::now = t;
            results.push_back(timer.GetElapsedMs());
        }
        return results;
    }
};

TEST_F(FrameTimerTest, FractionsOfMillisecondsAreCarriedOver)
{
    struct Case {
        LONGLONG frequency;
        std::vector<LONGLONG> times;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1000, {1, 2, 3}, {1, 1, 1}},
        {3000, {1, 2, 3}, {0, 0, 1}},
        {3000, {4, 8, 9}, {1, 1, 1}},
        {1000000, {16666, 33333, 50000}, {16, 17, 17}},
        // Frequencies that are not multiples of 1000 lose nothing and pay nothing twice.
        {1500, {1, 2, 3, 4, 5, 6}, {0, 1, 1, 0, 1, 1}},
        {500, {1, 2, 3}, {2, 2, 2}},
        {3579545, {59659, 119318, 178977}, {16, 17, 16}},
    };
    for (const Case& c : cases) {
        Use(c.frequency);
        Vell::FrameTimer timer;
        EXPECT_EQ(ElapsedAt(timer, c.times), c.expected) << c.frequency;
    }
}

TEST_F(FrameTimerTest, WholeMillisecondsAddUpToTheTimeThatPassed)
{
    for (LONGLONG frequency : {1000LL, 3000LL, 1500LL, 3579545LL, 10000000LL}) {
        Use(frequency, 12345);
        Vell::FrameTimer timer;
        long long total = 0;
        LONGLONG t = 12345;
        for (int i = 0; i < 1000; ++i) {
            t += frequency * (7 + i % 13) / 997; // uneven frames of about 10 ms
            FakeCounter::now = t;
            total += timer.GetElapsedMs();
        }
        EXPECT_EQ(total, (t - 12345) * 1000 / frequency) << frequency;
    }
}

TEST_F(FrameTimerTest, FramesAreCountedPerWholeSecond)
{
    Vell::FrameTimer timer;
    EXPECT_EQ(timer.GetFramesPerSecond(), -1);
    // The first measurement marks the start of the first second (t = 1).
    ElapsedAt(timer, {1, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
    EXPECT_EQ(timer.GetFramesPerSecond(), -1);
    // The frame in which the second rolls over is counted in neither second.
    ElapsedAt(timer, {1001});
    EXPECT_EQ(timer.GetFramesPerSecond(), 10);
    ElapsedAt(timer, {1500, 2000});
    EXPECT_EQ(timer.GetFramesPerSecond(), 10);
    // The mark moves by exactly one second, not to the frame that rolled it over.
    ElapsedAt(timer, {2001});
    EXPECT_EQ(timer.GetFramesPerSecond(), 2);
    // Reset forgets the counts.
    timer.Reset();
    EXPECT_EQ(timer.GetFramesPerSecond(), -1);
}

TEST_F(FrameTimerTest, TheLimiterSleepsWhileMoreThanItsMarginRemainsThenSpins)
{
    // Rate 100 at 1000 Hz: a 10-tick period; the margin is 1000 * 22 / 10000 = 2 ticks.
    Vell::FrameTimer timer; // last time 0
    FakeCounter::now = 1;
    EXPECT_FALSE(timer.WaitForNextFrame());
    FakeCounter::now = 7;
    EXPECT_FALSE(timer.WaitForNextFrame());

    FakeCounter::now = 8;
    FakeCounter::step = 1;
    FakeCounter::reads = 0;
    EXPECT_TRUE(timer.WaitForNextFrame());
    EXPECT_GT(FakeCounter::reads, 2); // it spun through the remaining two ticks
    FakeCounter::step = 0;
    FakeCounter::now = 25;
    // Measured up to the recorded frame start, not to now.
    EXPECT_EQ(timer.GetElapsedMs(), 10);
    EXPECT_EQ(timer.GetElapsedMs(), 15);

    // Late: the frame may start at once.
    FakeCounter::now = 60;
    EXPECT_TRUE(timer.WaitForNextFrame());
    EXPECT_EQ(timer.GetElapsedMs(), 35);
}

TEST_F(FrameTimerTest, RateSetsThePeriod)
{
    Vell::FrameTimer timer;
    EXPECT_EQ(timer.GetRate(), 100);
    timer.SetRate(50); // 20 ticks
    timer.SetRate(0);  // ignored
    EXPECT_EQ(timer.GetRate(), 50);
    FakeCounter::now = 17;
    EXPECT_FALSE(timer.WaitForNextFrame());
    FakeCounter::now = 18;
    FakeCounter::step = 1;
    EXPECT_TRUE(timer.WaitForNextFrame());
    FakeCounter::step = 0;
    EXPECT_EQ(timer.GetElapsedMs(), 20);
}

} // namespace
