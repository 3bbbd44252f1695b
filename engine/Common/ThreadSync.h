// The engine's recursive locks and the scoped lock that holds one for a block.
//
// Vell::Detail::ThreadSync is the base of every recursive lock: it records the owning thread's id
// (0 when free) and how often the owner has taken it. Lock order across the engine: a thread
// object's own lock before the slot manager's and the thread list's spin locks, never after them;
// the slot manager's before the thread list's.
#pragma once

#include <atomic>
#include <cstdint>

namespace Vell {

namespace Detail {

class ThreadSync {
public:
    virtual ~ThreadSync() = default;

    // Blocks until the calling thread holds the lock; an owner takes it again.
    virtual void Lock() = 0;
    // Takes the lock when that needs no waiting; true when the caller holds it afterwards.
    virtual bool TryLock() = 0;
    // Gives back one level. Fatal when the caller is not the owner. Returns true while the caller
    // still holds the lock (it took it more often than it gave it back).
    virtual bool Unlock() = 0;

    // The owner's thread id, 0 when free. Another thread's answer may be stale at once.
    std::uint32_t GetOwner() const { return m_owner.load(std::memory_order_relaxed); }
    int GetRecursionCount() const { return m_count; }

    ThreadSync(const ThreadSync&) = delete;
    ThreadSync& operator=(const ThreadSync&) = delete;

protected:
    ThreadSync() = default;

    // Written only by the holder; read by anyone to tell "mine" from "someone else's".
    std::atomic<std::uint32_t> m_owner{0};
    int m_count = 0;
};

} // namespace Detail

// Holds a lock from its construction to the end of the enclosing block. A null lock is fatal.
class ScopedLock {
public:
    explicit ScopedLock(Detail::ThreadSync* sync);
    explicit ScopedLock(Detail::ThreadSync& sync) : ScopedLock(&sync) {}
    ~ScopedLock() { m_sync->Unlock(); }

    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Detail::ThreadSync* m_sync;
};

} // namespace Vell
