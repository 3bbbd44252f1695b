/*
 * Checks that the performance counter and frequency pass through an injected kernel counter source
 * exactly.
 */
#include "PerformanceCounter.h"

#include <Win32Kernel.h>

#include <gtest/gtest.h>

namespace {

TEST(PerformanceCounter, ReadsThePlatformCounter)
{
    KernelSetPerformanceCounterSource([]() -> LONGLONG { return 123456789012LL; }, []() -> LONGLONG { return 3000; });
    EXPECT_EQ(Vell::GetPerformanceCounter(), 123456789012LL);
    EXPECT_EQ(Vell::GetPerformanceFrequency(), 3000);
    KernelSetPerformanceCounterSource(nullptr, nullptr);

    // With the source cleared, readings must still rise and the frequency be positive.
    std::int64_t first = Vell::GetPerformanceCounter();
    EXPECT_GE(Vell::GetPerformanceCounter(), first);
    EXPECT_GT(Vell::GetPerformanceFrequency(), 0);
}

} // namespace
