// Vell::Detail::ThreadList: the engine's threads by thread id, for at most 64 threads at once.
//
// A process-wide list (Get) holds every thread object whose thread exists; threads that the
// engine did not create are not in it. Changes and look-ups take the list's spin lock; ForEach
// does not, so that the slot manager can walk the threads under its own lock (the lock order of
// the engine forbids taking the list's lock there).
#pragma once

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

    // Visits every registered thread in entry order without taking the list's lock: the caller
    // must keep the list from changing meanwhile.
    template <typename Visitor>
    void ForEach(Visitor&& visit) const
    {
        for (const Entry& entry : m_entries)
            if (entry.thread)
                visit(entry.threadId, entry.thread);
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
