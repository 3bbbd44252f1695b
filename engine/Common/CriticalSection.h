// Vell::CriticalSection: a recursive lock that waits in the system while it is held elsewhere.
// For sections that may last (file operations, bundle look-ups). The Windows implementation is
// Vell::Win32::CriticalSection.
#pragma once

#include "ThreadSync.h"

namespace Vell {

class CriticalSection : public Detail::ThreadSync {
protected:
    CriticalSection() = default;
};

} // namespace Vell
