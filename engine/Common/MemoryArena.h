// Vell::MemoryArena: one reserved address range out of which the memory manager carves its
// heaps. Heaps are placed best-fit into the free regions and never removed; the arena is
// reserved once and never grows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vell {

struct MemoryHeap;

struct MemoryRegion {
    char* start;  // null ends the list
    std::size_t size;
};

class MemoryArena {
public:
    static constexpr int kHeapCapacity = 16;
    static constexpr int kRegionCapacity = 18;
    // The smallest heap; room under it counts as none.
    static constexpr std::size_t kMinHeapSize = 0x10000;

    // Forgets everything: no range, no heaps, no regions.
    void Clear();
    // Takes over a reserved range: its one free region is the whole range.
    void Assign(char* base, std::size_t size);

    // Heaps that can still be placed: the capacity less the heaps already placed.
    int GetFreeHeapSlots() const;
    // The largest free region rounded down to 4096, or 0 when it is under kMinHeapSize.
    std::size_t GetRoom() const;

    // Places a heap of the given size (a multiple of 4096): best fit over the free regions,
    // entered into the address-ordered heap list, its header pages committed and zeroed, its
    // size and self-reference set. Panics (after releasing the memory lock) when no region fits
    // or the header cannot be committed; callers check the slots and the room first.
    MemoryHeap* PlaceHeap(std::size_t size);

    char* GetBase() const { return m_base; }
    char* GetEnd() const { return m_end; }
    int GetHeapCount() const { return m_heapCount; }
    MemoryHeap* GetHeap(int index) const { return m_heaps[index]; }
    int GetRegionCount() const;
    const MemoryRegion& GetRegion(int index) const { return m_regions[index]; }

private:
    char* m_base = nullptr;
    char* m_end = nullptr;
    int m_heapCount = 0;
    MemoryHeap* m_heaps[kHeapCapacity] = {};
    MemoryRegion m_regions[kRegionCapacity] = {};
};

} // namespace Vell
