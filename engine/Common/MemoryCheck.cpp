// The heap's consistency check (MemoryHeap::Check) and its fatal handle error.
//
// The check trusts nothing it reads: list links and block sizes are bounded by the pool before
// they are followed, so a corrupted heap gives a reason instead of a crash or an endless walk.
#include "MemoryHeap.h"

#include "Diagnostics.h"
#include "MemoryManager.h"

namespace Vell {

namespace {

using u32 = std::uint32_t;

u32 WordAt(const char* p)
{
    return *reinterpret_cast<const u32*>(p);
}

struct PoolTexts {
    const char* bigCount;
    const char* smallCount;
    const char* freeSizeLists;
    const char* smallMap;
    const char* smallMapMap;
    const char* endMarker;
    const char* counts;
    const char* freeSizeWalk;
    const char* usedSizeWalk;
};

const PoolTexts kSmallTexts = {
    "SmallPool is corrupted: bigCount field is wrong (amount of free blocks in bigBlocks list differs)",
    "SmallPool is corrupted: smallCount field is wrong (amount of free blocks in smallBlocks[] array differs)",
    "SmallPool is corrupted: freeSize field does not correspond to the total size of all free blocks in small pool",
    "SmallPool is corrupted: smallMap[] array does not correspond to smallBlocks[] array",
    "SmallPool is corrupted: smallMapMap field does not correspond to smallMap[] array",
    "SmallPool is corrupted: POOL_END_MARKER is missing",
    "SmallPool is corrupted: *count fields don't correspond to real amount of blocks in the pool",
    "SmallPool is corrupted: freeSize field does not correspond to real amount of free blocks in the pool",
    "SmallPool is corrupted: usedSize field does not correspond to real amount of used blocks in the pool",
};

const PoolTexts kCommonTexts = {
    "CommonPool is corrupted: bigCount field is wrong (amount of free blocks in bigBlcoks list differs)",
    "CommonPool is corrupted: smallCount field is wrong (amount of free blocks in smallBlocks[] array differs)",
    "CommonPool is corrupted: freeSize field does not correspond to the total size of all free blocks in common pool",
    "CommonPool is corrupted: smallMap[] array does not correspond to smallBlocks[] array",
    "CommonPool is corrupted: smallMapMap field does not correspond to smallMap[] array",
    "CommonPool is corrupted: POOL_END_MARKER is missing",
    "CommonPool is corrupted: *count fields don't correspond to real amount of blocks in the pool",
    "CommonPool is corrupted: freeSize field does not correspond to real amount of free blocks in the pool",
    "CommonPool is corrupted: usedSize field does not correspond to real amount of used blocks in the pool",
};

class Checker {
public:
    Checker(const MemoryHeap* heap) : m_heap(heap), m_base(reinterpret_cast<const char*>(heap)) {}

    const char* Run()
    {
        const MemoryHeap* heap = m_heap;
        if (!heap || heap->self != heap)
            return "Heap handle is wrong or heap is corrupted";
        if (heap->firstMagic != MemoryHeap::kFirstMagic || heap->secondMagic != MemoryHeap::kSecondMagic ||
            (heap->blockTag & ~MemoryHeap::kUntrackedTag) != 0)
            return "Memory heap header is corrupted";

        const MemoryPool& small = heap->smallPool;
        const MemoryPool& common = heap->commonPool;
        // Offsets in the free lists count from m_base, the heap's own address. If a small pool
        // exists, it starts exactly here, right after the header.
        char const* dataStart = m_base + MemoryHeap::HeaderSize();
        char const* heapEnd = m_base + heap->heapSize;
        std::uint64_t room = heap->heapSize - MemoryHeap::HeaderSize();

        // The small pool is optional. When it is present, its tail must end exactly where the
        // common pool begins. The 4 is the end-marker word at hugePiece.start, which neither
        // committed nor uncommitted counts. For example, origin O with 0x10000 bytes and a
        // 32772-byte first piece gives committed 32768 and uncommitted 32764, so O+4+32768+32764 =
        // O+0x10000.
        if (small.origin) {
            if (small.origin != dataStart)
                return "SmallPool is corrupted: origin field is wrong";
            if (!TailIsSane(small, room) ||
                small.hugePiece.start + 4 + small.hugePiece.committed + small.hugePiece.uncommitted != common.origin)
                return "SmallPool is corrupted: hugePiece structure is wrong";
        } else if (small.hugePiece.start || small.hugePiece.committed || small.hugePiece.committedEnd ||
                   small.hugePiece.uncommitted) {
            return "SmallHeap is corrupted: pool.origin == NULL but pool.hugePiece is not zeroed";
        }
        if (const char* reason = CheckLists(small, kSmallTexts))
            return reason;

        // The common pool is always present. Its tail may end at or before the heap's end, but not
        // past it.
        if (common.origin < dataStart || common.origin >= heapEnd)
            return "CommonPool is corrupted: origin field is wrong";
        if (!TailIsSane(common, room) || common.hugePiece.start + 4 + common.hugePiece.committed +
                                                 common.hugePiece.uncommitted > heapEnd)
            return "CommonPool is corrupted: hugePiece structure is wrong";
        if (const char* reason = CheckLists(common, kCommonTexts))
            return reason;

        // The walks run only after both pools' lists and end markers have passed, because a walk
        // trusts hugePiece.start as the point where it stops.
        if (small.origin)
            if (const char* reason = Walk(small, kSmallTexts))
                return reason;
        if (const char* reason = Walk(common, kCommonTexts))
            return reason;

        // The sum is the header, one 4-byte end marker per pool, and each pool's tail, used bytes
        // and free bytes. Used bytes include fillers, so every byte of the heap is counted exactly
        // once.
        std::uint64_t total = MemoryHeap::HeaderSize() + (small.origin ? 8 : 4);
        for (const MemoryPool* pool : {&small, &common})
            total += std::uint64_t(pool->hugePiece.committed) + pool->hugePiece.uncommitted + pool->usedSize +
                     pool->freeSize;
        if (total != heap->heapSize)
            return "Heap is corrupted: field heapSize differs from the total size of all blocks in heap";
        return nullptr;
    }

private:
    // The two 32-bit tail sizes are added in 64 bits so that corrupt values cannot wrap around.
    // Their sum must stay below the data room.
    static bool TailIsSane(const MemoryPool& pool, std::uint64_t room)
    {
        return pool.hugePiece.start >= pool.origin &&
               std::uint64_t(pool.hugePiece.committed) + pool.hugePiece.uncommitted < room;
    }

    // A free block's start, when the offset names a 12-byte block inside the pool's cut part.
    const char* FreeBlockAt(const MemoryPool& pool, u32 offset) const
    {
        // This rejects offsets before the origin, blocks whose 12 bytes would reach past the
        // tail's end marker, and offsets that are not multiples of 4. The caller's loop stops on
        // offset 0, so 0 never gets here.
        const char* block = m_base + offset;
        if (block < pool.origin || block + MemoryHeap::kMinBlockSize > pool.hugePiece.start || (offset & 3))
            return nullptr;
        return block;
    }

    // This bounds how many blocks of at least 12 bytes the cut part can hold. The +1 keeps the
    // bound at 1 for an empty cut part. A 120-byte cut part gives 10 + 1 = 11.
    u32 MaxBlocks(const MemoryPool& pool) const
    {
        return static_cast<u32>((pool.hugePiece.start - pool.origin) / MemoryHeap::kMinBlockSize) + 1;
    }

    // One free list: its links, and the flags of its sizes. Counts its blocks and bytes.
    const char* CheckList(const MemoryPool& pool, u32 head, u32& count, std::uint64_t& bytes, bool& overrun) const
    {
        // The count is shared across calls, since the small lists all add to one counter. The
        // limit therefore applies to the running total, and it also ends a walk caught in a cyclic
        // list.
        u32 previous = 0;
        u32 limit = MaxBlocks(pool);
        for (u32 offset = head; offset; ++count) {
            if (count > limit) {
                overrun = true;
                return nullptr;
            }
            const char* block = FreeBlockAt(pool, offset);
            // A bad head cannot be counted, so overrun lets the caller report its count text. A
            // bad later link is reported as a broken prev field.
            if (!block) {
                // A head outside the pool cannot be counted; a link outside it cannot point back.
                if (!previous)
                    overrun = true;
                return previous ? "Heap is corrupted: FreeBlock.prev field is wrong" : nullptr;
            }
            // A free block holds prev at +0, next at +4 and its size at +8. The prev of each block
            // must equal the offset just left, and the prev of a head must be 0.
            u32 prev = WordAt(block);
            if (!previous && prev != 0)
                return "Heap is corrupted: FreeBlock.prev field is not NULL for first block in list";
            if (previous && prev != previous)
                return "Heap is corrupted: FreeBlock.prev field is wrong";
            u32 size = WordAt(block + 8);
            // The size must be a multiple of 4 with both top bits clear.
            if (size & 0xC0000003)
                return "Heap is corrupted: one of free blocks contains wrong flags";
            bytes += size;
            previous = offset;
            offset = WordAt(block + 4);
        }
        return nullptr;
    }

    const char* CheckLists(const MemoryPool& pool, const PoolTexts& texts) const
    {
        u32 bigCount = 0, smallCount = 0;
        std::uint64_t bytes = 0;
        bool overrun = false;
        if (const char* reason = CheckList(pool, pool.bigBlocks, bigCount, bytes, overrun))
            return reason;
        // An overrun means the list could not be counted, so it is reported as a wrong count.
        if (overrun || bigCount != pool.bigCount)
            return texts.bigCount;
        // All exact-size lists add into one smallCount and the same byte sum, which is compared
        // with freeSize once the big and small lists are done.
        for (int k = 0; k < MemoryPool::kSmallLists; ++k) {
            if (const char* reason = CheckList(pool, pool.smallBlocks[k], smallCount, bytes, overrun))
                return reason;
            if (overrun)
                return texts.smallCount;
        }
        if (smallCount != pool.smallCount)
            return texts.smallCount;
        if (bytes != pool.freeSize)
            return texts.freeSizeLists;
        // This is a two-level bitmap. Bit k of the small map is set exactly when list k is
        // non-empty, and bit w of smallMapMap exactly when small-map word w is non-zero. For
        // example, list 37 is word 1, bit 5.
        for (int k = 0; k < MemoryPool::kSmallLists; ++k) {
            bool listed = pool.smallBlocks[k] != 0;
            bool mapped = (pool.smallMap[k >> 5] >> (k & 31)) & 1;
            if (listed != mapped)
                return texts.smallMap;
        }
        for (int w = 0; w < MemoryPool::kSmallLists / 32; ++w) {
            bool filled = pool.smallMap[w] != 0;
            bool mapped = (pool.smallMapMap >> w) & 1;
            if (filled != mapped)
                return texts.smallMapMap;
        }
        // A missing small pool has no marker to check. The common pool's origin has already been
        // bounded, so it always gets here.
        if (pool.origin && WordAt(pool.hugePiece.start) != MemoryHeap::kPoolEndMarker)
            return texts.endMarker;
        return nullptr;
    }

    // Walks the pool's blocks from its origin to its end marker.
    const char* Walk(const MemoryPool& pool, const PoolTexts& texts) const
    {
        // The kind of the previous block enforces the neighbour rules. No free block may follow
        // another free block or a filler, and a filler must be followed by a used block.
        enum class Kind { None, Free, Used, Filler };
        Kind before = Kind::None;
        u32 freeCount = 0, usedCount = 0, fillerCount = 0;
        std::uint64_t freeBytes = 0, usedBytes = 0;
        // The alignment and offset of the latest filler are checked against the used block that
        // comes right after it.
        u32 fillerAlignment = 4, fillerOffset = 0;
        const char* end = pool.hugePiece.start;
        const char* p = pool.origin;
        while (p < end) {
            u32 first = WordAt(p);
            u32 length;
            // A first word with its low two bits clear is a free block's prev link. Its size sits
            // at +8 and is repeated in its last word.
            if ((first & 3) == 0) {
                if (end - p < MemoryHeap::kMinBlockSize)
                    return "FreeBlock corrupted: block contains wrong flags";
                u32 size = WordAt(p + 8);
                if (size & 0xC0000003)
                    return "FreeBlock corrupted: block contains wrong flags";
                if (before == Kind::Free || before == Kind::Filler)
                    return "FreeBlock is corrupted: wrong block type before the block";
                // The size is bounded before the trailing tag is read, so the read stays inside
                // the pool.
                if (size < MemoryHeap::kMinBlockSize || size > end - p || WordAt(p + size - 4) != size)
                    return "FreeBlock is corrupted: sizeFlags field repetition mismatch";
                ++freeCount;
                freeBytes += size;
                length = size;
                before = Kind::Free;
            } else if (first & MemoryHeap::kUsedBit) {
                // The word at +4 is the block's distance back to the heap, so subtracting it must
                // land on this heap.
                if (end - p < MemoryHeap::kMinBlockSize ||
                    reinterpret_cast<const MemoryHeap*>(p - WordAt(p + 4)) != m_heap)
                    return "UsedBlock is corrupted: heap field is wrong";
                bool fillerFlag = (first & MemoryHeap::kFillerBit) != 0;
                bool prevFreeFlag = (first & MemoryHeap::kPrevFreeBit) != 0;
                // The filler bit must be set exactly when a filler comes before, and the prev-free
                // bit exactly when a free block comes before.
                if (fillerFlag != (before == Kind::Filler) || prevFreeFlag != (before == Kind::Free))
                    return "UsedBlock is corrupted: wrong block type before the block";
                // Data begins 8 bytes into the block. With alignment 16 and offset 0, p+8 must be
                // a multiple of 16.
                if (fillerFlag &&
                    (reinterpret_cast<std::uintptr_t>(p) + 8 + fillerOffset) % fillerAlignment != 0)
                    return "Heap is corrupted: align or offset fields of FillerBlock don't correspond to real data "
                           "alignment of UsedBlock";
                u32 size = first & MemoryHeap::kSizeMask;
                if (size < MemoryHeap::kMinBlockSize || size > end - p)
                    return "UsedBlock is corrupted: size field is wrong";
                ++usedCount;
                usedBytes += size;
                length = size;
                before = Kind::Used;
            } else {
                // A first word with its low bits set but the used bit clear is a filler. Its
                // length is bits 2–11, and its last word must match its first in every bit except
                // prev-free.
                if (before == Kind::Filler || ((first & MemoryHeap::kPrevFreeBit) != 0) != (before == Kind::Free))
                    return "FillerBlock is corrupted: wrong block type before the block";
                length = first & 0xFFC;
                if (length == 0 || length > end - p ||
                    ((WordAt(p + length - 4) ^ first) & ~MemoryHeap::kPrevFreeBit) != 0)
                    return "FillerBlock is corrupted: sizeFlags field repetition mismatch";
                // Bits 14–17 hold the alignment's log2, so only 4 to 4096 bytes are allowed. Bits
                // 12–13 and 28–29 must be clear, and the offset is bits 18–27.
                u32 log2 = (first >> 14) & 15;
                if (log2 < 2 || log2 > 12)
                    return "FillerBlock is corrupted: align field is wrong";
                if (first & 0x30003000)
                    return "FillerBlock is corrupted: sizeFlags field contains unexpected bits";
                fillerAlignment = 1u << log2;
                fillerOffset = (first >> 16) & 0xFFC;
                ++fillerCount;
                // Filler bytes count as used, just as the pool's usedSize includes them.
                usedBytes += length;
                before = Kind::Filler;
            }
            p += length;
        }
        // The walk must land exactly on the end marker, and the last block must be a used one.
        if (p != end || before == Kind::Free || before == Kind::Filler)
            return "Heap pool is corrupted: there is unexpected free or filler block at the end of pool";
        // Every free block found by walking must also appear in one of the lists, as the big count
        // plus the small count.
        if (freeCount != pool.bigCount + pool.smallCount || usedCount != pool.usedCount ||
            fillerCount != pool.fillerCount)
            return texts.counts;
        if (freeBytes != pool.freeSize)
            return texts.freeSizeWalk;
        if (usedBytes != pool.usedSize)
            return texts.usedSizeWalk;
        return nullptr;
    }

    const MemoryHeap* m_heap;
    const char* m_base;
};

} // namespace

// This returns true when the heap is consistent. If reason is given, it receives null or the first
// mismatch found, in Run's order.
bool MemoryHeap::Check(const MemoryHeap* heap, const char** reason)
{
    const char* failure = Checker(heap).Run();
    if (reason)
        *reason = failure;
    return failure == nullptr;
}

void MemoryHeap::HeapError(const char* text)
{
    // The manager's lock is released before the panic, in the same order the heap code uses on its
    // other fatal paths.
    MemoryManager::ReleaseLock();
    Panic(".\\Common\\MemoryCheck", 37, text);
}

} // namespace Vell
