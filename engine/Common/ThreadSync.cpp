/*
 * Takes the given lock on construction; a null lock is fatal.
 */
#include "ThreadSync.h"

#include "Diagnostics.h"

namespace Vell {

ScopedLock::ScopedLock(Detail::ThreadSync* sync) : m_sync(sync)
{
    if (!m_sync)
        AssertFailed("Common/ThreadSync", 118);
    m_sync->Lock();
}

} // namespace Vell
