#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The generator the streams are defined by, to check them against.
struct ReferenceStream {
    std::uint32_t state = 0;
    std::uint32_t Next()
    {
        state = state * 214013u + 2531011u;
        return state;
    }
};

int Mismatch(const char* what)
{
    std::fprintf(stderr, "mismatch: %s\n", what);
    return 1;
}

// Runs in a fresh process, where every stream is still at its start.
int CheckFreshStreams()
{
    if (Vell::Random(0) != static_cast<float>(38 * (1.0 / 65535.0)))
        return Mismatch("first Random(0)");

    // Channel 8 is channel 0; 9 is 1; RandomInt advances the state whatever n is.
    ReferenceStream zero;
    zero.Next();
    std::uint32_t r = zero.Next() >> 16;
    if (Vell::RandomInt(10, 8) != static_cast<int>((r * 10) >> 16))
        return Mismatch("RandomInt(10, 8)");
    zero.Next();
    if (Vell::RandomInt(0) != 0 || Vell::RandomInt(-3) != 0)
        return Mismatch("RandomInt of n <= 0");
    zero.Next();
    r = zero.Next() >> 16;
    if (Vell::Random(0) != static_cast<float>(r * (1.0 / 65535.0)))
        return Mismatch("Random(0) after RandomInt(0) and RandomInt(-3)");

    // The other channels are untouched by all that.
    ReferenceStream one;
    if (Vell::Random(9) != static_cast<float>((one.Next() >> 16) * (1.0 / 65535.0)))
        return Mismatch("first Random(9)");
    ReferenceStream seven;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t expected = ((seven.Next() >> 16) * 65534u) >> 16;
        if (Vell::RandomInt(65534, 7) != static_cast<int>(expected))
            return Mismatch("RandomInt(65534, 7) sequence");
    }
    return 0;
}

using RandomDeathTest = testing::Test;

TEST_F(RandomDeathTest, FreshStreamsFollowTheirGenerator)
{
    EXPECT_EXIT(std::_Exit(CheckFreshStreams()), testing::ExitedWithCode(0), "");
}

TEST(Random, StaysWithinZeroAndOne)
{
    for (int i = 0; i < 2000; ++i) {
        float value = Vell::Random(3);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

TEST(RandomInt, StaysBelowNForEveryN)
{
    // Ranges of 65535 and more are scaled from the whole state, so they reach past 65535.
    for (int n : {1, 2, 10, 1000, 65534, 65535, 65536, 1000000, 2147483647}) {
        int largest = 0;
        for (int i = 0; i < 3000; ++i) {
            int value = Vell::RandomInt(n, 5);
            ASSERT_GE(value, 0) << n;
            ASSERT_LT(value, n) << n;
            largest = std::max(largest, value);
        }
        EXPECT_GE(largest, n - 1 - n / 100) << n; // the top of the range is reached
    }
}

} // namespace
