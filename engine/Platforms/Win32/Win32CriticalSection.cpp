/*
 * Wraps a Windows CRITICAL_SECTION and keeps beside it the owning thread's id and a recursion
 * count, so Unlock can refuse a thread that never entered. Lock and TryLock record the owner and
 * count only after entering; Unlock checks them, lowers the count and clears the owner at zero
 * before leaving.
 */
#include "Win32CriticalSection.h"

#include "Diagnostics.h"
#include "Win32ThreadSync.h"

namespace Vell::Win32 {

CriticalSection::CriticalSection()
{
    ::InitializeCriticalSection(&m_section);
}

CriticalSection::~CriticalSection()
{
    // Runs before the section is deleted; nothing may hold it once DeleteCriticalSection runs.
    ReleaseBeforeDestruction(*this);
    ::DeleteCriticalSection(&m_section);
}

void CriticalSection::Lock()
{
    ::EnterCriticalSection(&m_section);
    // Written only while holding the section, so the owner and count change under the lock itself.
    m_owner.store(::GetCurrentThreadId(), std::memory_order_relaxed);
    ++m_count;
}

bool CriticalSection::TryLock()
{
    if (!::TryEnterCriticalSection(&m_section))
        return false;
    m_owner.store(::GetCurrentThreadId(), std::memory_order_relaxed);
    ++m_count;
    return true;
}

bool CriticalSection::Unlock()
{
    // A thread that never entered, or has already left fully, is a panic.
    if (GetOwner() != ::GetCurrentThreadId())
        Panic(".\\Platforms\\Win32\\Win32CriticalSection", 73, "This thread has not entered into critical section");
    // Read before leaving: once left, another thread may own the section and the count.
    bool stillHeld = --m_count != 0;
    if (!stillHeld)
        m_owner.store(0, std::memory_order_relaxed);
    ::LeaveCriticalSection(&m_section);
    // True while recursive entries remain: two Locks then Unlock gives true, and a second Unlock
    // gives false.
    return stillHeld;
}

} // namespace Vell::Win32
