// Vell::MemoryThreadCache: the memory manager's per-thread front for small blocks.
//
// Each thread keeps, per size class, a short list of blocks it freed and serves requests of that
// class from them without taking the memory lock. Refills and flushes move blocks between a list
// and the heap in batches under one acquisition of the lock.
//
// Contracts:
// - A cached block stays a used block of its heap, its header untouched: the heap's check passes
//   at every moment. Its data holds a link and a mark that tells the leak report to leave it out.
//   When it is handed out again it carries its heap's block tag, as a block fresh from the heap
//   would.
// - A thread caches the blocks of one heap at a time (the current heap); a block of another heap
//   goes straight back to its heap, and a cache is emptied before it serves a different heap. A
//   heap's blocks are never served to another heap.
// - Classes are block sizes of 16 x k bytes (k = 1..17: requests of up to 264 bytes). A block
//   served from a class is the block the heap itself would cut for that request, data aligned to
//   16 bytes. Only blocks whose data is 16-byte aligned are cached.
// - A thread's blocks go back to their heap when the thread ends, and those of the thread that
//   runs the exit handlers before the final leak report (FlushAndCloseCallingThread). A closed
//   thread caches nothing more.
// - Freeing a block twice while it is cached is the heap error "Heap handle is wrong or heap is
//   corrupted", as freeing a block the heap holds free already is.
//
// A free is only noted at first: the block's header is read, and the block sorted into its list,
// a few frees later (at most 8 blocks per thread wait so; flushing a thread sorts them at once).
// Until then the block counts as used in the figures, but no leak report lists it.
//
// Blocks cached by a thread are counted per heap (GetCached), so that reports and the
// allocated-size query can leave them out of what the program holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vell {

struct MemoryHeap;

class MemoryThreadCache {
public:
    static constexpr std::size_t kLargestRequest = 264;
    static constexpr int kClassCount = 17;

    // A block of at least size bytes (1 to kLargestRequest) with 16-byte aligned data, from the
    // calling thread's cache for the current heap, refilled from that heap when empty; null when
    // the caller must take the heap's own path (a closed thread, a heap out of room).
    static void* Allocate(std::size_t size, MemoryHeap* current);
    // True when the block is now cached by the calling thread; false when the caller must free it
    // in its heap.
    static bool Free(void* pointer);

    // Gives the calling thread's blocks back to their heap and stops its caching.
    static void FlushAndCloseCallingThread();
    // Gives the calling thread's blocks back to their heap; it goes on caching.
    static void FlushCallingThread();
    // Sorts the calling thread's waiting frees into its cache, so that its own queries and
    // reports see what it freed; not under the memory lock.
    static void SettleCallingThread();

    struct Totals {
        std::uint32_t blocks = 0;
        std::size_t usableBytes = 0;
    };
    // Under the memory lock: the blocks of a heap that threads hold cached.
    static Totals GetCached(const MemoryHeap* heap);
    // Under the memory lock, of a used block: true when the program has freed it and a thread
    // holds it, cached or waiting to be sorted into its cache. A block whose data happens to
    // hold its own cached mark is taken for a cached one (the leak report would miss it).
    static bool IsCached(const void* pointer);
};

} // namespace Vell
