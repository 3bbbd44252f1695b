#include "MemoryThreadCache.h"

#include "MemoryLockScope.h"
#include "MemoryManager.h"

#include <pthread.h>

namespace Vell {

namespace {

using u32 = std::uint32_t;

// Blocks a class takes from the heap at once. With at most 64 kept per class, a thread's cache
// holds at most about 300 KiB.
constexpr u32 kRefillBatch = 16;

pthread_key_t g_exitKey;
pthread_once_t g_exitKeyOnce = PTHREAD_ONCE_INIT;

} // namespace

constinit thread_local MemoryThreadCache::State MemoryThreadCache::s_state{};
MemoryThreadCache::State* MemoryThreadCache::s_states = nullptr;

// Under the lock: up to n blocks of the class leave the cache for their heap.
void MemoryThreadCache::ReleaseBlocks(State& state, int k, u32 n)
{
    u32 released = 0;
    void* p = state.heads[k];
    while (p && released < n) {
        void* next = LinkOf(p) ? reinterpret_cast<char*>(state.heap) + LinkOf(p) : nullptr;
        __atomic_store_n(&MarkOf(p), 0u, __ATOMIC_RELAXED);
        MemoryHeap::Free(p);
        p = next;
        ++released;
    }
    state.heads[k] = p;
    SetCount(state, k, state.counts[k] - released);
}

void MemoryThreadCache::SettlePending(State& state)
{
    for (void*& pointer : state.pending) {
        if (void* settled = pointer) {
            SetSettling(state, settled);
            __atomic_store_n(&pointer, nullptr, __ATOMIC_RELEASE);
            Settle(state, settled);
        }
    }
}

void MemoryThreadCache::ReleaseAll(State& state)
{
    SettlePending(state);
    bool any = false;
    for (int k = 1; k <= kClassCount; ++k)
        any = any || state.counts[k] != 0;
    if (!any)
        return;
    MemoryLockScope lock;
    for (int k = 1; k <= kClassCount; ++k)
        ReleaseBlocks(state, k, state.counts[k]);
}

// The thread's first use: the cache joins the registry and is returned when the thread ends.
bool MemoryThreadCache::Open(State& state)
{
    if (state.status == Status::Closed)
        return false;
    pthread_once(&g_exitKeyOnce, &CreateExitKey);
    pthread_setspecific(g_exitKey, &state);
    MemoryLockScope lock;
    state.next = s_states;
    state.prev = nullptr;
    if (s_states)
        s_states->prev = &state;
    s_states = &state;
    state.status = Status::Open;
    return true;
}

void MemoryThreadCache::Close(State& state)
{
    if (state.status == Status::Closed)
        return;
    ReleaseAll(state);
    MemoryLockScope lock;
    if (state.status == Status::Open) {
        if (state.prev)
            state.prev->next = state.next;
        else
            s_states = state.next;
        if (state.next)
            state.next->prev = state.prev;
        state.next = state.prev = nullptr;
    }
    state.status = Status::Closed;
    __atomic_store_n(&state.heap, nullptr, __ATOMIC_RELAXED);
}

void MemoryThreadCache::OnThreadExit(void* state)
{
    Close(*static_cast<State*>(state));
}

void MemoryThreadCache::CreateExitKey()
{
    pthread_key_create(&g_exitKey, &OnThreadExit);
}

bool MemoryThreadCache::Rebind(State& state, MemoryHeap* heap)
{
    if (state.status != Status::Open && !Open(state))
        return false;
    ReleaseAll(state);
    // The cache's blocks are 16-byte aligned only.
    __atomic_store_n(&state.heap, heap->alignment <= kGranule ? heap : nullptr, __ATOMIC_RELAXED);
    return state.heap != nullptr;
}

// Fills the class from the heap in one acquisition of the lock; the first block goes to the
// caller, the others into the list.
void* MemoryThreadCache::Refill(State& state, int k)
{
    MemoryHeap* heap = state.heap;
    const std::size_t request = std::size_t(kGranule) * u32(k) - MemoryHeap::kBlockHeaderSize;
    void* taken[kRefillBatch];
    u32 count = 0;
    {
        MemoryLockScope lock;
        if (heap->self != heap)
            MemoryHeap::HeapError("Heap handle is wrong or heap is corrupted");
        while (count < kRefillBatch) {
            void* block = MemoryHeap::Allocate(heap, request, kGranule, 0);
            if (!block)
                break;
            taken[count++] = block;
        }
    }
    if (count == 0)
        return nullptr;
    // Served from the lowest address up.
    for (u32 i = count; i-- > 1;) {
        void* head = state.heads[k];
        LinkOf(taken[i]) = head ? static_cast<u32>(static_cast<char*>(head) - reinterpret_cast<char*>(heap)) : 0;
        __atomic_store_n(&MarkOf(taken[i]), MarkFor(taken[i]), __ATOMIC_RELAXED);
        state.heads[k] = taken[i];
    }
    SetCount(state, k, state.counts[k] + count - 1);
    return taken[0];
}

void* MemoryThreadCache::AllocateSlow(State& state, std::size_t size, MemoryHeap* current)
{
    if (state.heap != current && !Rebind(state, current))
        return nullptr;
    const int k = static_cast<int>((size + MemoryHeap::kBlockHeaderSize + kGranule - 1) / kGranule);
    if (void* p = AllocateCached(size, current))
        return p;
    return Refill(state, k);
}

// A block outside the heap this thread caches, or not aligned for the cache. An empty cache
// takes up the current heap, so that a thread which only frees caches too; anything else is
// freed by the caller in its heap.
bool MemoryThreadCache::FreeSlow(State& state, void* pointer)
{
    MemoryHeap* current = MemoryManager::GetCurrentHeap();
    const auto p = reinterpret_cast<std::uintptr_t>(pointer);
    if (!current || current == state.heap || (p & (kGranule - 1)) != 0 ||
        p - reinterpret_cast<std::uintptr_t>(current) >= current->heapSize)
        return false;
    for (int k = 1; k <= kClassCount; ++k)
        if (state.counts[k] != 0)
            return false;
    if (!Rebind(state, current))
        return false;
    return Free(pointer);
}

// The unusual settlings: a full class gives half its blocks back first; a block no list takes
// goes back to its heap; a block cached already is a second free.
void MemoryThreadCache::SettleSlow(State& state, void* pointer)
{
    char* block = BlockOf(pointer);
    const u32 first = __atomic_load_n(&Word(block), __ATOMIC_RELAXED);
    const u32 size = first & MemoryHeap::kSizeMask;
    const bool cacheable = reinterpret_cast<MemoryHeap*>(block - Word(block + 4)) == state.heap &&
                           (first & (MemoryHeap::kUsedBit | (kGranule - 1))) == MemoryHeap::kUsedBit &&
                           size - kGranule < kGranule * kClassCount;
    MemoryLockScope lock;
    // No report looks while the lock is held, and the block is sorted before it is released.
    SetSettling(state, nullptr);
    if (!cacheable) {
        MemoryHeap::Free(pointer);
        return;
    }
    if (MarkOf(pointer) == MarkFor(pointer))
        MemoryHeap::HeapError("Heap handle is wrong or heap is corrupted");
    const int k = static_cast<int>(size / kGranule);
    ReleaseBlocks(state, k, kMostPerClass / 2);
    void* head = state.heads[k];
    LinkOf(pointer) = head ? static_cast<u32>(static_cast<char*>(head) - reinterpret_cast<char*>(state.heap)) : 0;
    __atomic_store_n(&MarkOf(pointer), MarkFor(pointer), __ATOMIC_RELAXED);
    state.heads[k] = pointer;
    SetCount(state, k, state.counts[k] + 1);
}

void* MemoryThreadCache::Retag(void* pointer, const MemoryHeap* heap)
{
    MemoryLockScope lock;
    MemoryHeap::SetTracked(pointer, heap->blockTag == 0);
    return pointer;
}

void MemoryThreadCache::FlushAndCloseCallingThread()
{
    Close(s_state);
}

void MemoryThreadCache::FlushCallingThread()
{
    ReleaseAll(s_state);
}

void MemoryThreadCache::SettleCallingThread()
{
    SettlePending(s_state);
}

MemoryThreadCache::Totals MemoryThreadCache::GetCached(const MemoryHeap* heap)
{
    Totals totals;
    for (State* state = s_states; state; state = state->next) {
        if (__atomic_load_n(&state->heap, __ATOMIC_RELAXED) != heap)
            continue;
        for (int k = 1; k <= kClassCount; ++k) {
            const u32 count = __atomic_load_n(&state->counts[k], __ATOMIC_RELAXED);
            totals.blocks += count;
            totals.usableBytes += std::size_t(count) * (kGranule * u32(k) - MemoryHeap::kBlockHeaderSize);
        }
    }
    return totals;
}

bool MemoryThreadCache::IsCached(const void* pointer)
{
    // The slots, then `settling`, then the mark: the order in which a block waiting to be sorted
    // shows, each store a release, each load here an acquire, so that a block is found in one.
    for (State* state = s_states; state; state = state->next) {
        for (void*& entry : state->pending)
            if (__atomic_load_n(&entry, __ATOMIC_ACQUIRE) == pointer)
                return true;
        if (__atomic_load_n(&state->settling, __ATOMIC_ACQUIRE) == pointer)
            return true;
    }
    const u32* words = static_cast<const u32*>(pointer);
    return __atomic_load_n(&words[1], __ATOMIC_RELAXED) == MarkFor(pointer);
}

} // namespace Vell
