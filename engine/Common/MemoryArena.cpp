/*
 * Carves memory heaps out of one address span. Free space is a packed array of regions ended by
 * the first null start, and placed heaps are kept sorted by address. PlaceHeap takes the
 * best-fitting region, cuts the heap from its front and commits only the heap header.
 */
#include "MemoryArena.h"

#include "Diagnostics.h"
#include "MemoryHeap.h"
#include "MemoryManager.h"
#include "Win32MemorySystem.h"

#include <cstring>

namespace Vell {

// Resets every member to the values of a default-constructed arena.
void MemoryArena::Clear()
{
    *this = MemoryArena();
}

void MemoryArena::Assign(char* base, std::size_t size)
{
    Clear();
    m_base = base;
    m_end = base + size;
    // The whole span starts as one free region.
    m_regions[0] = {base, size};
}

int MemoryArena::GetRegionCount() const
{
    int count = 0;
    // Regions are packed from index 0, so the first null start ends the list.
    while (count < kRegionCapacity && m_regions[count].start)
        ++count;
    return count;
}

int MemoryArena::GetFreeHeapSlots() const
{
    return kHeapCapacity - m_heapCount;
}

std::size_t MemoryArena::GetRoom() const
{
    std::size_t largest = 0;
    for (int i = 0; i < GetRegionCount(); ++i)
        if (m_regions[i].size > largest)
            largest = m_regions[i].size;
    if (largest < kMinHeapSize)
        return 0;
    // Rounds down to a multiple of 4096 bytes: a largest region of 10000 bytes gives 8192, if it
    // reaches kMinHeapSize.
    return largest & ~std::size_t(4095);
}

MemoryHeap* MemoryArena::PlaceHeap(std::size_t size)
{
    int regionCount = GetRegionCount();
    int best = -1;
    // Best fit picks the smallest region that holds size, and among equal sizes the lower index
    // wins. Example: with regions of 64 KB and 32 KB, a 16 KB request picks the 32 KB one, which
    // keeps 16 KB after the heap.
    for (int i = 0; i < regionCount; ++i)
        if (m_regions[i].size >= size && (best < 0 || m_regions[i].size < m_regions[best].size))
            best = i;
    if (best < 0 || m_heapCount >= kHeapCapacity) {
        // The memory manager's lock is released before panicking.
        MemoryManager::ReleaseLock();
        Panic(".\\Common\\MemoryArena", 67, "Failed to allocate memory heap");
    }

    char* start = m_regions[best].start;
    int at = 0;
    // Inserting by address keeps m_heaps sorted by start.
    while (at < m_heapCount && reinterpret_cast<char*>(m_heaps[at]) < start)
        ++at;
    for (int i = m_heapCount; i > at; --i)
        m_heaps[i] = m_heaps[i - 1];
    MemoryHeap* heap = reinterpret_cast<MemoryHeap*>(start);
    m_heaps[at] = heap;
    ++m_heapCount;

    // An exact fit removes the region and shifts the rest down to keep the array packed. Otherwise
    // the region shrinks from its front.
    if (m_regions[best].size == size) {
        for (int i = best; i + 1 < regionCount; ++i)
            m_regions[i] = m_regions[i + 1];
        m_regions[regionCount - 1] = {};
    } else {
        m_regions[best].start += size;
        m_regions[best].size -= size;
    }

    // Only the header's pages are committed here.
    if (!Win32::CommitMemory(start, MemoryHeap::HeaderSize())) {
        MemoryManager::ReleaseLock();
        Panic(".\\Common\\MemoryArena", 108, "Failed to commit system memory");
    }
    // The header is zeroed after the commit, then records its size and its own address.
    std::memset(static_cast<void*>(heap), 0, sizeof(MemoryHeap));
    heap->heapSize = static_cast<std::uint32_t>(size);
    heap->self = heap;
    return heap;
}

} // namespace Vell
