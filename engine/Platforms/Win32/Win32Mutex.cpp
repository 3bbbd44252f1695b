/*
 * The recursive lock declared beside it. Swapping m_word from 0 to 1 claims it, and the owner's
 * thread id and a depth count record the holder. Only Unlock bringing the count to zero frees the
 * word.
 */
#include "Win32Mutex.h"

#include "Diagnostics.h"
#include "Win32ThreadSync.h"

namespace Vell::Win32 {

FastMutex::~FastMutex()
{
    ReleaseBeforeDestruction(*this);
}

void FastMutex::TakeOwnership()
{
    m_owner.store(::GetCurrentThreadId(), std::memory_order_relaxed);
    ++m_count;
}

void FastMutex::Lock()
{
    if (TrySwap()) {
        TakeOwnership();
        return;
    }
    if (GetOwner() == ::GetCurrentThreadId()) {
        ++m_count;
        return;
    }
    ::YieldProcessor();
    if (!TrySwap()) {
        ::Sleep(0);
        while (!TrySwap())
            ::Sleep(1);
    }
    TakeOwnership();
}

bool FastMutex::TryLock()
{
    if (TrySwap()) {
        TakeOwnership();
        return true;
    }
    if (GetOwner() != ::GetCurrentThreadId())
        return false;
    ++m_count;
    return true;
}

bool FastMutex::Unlock()
{
    if (GetOwner() != ::GetCurrentThreadId())
        Panic(".\\Platforms\\Win32\\Win32Mutex", 205, "Mutex is not owned by this thread");
    if (--m_count != 0)
        return true;
    // The owner is cleared before the word: done after, it could erase the id of a thread that had
    // just taken the lock.
    m_owner.store(0, std::memory_order_relaxed);
    ::InterlockedExchange(&m_word, 0);
    return false;
}

} // namespace Vell::Win32
