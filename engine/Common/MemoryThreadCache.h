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
//   served from a class is the block the heap itself cuts for that request, its data aligned to
//   16 bytes; only such blocks are cached.
// - A free is only noted at first: the block's header is read, and the block sorted into its
//   list, a few frees later (at most kPending blocks per thread wait so). Until then the block
//   counts as used in the figures, but no leak report lists it. A thread's own size queries and
//   reports sort its waiting blocks first.
// - A thread's blocks go back to their heap when the thread ends, and those of the thread that
//   runs the exit handlers before the final leak report (FlushAndCloseCallingThread). A closed
//   thread caches nothing more.
// - Freeing a block twice while it is cached is the heap error "Heap handle is wrong or heap is
//   corrupted", as freeing a block the heap holds free already is.
//
// Blocks cached by a thread are counted per heap (GetCached), so that reports and the
// allocated-size query leave them out of what the program holds.
#pragma once

#include "MemoryHeap.h"

#include <cstddef>
#include <cstdint>

namespace Vell {

class MemoryThreadCache {
public:
    static constexpr std::uint32_t kGranule = 16;
    static constexpr int kClassCount = 17;
    static constexpr std::size_t kLargestRequest = kGranule * kClassCount - MemoryHeap::kBlockHeaderSize;
    // Frees wait in a ring of this many before their block is read: the header of a block the
    // program frees is seldom in the processor's cache, and reading it at once would stall every
    // free for a memory load.
    static constexpr std::uint32_t kPending = 8;

    // A block of at least size bytes (1 to kLargestRequest) with 16-byte aligned data, from the
    // calling thread's cache for the current heap, refilled from that heap when empty; null when
    // the caller must take the heap's own path (a closed thread, a heap out of room).
    static void* Allocate(std::size_t size, MemoryHeap* current);
    // The same without refilling: null also when the class has no block cached.
    static void* AllocateCached(std::size_t size, MemoryHeap* current);
    // True when the calling thread took the block; false when the caller must free it in its heap
    // (a block of another heap, or no block of a heap at all).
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
    // Under the memory lock, of a used block of 16 bytes or more: true when the program has freed
    // it and a thread holds it, cached or waiting to be sorted. A block whose data happens to hold
    // its own cached mark is taken for a cached one (the leak report would miss it).
    static bool IsCached(const void* pointer);

    enum class Status : std::uint8_t { Unregistered, Open, Closed };

    // One thread's cache. Only its thread changes the lists; `heap`, `counts`, `pending` and
    // `settling` are also read by reports on other threads under the memory lock, so they are
    // written with atomic stores. The registry links change under the memory lock only.
    struct State {
        MemoryHeap* heap;
        void* heads[kClassCount + 1];
        std::uint32_t counts[kClassCount + 1];
        void* pending[kPending]; // a ring, null where empty
        // The block being sorted, from leaving its slot until it is marked cached or back in its
        // heap; null otherwise. With release stores, so that a report that finds a block neither
        // in its slot nor here finds its mark.
        void* settling;
        std::uint32_t pendingNext;
        Status status;
        State* next;
        State* prev;
    };

private:
    // Written, mixed with the block's address, into a cached block's second data word: it tells
    // the leak report that the block is cached and catches a second free; cleared whenever the
    // block leaves the cache.
    static constexpr std::uint32_t kCachedMark = 0x6B63614Cu;
    // The most blocks a class keeps; past that, half of them go back to the heap.
    static constexpr std::uint32_t kMostPerClass = 64;

    static std::uint32_t& Word(void* address) { return *static_cast<std::uint32_t*>(address); }
    static char* BlockOf(void* pointer) { return static_cast<char*>(pointer) - MemoryHeap::kBlockHeaderSize; }
    // A cached block's two data words (the smallest block has 8 bytes of data): the next cached
    // block as its offset from the heap's header (0 ends the list), and the cached mark.
    static std::uint32_t& LinkOf(void* pointer) { return static_cast<std::uint32_t*>(pointer)[0]; }
    static std::uint32_t& MarkOf(void* pointer) { return static_cast<std::uint32_t*>(pointer)[1]; }
    static std::uint32_t MarkFor(const void* pointer)
    {
        return kCachedMark ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
    }
    static void SetCount(State& state, int k, std::uint32_t count)
    {
        __atomic_store_n(&state.counts[k], count, __ATOMIC_RELAXED);
    }

    // Sorts the block in `settling` and empties `settling`.
    static void Settle(State& state, void* pointer);
    static void SetSettling(State& state, void* pointer)
    {
        __atomic_store_n(&state.settling, pointer, __ATOMIC_RELEASE);
    }

    [[gnu::noinline]] static void* AllocateSlow(State& state, std::size_t size, MemoryHeap* current);
    [[gnu::noinline]] static bool FreeSlow(State& state, void* pointer);
    [[gnu::noinline]] static void SettleSlow(State& state, void* pointer);
    // Returns the pointer.
    [[gnu::noinline, gnu::returns_nonnull]] static void* Retag(void* pointer, const MemoryHeap* heap);
    static void* Refill(State& state, int k);
    static void ReleaseBlocks(State& state, int k, std::uint32_t n);
    static void SettlePending(State& state);
    static void ReleaseAll(State& state);
    static bool Open(State& state);
    static void Close(State& state);
    static bool Rebind(State& state, MemoryHeap* heap);
    static void OnThreadExit(void* state);
    static void CreateExitKey();

    // Constant-initialised and trivially destructible: usable from a thread's first allocation to
    // its last, also after the thread's C++ thread-local objects are gone.
    static constinit thread_local State s_state;
    // Every open cache, for the reports.
    static State* s_states;
};

inline void* MemoryThreadCache::AllocateCached(std::size_t size, MemoryHeap* current)
{
    State& state = s_state;
    const int k = static_cast<int>((size + MemoryHeap::kBlockHeaderSize + kGranule - 1) / kGranule);
    void* p = state.heads[k];
    if (state.heap != current || !p)
        return nullptr;
    state.heads[k] = LinkOf(p) ? reinterpret_cast<char*>(current) + LinkOf(p) : nullptr;
    SetCount(state, k, state.counts[k] - 1);
    __atomic_store_n(&MarkOf(p), 0u, __ATOMIC_RELAXED);
    // The heap may set the header's bit 31 under the lock at any time: a change of the tag (seldom
    // needed) is made under the lock too.
    if ((__atomic_load_n(&Word(BlockOf(p)), __ATOMIC_RELAXED) & MemoryHeap::kUntrackedTag) != current->blockTag)
        return Retag(p, current);
    return p;
}

inline void* MemoryThreadCache::Allocate(std::size_t size, MemoryHeap* current)
{
    if (void* p = AllocateCached(size, current))
        return p;
    return AllocateSlow(s_state, size, current);
}

inline bool MemoryThreadCache::Free(void* pointer)
{
    State& state = s_state;
    const MemoryHeap* heap = state.heap;
    const auto p = reinterpret_cast<std::uintptr_t>(pointer);
    if (!heap || p - reinterpret_cast<std::uintptr_t>(heap) >= heap->heapSize || (p & (kGranule - 1)) != 0)
        return FreeSlow(state, pointer);
    __builtin_prefetch(BlockOf(pointer), 1);
    const std::uint32_t at = state.pendingNext;
    void* settled = state.pending[at];
    // The slot is refilled before its block is sorted, so that a fatal error while sorting it
    // does not sort it again; meanwhile reports find the block in `settling`.
    if (settled)
        SetSettling(state, settled);
    __atomic_store_n(&state.pending[at], pointer, __ATOMIC_RELEASE);
    state.pendingNext = (at + 1) & (kPending - 1);
    if (settled)
        Settle(state, settled);
    return true;
}

// A block freed a few frees ago, now likely in the processor's cache: into its class list.
inline void MemoryThreadCache::Settle(State& state, void* pointer)
{
    char* block = BlockOf(pointer);
    // Bit 31 may change under the lock meanwhile (the block before this one freed).
    const std::uint32_t first = __atomic_load_n(&Word(block), __ATOMIC_RELAXED);
    const std::uint32_t size = first & MemoryHeap::kSizeMask;
    const int k = static_cast<int>(size / kGranule);
    MemoryHeap* heap = state.heap;
    const bool cacheable = reinterpret_cast<MemoryHeap*>(block - Word(block + 4)) == heap &&
                           (first & (MemoryHeap::kUsedBit | (kGranule - 1))) == MemoryHeap::kUsedBit &&
                           size - kGranule < kGranule * kClassCount;
    if (!cacheable || MarkOf(pointer) == MarkFor(pointer) || state.counts[k] >= kMostPerClass) {
        SettleSlow(state, pointer);
        return;
    }
    void* head = state.heads[k];
    LinkOf(pointer) = head ? static_cast<std::uint32_t>(static_cast<char*>(head) - reinterpret_cast<char*>(heap)) : 0;
    __atomic_store_n(&MarkOf(pointer), MarkFor(pointer), __ATOMIC_RELAXED);
    state.heads[k] = pointer;
    SetCount(state, k, state.counts[k] + 1);
    SetSettling(state, nullptr);
}

} // namespace Vell
