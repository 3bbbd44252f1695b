// Vell::MemoryLockScope: holds the memory manager's lock for a block of code.
//
// The heap's failure paths release the lock themselves before they report (a failure under a
// read guard then comes back as an exception), so a scope left by an exception that began
// inside it does not release the lock again: by then another thread may hold it.
#pragma once

#include "MemoryManager.h"

#include <exception>

namespace Vell {

class MemoryLockScope {
public:
    MemoryLockScope() : m_exceptions(std::uncaught_exceptions()) { MemoryManager::AcquireLock(); }
    ~MemoryLockScope()
    {
        if (std::uncaught_exceptions() <= m_exceptions)
            MemoryManager::ReleaseLock();
    }
    MemoryLockScope(const MemoryLockScope&) = delete;
    MemoryLockScope& operator=(const MemoryLockScope&) = delete;

private:
    int m_exceptions;
};

} // namespace Vell
