// Vell::MemoryHeap: one heap of the memory manager, a contiguous range that manages its own
// blocks: a header, then an optional small pool and the common pool.
//
// Layout of a heap:
//   [MemoryHeap header][SmallPool area (optional)][CommonPool area]
// A pool keeps free blocks in 1024 exact-size lists (sizes under 4096, found through a two-level
// bitmap) and one list of larger blocks, and grows by cutting its untouched tail (`hugePiece`),
// committing system memory in steps. Boundary tags let a free merge with both neighbours at once.
//
// Block formats (the first word's low two bits tell the kind):
//   UsedBlock   [sizeFlags][heap]data...     sizeFlags: bit 0 used, bit 1 a filler precedes,
//                                            bits 2-29 size, bit 30 untracked, bit 31 prev free
//   FreeBlock   [prev][next][size]...[size]  low bits 00; the last word repeats the size
//   FillerBlock [word]...[word]              the 4-12 byte gap in front of an aligned used block:
//                                            bit 1, bits 2-11 length, 14-17 log2 alignment,
//                                            18-27 offset, bit 31 prev free
//   POOL_END_MARKER 0x3FFFFFFE at each pool's `hugePiece` start.
//
// Every word is 32 bits, also on 64-bit builds: links between blocks (free-list `prev`/`next`,
// list heads) are byte offsets from the heap's header, and a used block's heap word is the
// distance from the heap's header to the block. A heap therefore spans less than 1 GiB, and the
// smallest block stays 12 bytes.
//
// None of this is locked: the memory manager calls every operation with its lock held, and a
// fatal heap error releases that lock before it panics. One reader goes without it: a thread that
// holds used blocks in its small-block cache reads their first words. So the heap changes the
// first word of a used block that it was not handed (the previous-free bit, set or cleared by a
// neighbour's free or allocation), and SetTracked changes the tag, only by single atomic stores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vell {

// The pool's untouched tail. The end marker stands at `start`; `committed` bytes after the
// marker are usable at once, `uncommitted` more are reserved. The pool's area ends at
// start + 4 + committed + uncommitted.
struct MemoryHugePiece {
    char* start;
    std::uint32_t committed;
    char* committedEnd;
    std::uint32_t uncommitted;
};

struct MemoryPool {
    static constexpr int kSmallLists = 1024;

    char* origin;                              // first byte of the pool's area; null when absent
    std::uint32_t bigBlocks;                   // free blocks of 4096 bytes or more
    std::uint32_t smallBlocks[kSmallLists];    // list k: free blocks of exactly 4 * k bytes
    std::uint32_t smallMap[kSmallLists / 32];  // bit k % 32 of word k / 32: list k not empty
    std::uint32_t smallMapMap;                 // bit w: smallMap[w] not zero
    MemoryHugePiece hugePiece;
    std::uint32_t bigCount;
    std::uint32_t smallCount;
    std::uint32_t usedCount;
    std::uint32_t fillerCount;
    std::uint32_t freeSize;  // bytes of the free blocks in the lists
    std::uint32_t usedSize;  // bytes of the used blocks, their fillers included
};

struct MemoryHeap {
    static constexpr std::uint32_t kFirstMagic = 0xA56AA95A;
    static constexpr std::uint32_t kSecondMagic = 0x5459CA65;
    static constexpr std::uint32_t kUntrackedTag = 0x40000000;
    static constexpr std::uint32_t kPoolEndMarker = 0x3FFFFFFE;

    // Heap flags (CreateHeap).
    static constexpr std::uint32_t kMayShrink = 1;
    static constexpr std::uint32_t kBestFit = 2;
    static constexpr std::uint32_t kFirstFit = 4;
    static constexpr std::uint32_t kQuiet = 8;

    // Used-block flags.
    static constexpr std::uint32_t kUsedBit = 1;
    static constexpr std::uint32_t kFillerBit = 2;
    static constexpr std::uint32_t kPrevFreeBit = 0x80000000;
    static constexpr std::uint32_t kSizeMask = 0x3FFFFFFC;

    static constexpr std::uint32_t kBlockHeaderSize = 8;
    static constexpr std::uint32_t kMinBlockSize = 12;
    static constexpr std::uint32_t kSmallLimit = 4096;

    std::uint32_t firstMagic;
    MemoryHeap* self;  // a handle is valid only when this equals it
    std::uint32_t heapSize;
    const char* name;  // not copied
    std::uint32_t alignment;
    std::uint32_t flags;
    std::uint32_t blockTag;  // 0 or kUntrackedTag, OR-ed into every block handed out
    MemoryPool smallPool;
    MemoryPool commonPool;
    std::uint32_t secondMagic;

    struct BlockInfo {
        std::size_t usableSize;
        std::uint32_t alignment;  // 4 when the block has no filler
        std::uint32_t offset;     // 0 when the block has no filler
    };

    // Bytes from a heap's start to its data area. The data area starts 8 bytes past a 16-byte
    // boundary, so a block at its start has 16-byte aligned data.
    static std::uint32_t HeaderSize();

    // Sets up a heap whose header the arena has zeroed, with heapSize and self set. Panics when
    // the first pieces of the pools cannot be committed.
    static void Initialize(MemoryHeap* heap, const char* name, std::uint32_t alignment, std::uint32_t flags,
                           std::uint32_t smallPoolPercent);

    // A used block whose data address plus offset is a multiple of alignment (a power of two from
    // 4 to 4096); null when there is no room or the size cannot be represented.
    static void* Allocate(MemoryHeap* heap, std::size_t size, std::uint32_t alignment, std::uint32_t offset);
    static void Free(void* pointer);
    // Asks for the cache lines that Free reads first: the block's header and the header of the
    // block after it, for blocks up to 256 bytes, so that the two misses overlap. A hint only;
    // it reads and changes nothing.
    static void PrefetchForFree(const void* pointer)
    {
        const char* block = static_cast<const char*>(pointer) - kBlockHeaderSize;
        for (int line = 0; line <= 256; line += 64)
            __builtin_prefetch(block + line, 1);
    }
    // Grows or shrinks the block where it stands: the same pointer, or null (the block unchanged).
    static void* ResizeInPlace(void* pointer, std::size_t size);

    static BlockInfo GetBlockInfo(const void* pointer);
    // The heap named by a block's header (not validated).
    static MemoryHeap* GetOwner(const void* pointer);
    static bool IsTracked(const void* pointer);
    static void SetTracked(void* pointer, bool tracked);

    // Usable bytes handed out, and bytes still available (free blocks and untouched tails).
    static std::size_t GetAllocatedSize(const MemoryHeap* heap);
    static std::size_t GetFreeSize(const MemoryHeap* heap);
    static std::uint32_t GetUsedBlockCount(const MemoryHeap* heap);
    static std::uint32_t GetFreeBlockCount(const MemoryHeap* heap);

    // True when the handle and both magic numbers are right.
    static bool IsValidHandle(const MemoryHeap* heap);
    // The full consistency check: true, or false with the first inconsistency in *reason.
    static bool Check(const MemoryHeap* heap, const char** reason);

    // Releases the memory lock and panics in the heap checker's name: a wrong handle, a heap too
    // small for its header.
    [[noreturn]] static void HeapError(const char* text);
};

} // namespace Vell
