// What the Windows recursive locks (Vell::Win32::CriticalSection, Vell::Win32::FastMutex) share.
#pragma once

#include "ThreadSync.h"

#include <Win32Kernel.h>

namespace Vell::Win32 {

// For a lock's destructor, which must not pull the lock away from under a holder: held by another
// thread, it waits until that thread gives it back; held by the caller, it is given back fully.
inline void ReleaseBeforeDestruction(Vell::Detail::ThreadSync& lock)
{
    const std::uint32_t owner = lock.GetOwner();
    if (owner != 0 && owner != ::GetCurrentThreadId()) {
        lock.Lock();
        lock.Unlock();
    } else if (owner != 0) {
        while (lock.Unlock()) {
        }
    }
}

} // namespace Vell::Win32
