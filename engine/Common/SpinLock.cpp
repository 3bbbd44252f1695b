/*
 * Takes the one-byte lock by swapping 0 for 1 with acquire order. It retries after a processor
 * pause, then after Sleep(0), then repeatedly with Sleep(1).
 */
#include "SpinLock.h"

#include <Win32Kernel.h>

namespace Vell {

namespace {
bool TryTake(volatile std::uint8_t& lock)
{
    std::uint8_t expected = 0;
    return __atomic_compare_exchange_n(&lock, &expected, std::uint8_t(1), false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED);
}
} // namespace

void AcquireSpinLock(volatile std::uint8_t& lock)
{
    if (TryTake(lock))
        return;
    YieldProcessor();
    if (TryTake(lock))
        return;
    ::Sleep(0);
    while (!TryTake(lock))
        ::Sleep(1);
}

} // namespace Vell
