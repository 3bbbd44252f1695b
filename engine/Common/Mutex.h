// Vell::Mutex: a recursive lock on one word taken by compare-and-swap; a waiter spins briefly
// and then sleeps in 1 ms steps. For short sections that are rarely contended. The Windows
// implementation is Vell::Win32::FastMutex.
#pragma once

#include "ThreadSync.h"

namespace Vell {

class Mutex : public Detail::ThreadSync {
protected:
    Mutex() = default;
};

} // namespace Vell
