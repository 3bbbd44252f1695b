// Vell::Detail::ThreadList: the engine's threads by thread id, for at most 64 threads at once.
//
// A process-wide list (Get) holds every thread object whose thread exists; threads that the
// engine did not create are not in it. Every operation takes the list's spin lock. The slot
// manager walks the list with its own spin lock held: the slot manager's lock comes before the
// list's, never after it.
#pragma once

#include "SpinLock.h"

#include <cstdint>

namespace Vell {

class Thread;

namespace Detail {

class ThreadList {
public:
    static constexpr int kCapacity = 64;
    static constexpr int kBucketCount = 32;

    // The process-wide list, created on first use. Fatal when that first use comes after the
    // exit handler has marked the list destroyed.
    static ThreadList& Get();

    ThreadList();

    // Fatal for an id already in the list and for a 65th thread.
    void AddToList(std::uint32_t threadId, Thread* thread);
    // Fatal for an id that is not in the list.
    void DeleteFromList(std::uint32_t threadId);
    // The thread object registered for the id, or null.
    Thread* Find(std::uint32_t threadId);
    // Read under the list's lock.
    int GetCount();

    // Visits every registered thread in entry order under the list's lock, so a visited object
    // cannot leave the list, and therefore cannot be destroyed, during its visit. The visitor
    // must be brief and must not use the list.
    template <typename Visitor>
    void ForEach(Visitor&& visit)
    {
        AcquireSpinLock(m_lock);
        for (const Entry& entry : m_entries)
            if (entry.thread)
                visit(entry.threadId, entry.thread);
        ReleaseSpinLock(m_lock);
    }

    static int BucketOf(std::uint32_t threadId);

private:
    struct Entry {
        std::uint32_t threadId;
        Thread* thread; // null: the entry is free
        Entry* next;    // the next entry of the same bucket
    };

    static void MarkDestroyed();

    int m_count;
    Entry m_entries[kCapacity];
    Entry* m_buckets[kBucketCount];
    volatile std::uint8_t m_lock;

    static inline bool s_destroyed = false;
};

} // namespace Detail
} // namespace Vell
