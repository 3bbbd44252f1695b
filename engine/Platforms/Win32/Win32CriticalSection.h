// Vell::Win32::CriticalSection: the recursive critical section of Windows with the engine's
// owner check (giving back a section one has not entered is fatal).
#pragma once

#include "CriticalSection.h"

#include <Win32Kernel.h>

namespace Vell::Win32 {

class CriticalSection : public Vell::CriticalSection {
public:
    CriticalSection();
    // Held by another thread: waits until that thread gives it back. Held by the caller: given
    // back fully first.
    ~CriticalSection() override;

    void Lock() override;
    bool TryLock() override;
    bool Unlock() override;

private:
    CRITICAL_SECTION m_section;
};

} // namespace Vell::Win32
