// Vell::Win32::FastMutex: a recursive lock on one word, taken by compare-and-swap. A waiter
// pauses once, yields once, then sleeps 1 ms between attempts; giving back a mutex one does
// not own is fatal.
#pragma once

#include "Mutex.h"

#include <Win32Kernel.h>

namespace Vell::Win32 {

class FastMutex : public Vell::Mutex {
public:
    FastMutex() = default;
    // Held by another thread: waits until that thread gives it back. Held by the caller: given
    // back fully first.
    ~FastMutex() override;

    void Lock() override;
    bool TryLock() override;
    bool Unlock() override;

private:
    bool TrySwap() { return ::InterlockedCompareExchange(&m_word, 1, 0) == 0; }
    void TakeOwnership();

    volatile LONG m_word = 0;
};

} // namespace Vell::Win32
