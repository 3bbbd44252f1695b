/*
 * Keeps the registry of open file handles in 256 address-hashed buckets under one lock. The links
 * live inside each FileHandle, so the table allocates nothing.
 */
#include "FileHandleTable.h"

#include "ThreadSync.h"

namespace Vell {

int FileHandleTable::BucketOf(const FileHandle* handle)
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(handle);
    // Folds the address to 16 bits, ignoring its two low bits, then to 8: 0x12345678 gives 0x444C,
    // then 0x44 ^ 0x4C = 0x08, which is bucket 8.
    const std::uintptr_t h = ((address >> 16) ^ (address & ~static_cast<std::uintptr_t>(3))) & 0xFFFF;
    return static_cast<int>((h >> 8) ^ (h & 0xFF));
}

void FileHandleTable::Add(FileHandle* handle)
{
    ScopedLock lock(m_lock);
    // Pushes without searching, so the handle must not already be registered, or its bucket's
    // links break.
    FileHandle*& head = m_buckets[BucketOf(handle)];
    handle->previous = nullptr;
    handle->next = head;
    if (head)
        head->previous = handle;
    head = handle;
}

bool FileHandleTable::Remove(FileHandle* handle)
{
    ScopedLock lock(m_lock);
    FileHandle*& head = m_buckets[BucketOf(handle)];
    // The handle is found in its bucket before any links are touched, so an unregistered pointer
    // is never written through.
    for (FileHandle* entry = head; entry; entry = entry->next) {
        if (entry != handle)
            continue;
        if (entry->previous)
            entry->previous->next = entry->next;
        else
            head = entry->next;
        if (entry->next)
            entry->next->previous = entry->previous;
        // Cleared links leave the removed handle detached.
        entry->previous = nullptr;
        entry->next = nullptr;
        return true;
    }
    return false;
}

bool FileHandleTable::Contains(const FileHandle* handle)
{
    ScopedLock lock(m_lock);
    // Compared by address only: an unregistered pointer is never followed.
    for (const FileHandle* entry = m_buckets[BucketOf(handle)]; entry; entry = entry->next) {
        if (entry == handle)
            return true;
    }
    return false;
}

FileHandle* FileHandleTable::First()
{
    ScopedLock lock(m_lock);
    for (FileHandle* head : m_buckets) {
        if (head)
            return head;
    }
    return nullptr;
}

} // namespace Vell
