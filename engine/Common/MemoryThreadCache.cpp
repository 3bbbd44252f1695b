#include "MemoryThreadCache.h"

#include "MemoryHeap.h"
#include "MemoryManager.h"

#include <pthread.h>

#include <cstring>

namespace Vell {

namespace {

using u32 = std::uint32_t;

constexpr u32 kGranule = 16;
// Blocks a class takes from the heap at once, and the most it keeps; past that, half of them go
// back. Together they bound a thread's cache to about 150 KiB.
constexpr u32 kRefillBatch = 16;
constexpr u32 kMostPerClass = 32;
// Written, mixed with the block's address, into a cached block's second data word: it tells the
// leak report that the block is cached and catches a second free; cleared whenever the block
// leaves the cache.
constexpr u32 kCachedMark = 0x6B63614Cu;

// Frees wait in a ring of this many before their block is read: the header of a block the program
// frees is seldom in the cache, and reading it at once would stall every free for a memory load.
constexpr u32 kPending = 8;

enum class Status : std::uint8_t { Unregistered, Open, Closed };

// One thread's cache. The owner thread alone changes its lists; `heap`, `blocks` and `bytes` are
// also read by reports on other threads (under the memory lock), so they are written atomically.
// The registry links are changed under the memory lock only.
struct ThreadCache {
    MemoryHeap* heap;
    void* heads[MemoryThreadCache::kClassCount + 1];
    u32 counts[MemoryThreadCache::kClassCount + 1];
    // Blocks freed last, not yet sorted into the lists (a ring, null where empty). The other
    // threads' reports read it under the memory lock.
    void* pending[kPending];
    u32 pendingNext;
    u32 blocks;
    std::size_t bytes;
    Status status;
    ThreadCache* next;
    ThreadCache* prev;
};

// Constant-initialised and trivially destructible: usable from the first allocation of a thread
// to its last, also after the thread's C++ thread-local objects are gone.
constinit thread_local ThreadCache t_cache{};

// Every open cache, for the reports.
ThreadCache* g_caches = nullptr;

pthread_key_t g_exitKey;
pthread_once_t g_exitKeyOnce = PTHREAD_ONCE_INIT;

inline u32& Word(char* p)
{
    return *reinterpret_cast<u32*>(p);
}

inline char* BlockOf(void* pointer)
{
    return static_cast<char*>(pointer) - MemoryHeap::kBlockHeaderSize;
}

// A cached block's data holds two words (the smallest block has 8 bytes of data): the next
// cached block, as its offset from the heap's header (0 ends the list), and the cached mark.
inline u32& LinkOf(void* pointer)
{
    return static_cast<u32*>(pointer)[0];
}

inline u32& MarkOf(void* pointer)
{
    return static_cast<u32*>(pointer)[1];
}

inline u32 MarkFor(void* pointer)
{
    return kCachedMark ^ static_cast<u32>(reinterpret_cast<std::uintptr_t>(pointer));
}

inline u32 LinkTo(const MemoryHeap* heap, void* pointer)
{
    return pointer ? static_cast<u32>(static_cast<char*>(pointer) - reinterpret_cast<const char*>(heap)) : 0;
}

inline void* Linked(MemoryHeap* heap, u32 link)
{
    return link ? reinterpret_cast<char*>(heap) + link : nullptr;
}

inline u32 UsableSize(void* pointer)
{
    return (Word(BlockOf(pointer)) & MemoryHeap::kSizeMask) - MemoryHeap::kBlockHeaderSize;
}

inline void SetHeap(ThreadCache& cache, MemoryHeap* heap)
{
    __atomic_store_n(&cache.heap, heap, __ATOMIC_RELAXED);
}

inline void AddCounts(ThreadCache& cache, u32 blocks, std::size_t bytes)
{
    __atomic_store_n(&cache.blocks, cache.blocks + blocks, __ATOMIC_RELAXED);
    __atomic_store_n(&cache.bytes, cache.bytes + bytes, __ATOMIC_RELAXED);
}

inline void SubtractCounts(ThreadCache& cache, u32 blocks, std::size_t bytes)
{
    __atomic_store_n(&cache.blocks, cache.blocks - blocks, __ATOMIC_RELAXED);
    __atomic_store_n(&cache.bytes, cache.bytes - bytes, __ATOMIC_RELAXED);
}

// Under the lock: up to n blocks of the class leave the cache for their heap.
void ReleaseBlocks(ThreadCache& cache, int k, u32 n)
{
    std::size_t bytes = 0;
    u32 released = 0;
    void* p = cache.heads[k];
    while (p && released < n) {
        void* next = Linked(cache.heap, LinkOf(p));
        __atomic_store_n(&MarkOf(p), 0u, __ATOMIC_RELAXED);
        bytes += UsableSize(p);
        MemoryHeap::Free(p);
        p = next;
        ++released;
    }
    cache.heads[k] = p;
    cache.counts[k] -= released;
    SubtractCounts(cache, released, bytes);
}

void Settle(ThreadCache& cache, void* pointer);

void SettlePending(ThreadCache& cache)
{
    for (void*& pointer : cache.pending) {
        if (void* settled = pointer) {
            __atomic_store_n(&pointer, nullptr, __ATOMIC_RELAXED);
            Settle(cache, settled);
        }
    }
}

void ReleaseAll(ThreadCache& cache)
{
    SettlePending(cache);
    if (cache.blocks == 0)
        return;
    MemoryManager::AcquireLock();
    for (int k = 1; k <= MemoryThreadCache::kClassCount; ++k)
        ReleaseBlocks(cache, k, cache.counts[k]);
    MemoryManager::ReleaseLock();
}

void Close(ThreadCache& cache)
{
    if (cache.status == Status::Closed)
        return;
    ReleaseAll(cache);
    MemoryManager::AcquireLock();
    if (cache.status == Status::Open) {
        if (cache.prev)
            cache.prev->next = cache.next;
        else
            g_caches = cache.next;
        if (cache.next)
            cache.next->prev = cache.prev;
        cache.next = cache.prev = nullptr;
    }
    cache.status = Status::Closed;
    SetHeap(cache, nullptr);
    MemoryManager::ReleaseLock();
}

void OnThreadExit(void* cache)
{
    Close(*static_cast<ThreadCache*>(cache));
}

void CreateExitKey()
{
    pthread_key_create(&g_exitKey, &OnThreadExit);
}

// The thread's first use: the cache joins the registry and is returned when the thread ends.
bool Open(ThreadCache& cache)
{
    if (cache.status == Status::Closed)
        return false;
    pthread_once(&g_exitKeyOnce, &CreateExitKey);
    pthread_setspecific(g_exitKey, &cache);
    MemoryManager::AcquireLock();
    cache.next = g_caches;
    cache.prev = nullptr;
    if (g_caches)
        g_caches->prev = &cache;
    g_caches = &cache;
    cache.status = Status::Open;
    MemoryManager::ReleaseLock();
    return true;
}

[[gnu::noinline]] bool Rebind(ThreadCache& cache, MemoryHeap* heap)
{
    if (cache.status != Status::Open && !Open(cache))
        return false;
    // The cache's blocks are 16-byte aligned only.
    if (heap->alignment > kGranule)
        return false;
    ReleaseAll(cache);
    SetHeap(cache, heap);
    return true;
}

// Under no lock: fills the class from the heap in one acquisition; the first block comes back to
// the caller, the others are cached.
[[gnu::noinline]] void* Refill(ThreadCache& cache, int k)
{
    MemoryHeap* heap = cache.heap;
    const std::size_t request = std::size_t(kGranule) * u32(k) - MemoryHeap::kBlockHeaderSize;
    void* taken[kRefillBatch];
    u32 count = 0;
    MemoryManager::AcquireLock();
    if (heap->self != heap)
        MemoryHeap::HeapError("Heap handle is wrong or heap is corrupted");
    while (count < kRefillBatch) {
        void* block = MemoryHeap::Allocate(heap, request, kGranule, 0);
        if (!block)
            break;
        taken[count++] = block;
    }
    MemoryManager::ReleaseLock();
    if (count == 0)
        return nullptr;
    std::size_t bytes = 0;
    // The cache is LIFO: the lowest addresses are served first, in order.
    for (u32 i = count; i-- > 1;) {
        LinkOf(taken[i]) = LinkTo(heap, cache.heads[k]);
        __atomic_store_n(&MarkOf(taken[i]), MarkFor(taken[i]), __ATOMIC_RELAXED);
        cache.heads[k] = taken[i];
        bytes += UsableSize(taken[i]);
    }
    cache.counts[k] += count - 1;
    AddCounts(cache, count - 1, bytes);
    return taken[0];
}

[[gnu::noinline]] void Retag(void* pointer, const MemoryHeap* heap)
{
    MemoryManager::AcquireLock();
    MemoryHeap::SetTracked(pointer, heap->blockTag == 0);
    MemoryManager::ReleaseLock();
}

[[noreturn, gnu::noinline]] void DoubleFree()
{
    MemoryManager::AcquireLock();
    MemoryHeap::HeapError("Heap handle is wrong or heap is corrupted");
}

[[gnu::noinline]] void FreeInHeap(void* pointer)
{
    MemoryManager::AcquireLock();
    MemoryHeap::Free(pointer);
    MemoryManager::ReleaseLock();
}

// A block freed a few frees ago, now likely in the processor's cache: into its class list, or
// back to its heap when it is no small block of the cached heap.
void Settle(ThreadCache& cache, void* pointer)
{
    char* block = BlockOf(pointer);
    MemoryHeap* heap = reinterpret_cast<MemoryHeap*>(block - Word(block + 4));
    // Bit 31 of the first word may change under the lock meanwhile (the block before it freed).
    const u32 first = __atomic_load_n(&Word(block), __ATOMIC_RELAXED);
    const u32 size = first & MemoryHeap::kSizeMask;
    const u32 k = size / kGranule;
    if (heap != cache.heap || k == 0 || k > u32(MemoryThreadCache::kClassCount) ||
        (first & MemoryHeap::kUsedBit) == 0) {
        FreeInHeap(pointer);
        return;
    }
    if (MarkOf(pointer) == MarkFor(pointer))
        DoubleFree();
    if (cache.counts[k] >= kMostPerClass) {
        MemoryManager::AcquireLock();
        ReleaseBlocks(cache, static_cast<int>(k), kMostPerClass / 2);
        MemoryManager::ReleaseLock();
    }
    LinkOf(pointer) = LinkTo(heap, cache.heads[k]);
    __atomic_store_n(&MarkOf(pointer), MarkFor(pointer), __ATOMIC_RELAXED);
    cache.heads[k] = pointer;
    ++cache.counts[k];
    AddCounts(cache, 1, size - MemoryHeap::kBlockHeaderSize);
}

// A block outside the heap this thread caches. An empty cache takes up the current heap, so that a
// thread which only frees caches too; anything else is freed in its heap at once.
[[gnu::noinline]] bool FreeOutsideHeap(ThreadCache& cache, void* pointer)
{
    MemoryHeap* current = MemoryManager::GetCurrentHeap();
    const auto p = reinterpret_cast<std::uintptr_t>(pointer);
    const auto start = reinterpret_cast<std::uintptr_t>(current);
    if (cache.blocks != 0 || cache.pending[0] || !current || current == cache.heap || p - start >= current->heapSize)
        return false;
    if (!Rebind(cache, current))
        return false;
    return MemoryThreadCache::Free(pointer);
}

} // namespace

void* MemoryThreadCache::Allocate(std::size_t size, MemoryHeap* current)
{
    ThreadCache& cache = t_cache;
    if (cache.heap != current && !Rebind(cache, current))
        return nullptr;
    const int k = static_cast<int>((size + MemoryHeap::kBlockHeaderSize + kGranule - 1) / kGranule);
    void* p = cache.heads[k];
    if (!p)
        return Refill(cache, k);
    cache.heads[k] = Linked(current, LinkOf(p));
    --cache.counts[k];
    SubtractCounts(cache, 1, UsableSize(p));
    __atomic_store_n(&MarkOf(p), 0u, __ATOMIC_RELAXED);
    // Seldom needed (a block excluded from the leak reports, a heap whose tracking began since):
    // under the lock, as the heap may set the word's bit 31 at any time.
    if ((__atomic_load_n(&Word(BlockOf(p)), __ATOMIC_RELAXED) & MemoryHeap::kUntrackedTag) != current->blockTag)
        Retag(p, current);
    return p;
}

bool MemoryThreadCache::Free(void* pointer)
{
    ThreadCache& cache = t_cache;
    const MemoryHeap* heap = cache.heap;
    const auto p = reinterpret_cast<std::uintptr_t>(pointer);
    if (!heap || p - reinterpret_cast<std::uintptr_t>(heap) >= heap->heapSize)
        return FreeOutsideHeap(cache, pointer);
    if ((p & (kGranule - 1)) != 0)
        return false;
    // The block's header is a likely miss: it is asked for now and read a few frees later.
    __builtin_prefetch(BlockOf(pointer), 1);
    void* settled = cache.pending[cache.pendingNext];
    __atomic_store_n(&cache.pending[cache.pendingNext], pointer, __ATOMIC_RELAXED);
    cache.pendingNext = (cache.pendingNext + 1) & (kPending - 1);
    if (settled)
        Settle(cache, settled);
    return true;
}

void MemoryThreadCache::FlushAndCloseCallingThread()
{
    Close(t_cache);
}

void MemoryThreadCache::FlushCallingThread()
{
    ReleaseAll(t_cache);
}

void MemoryThreadCache::SettleCallingThread()
{
    SettlePending(t_cache);
}

bool MemoryThreadCache::IsCached(const void* pointer)
{
    const u32* words = static_cast<const u32*>(pointer);
    if (__atomic_load_n(&words[1], __ATOMIC_RELAXED) == MarkFor(const_cast<void*>(pointer)))
        return true;
    for (ThreadCache* cache = g_caches; cache; cache = cache->next)
        for (void*& entry : cache->pending)
            if (__atomic_load_n(&entry, __ATOMIC_RELAXED) == pointer)
                return true;
    return false;
}

MemoryThreadCache::Totals MemoryThreadCache::GetCached(const MemoryHeap* heap)
{
    Totals totals;
    for (ThreadCache* cache = g_caches; cache; cache = cache->next) {
        if (__atomic_load_n(&cache->heap, __ATOMIC_RELAXED) != heap)
            continue;
        totals.blocks += __atomic_load_n(&cache->blocks, __ATOMIC_RELAXED);
        totals.usableBytes += __atomic_load_n(&cache->bytes, __ATOMIC_RELAXED);
    }
    return totals;
}

} // namespace Vell
