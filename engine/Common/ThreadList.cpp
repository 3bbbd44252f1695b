/*
 * Keeps the engine's thread objects in a fixed array of 64 entries, chained into 32 hash buckets
 * by thread id, with every access under one spin lock. AddToList takes the first free entry (null
 * thread) and pushes it onto its bucket's chain. DeleteFromList unlinks the entry and clears it
 * for reuse. Find walks a single chain. Each fatal case releases the lock before it panics.
 */
#include "ThreadList.h"

#include "Diagnostics.h"
#include "SpinLock.h"

#include <cstdlib>

namespace Vell::Detail {

namespace {
constexpr const char* kFile = ".\\Common\\ThreadList";
}

ThreadList& ThreadList::Get()
{
    // Only the first use checks the flag: from then on the list's address is kept, so threads
    // that end during the exit handlers still find it.
    static ThreadList* const s_list = [] {
        // A first use after MarkDestroyed has run is fatal.
        if (s_destroyed)
            AssertFailed(kFile, 83, "Trying to access ThreadList singleton but it was already destructed");
        static ThreadList list;
        // Registered after the list's construction has finished, so MarkDestroyed runs before the
        // list's destructor.
        std::atexit(&MarkDestroyed);
        return &list;
    }();
    return *s_list;
}

void ThreadList::MarkDestroyed()
{
    s_destroyed = true;
}

ThreadList::ThreadList() : m_count(0), m_entries{}, m_buckets{}, m_lock(0)
{
}

int ThreadList::BucketOf(std::uint32_t threadId)
{
    // Example: id 0x1234 gives (0x48D ^ 0x1) & 0x3FF = 140; then (140 >> 5) ^ (140 & 31) = 4 ^ 12
    // = 8. Two 5-bit halves keep the result within 0 to 31.
    std::uint32_t h = ((threadId >> 2) ^ (threadId >> 12)) & 0x3FF;
    return static_cast<int>((h >> 5) ^ (h & 31));
}

void ThreadList::AddToList(std::uint32_t threadId, Thread* thread)
{
    AcquireSpinLock(m_lock);
    Entry** bucket = &m_buckets[BucketOf(threadId)];
    // An id always maps to the same bucket, so checking one chain is enough to find a duplicate.
    for (Entry* entry = *bucket; entry; entry = entry->next) {
        if (entry->threadId == threadId) {
            ReleaseSpinLock(m_lock);
            Panic(kFile, 57, "Vell::Detail::ThreadList.AddToList(): threadId is duplicated");
        }
    }
    if (m_count >= kCapacity) {
        ReleaseSpinLock(m_lock);
        Panic(kFile, 60, "Vell::Detail::ThreadList.AddToList(): too many threads in list");
    }
    // The count check above guarantees that a free entry exists, so this scan stops inside the
    // array.
    Entry* free = m_entries;
    while (free->thread)
        ++free;
    free->threadId = threadId;
    free->thread = thread;
    free->next = *bucket;
    *bucket = free;
    ++m_count;
    ReleaseSpinLock(m_lock);
}

void ThreadList::DeleteFromList(std::uint32_t threadId)
{
    AcquireSpinLock(m_lock);
    for (Entry** link = &m_buckets[BucketOf(threadId)]; *link; link = &(*link)->next) {
        Entry* entry = *link;
        if (entry->threadId != threadId)
            continue;
        *link = entry->next;
        *entry = Entry{};
        --m_count;
        ReleaseSpinLock(m_lock);
        return;
    }
    ReleaseSpinLock(m_lock);
    Panic(kFile, 96, "Vell::Detail::ThreadList.DeleteFromList(): threadId not found");
}

int ThreadList::GetCount()
{
    AcquireSpinLock(m_lock);
    const int count = m_count;
    ReleaseSpinLock(m_lock);
    return count;
}

Thread* ThreadList::Find(std::uint32_t threadId)
{
    AcquireSpinLock(m_lock);
    Thread* found = nullptr;
    for (Entry* entry = m_buckets[BucketOf(threadId)]; entry; entry = entry->next) {
        if (entry->threadId == threadId) {
            found = entry->thread;
            break;
        }
    }
    ReleaseSpinLock(m_lock);
    return found;
}

} // namespace Vell::Detail
