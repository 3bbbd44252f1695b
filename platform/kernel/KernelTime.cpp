// The performance counter, the millisecond clock and the timer period.
#include "Win32Kernel.h"

#include <ctime>

namespace {

// Optional hooks installed by KernelSetPerformanceCounterSource. While they are null, the counter
// reads CLOCK_MONOTONIC in nanoseconds.
KernelCounterSource g_counter = nullptr;
KernelCounterSource g_frequency = nullptr;

LONGLONG MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<LONGLONG>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

void KernelSetPerformanceCounterSource(KernelCounterSource counter, KernelCounterSource frequency)
{
    g_counter = counter;
    g_frequency = frequency;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    // A hook, when set, replaces the clock. The frequency must come from the matching hook, or
    // counter divided by frequency no longer gives seconds.
    count->QuadPart = g_counter ? g_counter() : MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    // The fallback of 1e9 ticks per second matches the nanosecond fallback counter, so a count of
    // 2500000000 reads as 2.5 seconds.
    frequency->QuadPart = g_frequency ? g_frequency() : 1000000000LL;
    return TRUE;
}

DWORD timeGetTime()
{
    // Truncation to DWORD makes the value wrap every 2^32 milliseconds, about 49.7 days.
    return static_cast<DWORD>(MonotonicNanoseconds() / 1000000LL);
}

MMRESULT timeBeginPeriod(UINT period)
{
    // Only records success: any period of 1 or more is accepted, and 0 is refused.
    return period >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT period)
{
    return period >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
