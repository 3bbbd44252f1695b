#include "MemoryHeap.h"

#include "Diagnostics.h"
#include "MemoryManager.h"
#include "Win32MemorySystem.h"

#include <algorithm>

namespace Vell {

namespace {

using u32 = std::uint32_t;

constexpr u32 kSmallFirstPiece = 32772;
constexpr u32 kCommonFirstPiece = 0x40004;
constexpr u32 kGrowthStep = 0x80000;
// Commitments end on a multiple of this, so that the system may back a heap with 2 MiB pages
// (transparent huge pages on Linux): the actor tree of a large scene is walked every frame, and
// on 4 KiB pages nearly every actor costs a miss of the address translation cache.
constexpr std::uintptr_t kCommitBoundary = 0x200000;
// A freed block of at least this size gives its pages back to the system (their contents no longer
// matter; they stay committed): a level's tile grids and texts are tens of MiB, and without this
// the memory of a closed level stays resident until another level takes it again. Smaller blocks
// keep their pages: they are reused soon, and a system call per free would cost more than it saves.
constexpr u32 kGiveBackSize = 0x40000;
// The largest request whose block, with a filler of the largest alignment in front, still fits
// the 30-bit size field. Larger requests are refused before any arithmetic on them.
constexpr std::size_t kMaxRequest = MemoryHeap::kSizeMask - MemoryHeap::kBlockHeaderSize - 2 * 4096;

struct FreeBlock {
    u32 prev;
    u32 next;
    u32 size;
};

inline u32& Word(char* p)
{
    return *reinterpret_cast<u32*>(p);
}

// A used block's first word is also read without the lock, by a thread that holds the block
// freed and not yet returned (MemoryThreadCache); meanwhile a neighbour's free or allocation,
// made under the lock, changes the word's previous-free bit. Every such change is one whole-word
// atomic store. The lock keeps out any other writer, so the plain read before it is current.
inline void StoreFlags(char* block, u32 value)
{
    __atomic_store_n(&Word(block), value, __ATOMIC_RELAXED);
}

inline void SetPrevFree(char* block)
{
    StoreFlags(block, Word(block) | MemoryHeap::kPrevFreeBit);
}

inline void ClearPrevFree(char* block)
{
    StoreFlags(block, Word(block) & ~MemoryHeap::kPrevFreeBit);
}

inline FreeBlock* AsFree(char* p)
{
    return reinterpret_cast<FreeBlock*>(p);
}

inline char* Base(MemoryHeap* heap)
{
    return reinterpret_cast<char*>(heap);
}

inline u32 OffsetOf(char* base, char* p)
{
    return static_cast<u32>(p - base);
}

inline char* BlockOf(const void* pointer)
{
    return static_cast<char*>(const_cast<void*>(pointer)) - MemoryHeap::kBlockHeaderSize;
}

inline MemoryPool& PoolOf(MemoryHeap* heap, char* block)
{
    return block < heap->commonPool.origin ? heap->smallPool : heap->commonPool;
}

inline u32 Log2(u32 value)
{
    return static_cast<u32>(__builtin_ctz(value));
}

// Header and data rounded up to 4, at least 12; a heap or request alignment of 8 or 16 rounds the
// block to that, so that blocks cut from aligned space leave aligned space behind them.
inline u32 BlockSizeFor(std::size_t size, u32 alignment)
{
    u32 s = std::max<u32>(MemoryHeap::kMinBlockSize, static_cast<u32>((size + 11) & ~std::size_t(3)));
    if (alignment > 4) {
        u32 granule = std::min<u32>(alignment, 16);
        s = (s + granule - 1) & ~(granule - 1);
    }
    return s;
}

[[gnu::always_inline]] inline void PushFree(char* base, MemoryPool& pool, char* block, u32 size)
{
    FreeBlock* free = AsFree(block);
    free->size = size;
    Word(block + size - 4) = size;
    u32* head;
    if (size >= MemoryHeap::kSmallLimit) {
        head = &pool.bigBlocks;
        ++pool.bigCount;
    } else {
        u32 k = size >> 2;
        head = &pool.smallBlocks[k];
        if (*head == 0) {
            pool.smallMap[k >> 5] |= 1u << (k & 31);
            pool.smallMapMap |= 1u << (k >> 5);
        }
        ++pool.smallCount;
    }
    u32 offset = OffsetOf(base, block);
    free->prev = 0;
    free->next = *head;
    if (*head)
        AsFree(base + *head)->prev = offset;
    *head = offset;
    pool.freeSize += size;
}

[[gnu::always_inline]] inline void Unlink(char* base, MemoryPool& pool, char* block, u32 size)
{
    FreeBlock* free = AsFree(block);
    if (free->prev) {
        AsFree(base + free->prev)->next = free->next;
    } else if (size >= MemoryHeap::kSmallLimit) {
        pool.bigBlocks = free->next;
    } else {
        u32 k = size >> 2;
        pool.smallBlocks[k] = free->next;
        if (free->next == 0) {
            pool.smallMap[k >> 5] &= ~(1u << (k & 31));
            if (pool.smallMap[k >> 5] == 0)
                pool.smallMapMap &= ~(1u << (k >> 5));
        }
    }
    if (free->next)
        AsFree(base + free->next)->prev = free->prev;
    if (size >= MemoryHeap::kSmallLimit)
        --pool.bigCount;
    else
        --pool.smallCount;
    pool.freeSize -= size;
}

// Cuts n bytes from the front of the pool's untouched tail, committing more first when needed.
char* TakeFromTail(MemoryPool& pool, u32 n)
{
    MemoryHugePiece& tail = pool.hugePiece;
    if (tail.committed < n) {
        if (std::uint64_t(tail.committed) + tail.uncommitted < n)
            return nullptr;
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(tail.committedEnd) + n + kGrowthStep;
        const std::uintptr_t boundary = (end + kCommitBoundary - 1) & ~(kCommitBoundary - 1);
        u32 amount = static_cast<u32>(std::min<std::uintptr_t>(tail.uncommitted, boundary - reinterpret_cast<std::uintptr_t>(tail.committedEnd)));
        if (!Win32::CommitMemory(tail.committedEnd, amount))
            return nullptr;
        tail.committed += amount;
        tail.committedEnd += amount;
        tail.uncommitted -= amount;
    }
    char* block = tail.start;
    tail.start += n;
    tail.committed -= n;
    Word(tail.start) = MemoryHeap::kPoolEndMarker;
    return block;
}

// Gives back the pages of a freed block of size bytes at block, which now lies in the free span
// [span, span + spanSize): the whole pages of the block and of the page on each side of it, but
// none holding the span's first 12 bytes (a free block's links, the tail's end marker) or its
// last 4 (the free block's size tag). The span may be far larger than the block (merged
// neighbours, the untouched tail): only around the block are there pages still resident.
[[gnu::cold, gnu::noinline]] void GiveBackPages(char* block, u32 size, char* span, std::size_t spanSize)
{
    const std::uintptr_t page = 4096; // the system rounds inwards to its own pages
    const std::uintptr_t low = std::max(reinterpret_cast<std::uintptr_t>(span) + 12,
                                        reinterpret_cast<std::uintptr_t>(block) - page);
    const std::uintptr_t high = std::min(reinterpret_cast<std::uintptr_t>(span) + spanSize - 4,
                                         reinterpret_cast<std::uintptr_t>(block) + size + page);
    if (high > low)
        Win32::ResetMemory(reinterpret_cast<void*>(low), high - low);
}

void GiveToTail(MemoryPool& pool, char* start, u32 size)
{
    pool.hugePiece.start = start;
    pool.hugePiece.committed += size;
    Word(start) = MemoryHeap::kPoolEndMarker;
}

// The lowest non-empty exact-size list above the one for e bytes, or 0. Only for e + 4 < 4096.
u32 NextLargerList(const MemoryPool& pool, u32 e)
{
    u32 b = (e >> 2) + 1;
    u32 w = b >> 5;
    if ((pool.smallMapMap >> w) & 1) {
        u32 rest = pool.smallMap[w] >> (b & 31);
        if (rest)
            return b + static_cast<u32>(__builtin_ctz(rest));
    }
    u32 above = w >= 31 ? 0 : pool.smallMapMap & (~0u << (w + 1));
    if (!above)
        return 0;
    u32 word = static_cast<u32>(__builtin_ctz(above));
    return (word << 5) + static_cast<u32>(__builtin_ctz(pool.smallMap[word]));
}

// A block of the large list with at least e bytes: the first one, or the smallest one (stopping
// early at one within an eighth of the request).
char* FindBig(char* base, const MemoryPool& pool, u32 e, bool bestFit)
{
    u32 goodEnough = e <= 47 ? e + 6 : e + e / 8;
    char* best = nullptr;
    u32 bestSize = ~0u;
    for (u32 offset = pool.bigBlocks; offset; offset = AsFree(base + offset)->next) {
        char* block = base + offset;
        u32 size = AsFree(block)->size;
        if (size < e)
            continue;
        if (!bestFit)
            return block;
        if (size < bestSize) {
            best = block;
            bestSize = size;
            if (size <= goodEnough)
                break;
        }
    }
    return best;
}

struct Region {
    MemoryPool* pool = nullptr;
    char* at = nullptr;
    u32 size = 0;
};

Region TakeListed(char* base, MemoryPool& pool, char* block)
{
    u32 size = AsFree(block)->size;
    Unlink(base, pool, block, size);
    return {&pool, block, size};
}

Region TakeTail(MemoryPool& pool, u32 e)
{
    char* at = TakeFromTail(pool, e);
    return at ? Region{&pool, at, e} : Region{};
}

Region FindRegion(MemoryHeap* heap, u32 e)
{
    char* base = Base(heap);
    MemoryPool& small = heap->smallPool;
    MemoryPool& common = heap->commonPool;
    if (e < MemoryHeap::kSmallLimit) {
        bool nextLarger = e + 4 < MemoryHeap::kSmallLimit;
        if (small.origin) {
            if (u32 head = small.smallBlocks[e >> 2])
                return TakeListed(base, small, base + head);
            if (small.bigBlocks)
                return TakeListed(base, small, base + small.bigBlocks);
            if (Region r = TakeTail(small, e); r.at)
                return r;
            if (nextLarger)
                if (u32 k = NextLargerList(small, e))
                    return TakeListed(base, small, base + small.smallBlocks[k]);
        }
        if (u32 head = common.smallBlocks[e >> 2])
            return TakeListed(base, common, base + head);
        if (nextLarger)
            if (u32 k = NextLargerList(common, e))
                return TakeListed(base, common, base + common.smallBlocks[k]);
        if (common.bigBlocks)
            return TakeListed(base, common, base + common.bigBlocks);
        return TakeTail(common, e);
    }
    bool bestFit = (heap->flags & MemoryHeap::kBestFit) != 0;
    if (char* block = FindBig(base, common, e, bestFit))
        return TakeListed(base, common, block);
    if (Region r = TakeTail(common, e); r.at)
        return r;
    if (small.origin) {
        if (char* block = FindBig(base, small, e, bestFit))
            return TakeListed(base, small, block);
        return TakeTail(small, e);
    }
    return {};
}

void* FinishUsed(MemoryHeap* heap, MemoryPool& pool, char* block, u32 size, u32 filler)
{
    Word(block) = size | MemoryHeap::kUsedBit | (filler ? MemoryHeap::kFillerBit : 0) | heap->blockTag;
    Word(block + 4) = OffsetOf(Base(heap), block);
    ++pool.usedCount;
    if (filler)
        ++pool.fillerCount;
    pool.usedSize += size + filler;
    return block + MemoryHeap::kBlockHeaderSize;
}

// Places an s-byte used block in the region: a filler in front when the data must move to reach
// the alignment (with a free block before a 4-byte filler when the gap is 16 bytes or more), the
// remainder behind it given back.
void* Carve(MemoryHeap* heap, const Region& region, u32 s, u32 alignment, u32 offset)
{
    char* base = Base(heap);
    MemoryPool& pool = *region.pool;
    char* at = region.at;
    u32 filler = 0;
    if (alignment != 4) {
        u32 mask = alignment - 1;
        u32 gap = (alignment - ((reinterpret_cast<std::uintptr_t>(at) + offset + 8) & mask)) & mask;
        if (gap) {
            bool freeInFront = gap - 4 >= MemoryHeap::kMinBlockSize;
            if (freeInFront) {
                PushFree(base, pool, at, gap - 4);
                at += gap - 4;
                filler = 4;
            } else {
                filler = gap;
            }
            u32 word = MemoryHeap::kFillerBit | filler | (Log2(alignment) << 14) | (offset << 16) |
                       (freeInFront ? MemoryHeap::kPrevFreeBit : 0);
            Word(at) = word;
            Word(at + filler - 4) = word;
            at += filler;
        }
    }
    char* end = region.at + region.size;
    u32 rest = static_cast<u32>(end - (at + s));
    u32 size = s;
    if (rest < MemoryHeap::kMinBlockSize) {
        size += rest;
        if (end != pool.hugePiece.start)
            ClearPrevFree(end);
    } else if (end == pool.hugePiece.start) {
        GiveToTail(pool, at + s, rest);
    } else {
        PushFree(base, pool, at + s, rest);
    }
    return FinishUsed(heap, pool, at, size, filler);
}

void InitializePool(MemoryPool& pool, char* origin, u32 size, u32 firstPiece, int line)
{
    u32 piece = std::min(firstPiece, size);
    if (!Win32::CommitMemory(origin, piece)) {
        MemoryManager::ReleaseLock();
        Panic(".\\Common\\MemoryHeap", line, "Failed to commit system memory");
    }
    pool.origin = origin;
    pool.hugePiece.start = origin;
    pool.hugePiece.committed = piece - 4;
    pool.hugePiece.committedEnd = origin + piece;
    pool.hugePiece.uncommitted = size - piece;
    Word(origin) = MemoryHeap::kPoolEndMarker;
}

} // namespace

std::uint32_t MemoryHeap::HeaderSize()
{
    return static_cast<u32>((sizeof(MemoryHeap) + 15) & ~std::size_t(15)) + 8;
}

void MemoryHeap::Initialize(MemoryHeap* heap, const char* name, std::uint32_t alignment, std::uint32_t flags,
                            std::uint32_t smallPoolPercent)
{
    if (heap->self != heap)
        HeapError("Heap handle is wrong or heap is corrupted");
    if (heap->heapSize <= HeaderSize() + 8)
        HeapError("Heap size is insufficient");
    heap->firstMagic = kFirstMagic;
    heap->secondMagic = kSecondMagic;
    heap->name = name ? name : "Heap";
    heap->alignment = std::max<u32>(alignment, 4);
    heap->flags = (flags & (kBestFit | kFirstFit)) ? flags : flags | kBestFit;

    char* data = Base(heap) + HeaderSize();
    u32 dataSize = heap->heapSize - HeaderSize();
    u32 smallSize = 0;
    if ((heap->flags & kBestFit) && smallPoolPercent != 0)
        smallSize = ((heap->heapSize / 1024) * std::min<u32>(smallPoolPercent, 50) / 100) * 1024;
    // A pool needs room for its end marker and one smallest block.
    if (smallSize < 16)
        smallSize = 0;
    if (smallSize) {
        InitializePool(heap->smallPool, data, smallSize, kSmallFirstPiece, 879);
        data += smallSize;
    }
    InitializePool(heap->commonPool, data, dataSize - smallSize, kCommonFirstPiece, 893);
}

void* MemoryHeap::Allocate(MemoryHeap* heap, std::size_t size, std::uint32_t alignment, std::uint32_t offset)
{
    if (heap->self != heap)
        HeapError("Heap handle is wrong or heap is corrupted");
    if (size > kMaxRequest)
        return nullptr;
    u32 s = BlockSizeFor(size, alignment);
    char* base = Base(heap);

    // A listed block of exactly s bytes whose data is already aligned needs no filler.
    if (alignment > 4 && alignment <= 16 && s < kSmallLimit) {
        u32 mask = alignment - 1;
        for (MemoryPool* pool : {&heap->smallPool, &heap->commonPool}) {
            u32 head = pool->smallBlocks[s >> 2];
            if (head && ((reinterpret_cast<std::uintptr_t>(base + head) + offset + 8) & mask) == 0) {
                char* block = base + head;
                __builtin_prefetch(block + s, 1); // the next block learns that this one is used
                Unlink(base, *pool, block, s);
                ClearPrevFree(block + s);
                return FinishUsed(heap, *pool, block, s, 0);
            }
        }
    }

    u32 e = alignment == 4 ? s : s + alignment;
    Region region = FindRegion(heap, e);
    if (!region.at)
        return nullptr;
    return Carve(heap, region, s, alignment, offset);
}

void MemoryHeap::Free(void* pointer)
{
    char* block = BlockOf(pointer);
    MemoryHeap* heap = GetOwner(pointer);
    if (heap->self != heap)
        HeapError("Heap handle is wrong or heap is corrupted");
    char* base = Base(heap);
    u32 first = Word(block);
    u32 size = first & kSizeMask;
    char* end = block + size;
    // The neighbours are needed next: ask for their lines together rather than one after another.
    __builtin_prefetch(end, 1);
    if (first & kPrevFreeBit)
        __builtin_prefetch(block - Word(block - 4), 1);
    MemoryPool& pool = PoolOf(heap, block);
    --pool.usedCount;
    pool.usedSize -= size;

    char* start = block;
    u32 total = size;
    if (first & kFillerBit) {
        u32 filler = Word(block - 4) & 0xFFC;
        start -= filler;
        total += filler;
        pool.usedSize -= filler;
        --pool.fillerCount;
        first = Word(start);
    }
    if (first & kPrevFreeBit) {
        u32 previousSize = Word(start - 4);
        start -= previousSize;
        Unlink(base, pool, start, previousSize);
        total += previousSize;
    }
    if (end == pool.hugePiece.start) {
        GiveToTail(pool, start, total);
        if (__builtin_expect(size >= kGiveBackSize, 0))
            GiveBackPages(block, size, start, static_cast<std::size_t>(pool.hugePiece.committedEnd - start));
        return;
    }
    if (Word(end) & 3) {
        SetPrevFree(end);
    } else {
        u32 nextSize = AsFree(end)->size;
        Unlink(base, pool, end, nextSize);
        total += nextSize;
    }
    PushFree(base, pool, start, total);
    if (__builtin_expect(size >= kGiveBackSize, 0))
        GiveBackPages(block, size, start, total);
}

void* MemoryHeap::ResizeInPlace(void* pointer, std::size_t size)
{
    char* block = BlockOf(pointer);
    MemoryHeap* heap = GetOwner(pointer);
    if (heap->self != heap)
        HeapError("Heap handle is wrong or heap is corrupted");
    if (size > kMaxRequest)
        return nullptr;
    char* base = Base(heap);
    u32 first = Word(block);
    u32 c = first & kSizeMask;
    u32 s = BlockSizeFor(size, heap->alignment);
    MemoryPool& pool = PoolOf(heap, block);
    char* end = block + c;

    if (s > c) {
        if (&pool == &heap->smallPool && s >= kSmallLimit)
            return nullptr;
        u32 need = s - c;
        u32 taken = need;
        if (end == pool.hugePiece.start) {
            if (!TakeFromTail(pool, need))
                return nullptr;
        } else {
            if (Word(end) & 3)
                return nullptr;
            u32 nextSize = AsFree(end)->size;
            if (nextSize < need)
                return nullptr;
            Unlink(base, pool, end, nextSize);
            if (nextSize - need < kMinBlockSize) {
                taken = nextSize;
                ClearPrevFree(end + nextSize);
            } else {
                PushFree(base, pool, block + s, nextSize - need);
            }
        }
        Word(block) = (first & ~kSizeMask) | (c + taken);
        pool.usedSize += taken;
    } else if (s < c) {
        u32 r = c - s;
        if (end == pool.hugePiece.start) {
            GiveToTail(pool, block + s, r);
        } else if (Word(end) & 3) {
            if (r < kMinBlockSize)
                return pointer;
            SetPrevFree(end);
            PushFree(base, pool, block + s, r);
        } else {
            u32 nextSize = AsFree(end)->size;
            Unlink(base, pool, end, nextSize);
            PushFree(base, pool, block + s, r + nextSize);
        }
        Word(block) = (first & ~kSizeMask) | s;
        pool.usedSize -= r;
    }
    return pointer;
}

MemoryHeap::BlockInfo MemoryHeap::GetBlockInfo(const void* pointer)
{
    char* block = BlockOf(pointer);
    u32 first = Word(block);
    BlockInfo info{(first & kSizeMask) - kBlockHeaderSize, 4, 0};
    if (first & kFillerBit) {
        u32 filler = Word(block - 4);
        info.alignment = 1u << ((filler >> 14) & 15);
        info.offset = (filler >> 16) & 0xFFC;
    }
    return info;
}

MemoryHeap* MemoryHeap::GetOwner(const void* pointer)
{
    char* block = BlockOf(pointer);
    return reinterpret_cast<MemoryHeap*>(block - Word(block + 4));
}

bool MemoryHeap::IsTracked(const void* pointer)
{
    return (Word(BlockOf(pointer)) & kUntrackedTag) == 0;
}

void MemoryHeap::SetTracked(void* pointer, bool tracked)
{
    // Also of a block its thread holds cached.
    char* block = BlockOf(pointer);
    StoreFlags(block, tracked ? Word(block) & ~kUntrackedTag : Word(block) | kUntrackedTag);
}

std::size_t MemoryHeap::GetAllocatedSize(const MemoryHeap* heap)
{
    std::size_t total = 0;
    for (const MemoryPool* pool : {&heap->smallPool, &heap->commonPool})
        total += pool->usedSize - std::size_t(8) * pool->usedCount - std::size_t(4) * pool->fillerCount;
    return total;
}

std::size_t MemoryHeap::GetFreeSize(const MemoryHeap* heap)
{
    std::size_t total = 0;
    for (const MemoryPool* pool : {&heap->smallPool, &heap->commonPool})
        total += std::size_t(pool->freeSize) + pool->hugePiece.committed + pool->hugePiece.uncommitted;
    return total;
}

std::uint32_t MemoryHeap::GetUsedBlockCount(const MemoryHeap* heap)
{
    return heap->smallPool.usedCount + heap->commonPool.usedCount;
}

std::uint32_t MemoryHeap::GetFreeBlockCount(const MemoryHeap* heap)
{
    return heap->smallPool.bigCount + heap->smallPool.smallCount + heap->commonPool.bigCount +
           heap->commonPool.smallCount;
}

bool MemoryHeap::IsValidHandle(const MemoryHeap* heap)
{
    return heap && heap->self == heap && heap->firstMagic == kFirstMagic && heap->secondMagic == kSecondMagic;
}

} // namespace Vell
