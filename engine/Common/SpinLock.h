// The one-byte spin lock of short sections (memory manager, log, thread list, slot manager).
// Taken by AcquireSpinLock, released by storing 0 (ReleaseSpinLock). Not recursive.
#pragma once

#include <cstdint>

namespace Vell {

void AcquireSpinLock(volatile std::uint8_t& lock);

inline void ReleaseSpinLock(volatile std::uint8_t& lock)
{
    __atomic_store_n(&lock, std::uint8_t(0), __ATOMIC_RELEASE);
}

} // namespace Vell
