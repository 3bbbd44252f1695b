/*
 * Damages a sample heap one field at a time and checks that MemoryHeap::Check returns false with
 * exactly the expected reason string. Sample builds a TestHeap and allocates and frees blocks in a
 * fixed order, so that the pools hold used, free and filler blocks. It keeps pointers to the block
 * headers, which sit eight bytes below each data pointer. Each case gets its own fresh Sample,
 * which must pass IsConsistent before its damage lambda rewrites raw words through W, MakeFree or
 * SetFiller.
 */
#include "MemoryHeap.h"
#include "MemoryTestHeap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Vell::MemoryHeap;

// A heap with a bit of everything: in the small pool used blocks, two free blocks in one list, an
// aligned block behind an 8- or 12-byte filler; in the common pool a large free block.
struct Sample {
    std::unique_ptr<TestHeap> heap;
    char* a = nullptr;       // used, first in the small pool
    char* first = nullptr;   // free, second in its list
    char* b = nullptr;       // used, after a free block
    char* second = nullptr;  // free, head of the same list
    char* aligned = nullptr; // used, behind a filler
    char* filler = nullptr;
    // Length of the filler found in front of the aligned block; zero means none has been found yet
    // and keeps the search loop running.
    std::uint32_t fillerLength = 0;
    char* last = nullptr;    // used, last before the small pool's end marker
    char* large = nullptr;   // free, in the common pool's large list

    // The last argument is 20 when a small pool is wanted and 0 otherwise; the cases marked false
    // use the heap built with 0.
    explicit Sample(bool smallPool)
        : heap(std::make_unique<TestHeap>(0x100000, 4, MemoryHeap::kBestFit, smallPool ? 20 : 0))
    {
        TestHeap& h = *heap;
        a = Block(h.Allocate(20));
        first = Block(h.Allocate(40));
        b = Block(h.Allocate(20));
        second = Block(h.Allocate(40));
        h.Allocate(20);
        void* data = nullptr;
        // Retries a 30-byte, 16-aligned allocation until the header's filler bit is set and the
        // word just below the header, masked with 0xFFC, gives a length of at least 8.
        while (!fillerLength) {
            data = h.Allocate(30, 16);
            std::uint32_t length = TestHeap::Word(Block(data) - 4) & 0xFFC;
            if ((TestHeap::Word(Block(data)) & MemoryHeap::kFillerBit) && length >= 8) {
                fillerLength = length;
            } else {
                // A rejected try is freed and a 1-byte block is allocated, so the next attempt
                // starts at a different address and gets a different alignment gap.
                h.Free(data);
                h.Allocate(1); // shifts the next try by 12 bytes
            }
        }
        aligned = Block(data);
        // The filler starts fillerLength bytes before the aligned block's header.
        filler = aligned - fillerLength;
        large = Block(h.Allocate(6000));
        h.Allocate(5000); // keeps the large block out of the common pool's tail
        last = Block(h.Allocate(20));
        // Free takes data pointers, so each header pointer gets its 8 bytes back; second is freed
        // after first, which makes it the head of their shared list.
        h.Free(first + 8);
        h.Free(second + 8);
        h.Free(large + 8);
    }

    // Converts a data pointer returned by the heap to its block header, 8 bytes lower.
    static char* Block(void* data) { return static_cast<char*>(data) - 8; }
    MemoryHeap* Heap() const { return heap->Get(); }
    // Gives writable access to the 32-bit word at any address, which is how the cases damage
    // headers in place.
    std::uint32_t& W(char* p) const { return TestHeap::Word(p); }
    std::uint32_t Offset(char* p) const { return heap->OffsetOf(p); }
    // Rewrites a used block in the free layout the cases rely on: both link words cleared, the
    // bare size at offset 8, and a copy of the size in the last word.
    void MakeFree(char* block) const
    {
        std::uint32_t size = W(block) & MemoryHeap::kSizeMask;
        W(block) = 0;
        W(block + 4) = 0;
        W(block + 8) = size;
        W(block + size - 4) = size;
    }
    // Changes the same bits in both copies of the filler's size-and-flags word, at its start and
    // just below the aligned header, so that only the intended field differs; the repetition case
    // instead changes one copy alone.
    void SetFiller(std::uint32_t set, std::uint32_t clear = 0) const
    {
        W(filler) = (W(filler) & ~clear) | set;
        W(aligned - 4) = (W(aligned - 4) & ~clear) | set;
    }
};

// Test that each kind of damage is found and named by the heap's check.
TEST(MemoryCheck, DamageIsFoundAndNamed)
{
    struct Case {
        std::function<void(Sample&)> damage;
        const char* reason;
        bool smallPool = true;
    };
    // Covers bits 14 through 17; the align case clears them and then sets only bit 14.
    constexpr std::uint32_t log2Mask = 15u << 14;
    const Case cases[] = {
        {[](Sample& s) { s.Heap()->self = nullptr; }, "Heap handle is wrong or heap is corrupted"},
        {[](Sample& s) { s.Heap()->secondMagic ^= 1; }, "Memory heap header is corrupted"},
        {[](Sample& s) { s.Heap()->blockTag = 1; }, "Memory heap header is corrupted"},
        {[](Sample& s) { s.Heap()->smallPool.origin += 4; }, "SmallPool is corrupted: origin field is wrong"},
        {[](Sample& s) { s.Heap()->smallPool.hugePiece.uncommitted += 4; },
         "SmallPool is corrupted: hugePiece structure is wrong"},
        {[](Sample& s) { s.Heap()->smallPool.hugePiece.committed = 4; },
         "SmallHeap is corrupted: pool.origin == NULL but pool.hugePiece is not zeroed", false},
        {[](Sample& s) { s.W(s.second) = s.Offset(s.b); },
         "Heap is corrupted: FreeBlock.prev field is not NULL for first block in list"},
        {[](Sample& s) { s.W(s.first) = s.Offset(s.b); }, "Heap is corrupted: FreeBlock.prev field is wrong"},
        {[](Sample& s) { s.W(s.first + 8) |= 0x40000000; },
         "Heap is corrupted: one of free blocks contains wrong flags"},
        {[](Sample& s) { s.Heap()->smallPool.bigBlocks = 4; },
         "SmallPool is corrupted: bigCount field is wrong (amount of free blocks in bigBlocks list differs)"},
        {[](Sample& s) { s.Heap()->smallPool.bigCount += 1; },
         "SmallPool is corrupted: bigCount field is wrong (amount of free blocks in bigBlocks list differs)"},
        {[](Sample& s) { s.Heap()->smallPool.smallCount -= 1; },
         "SmallPool is corrupted: smallCount field is wrong (amount of free blocks in smallBlocks[] array differs)"},
        {[](Sample& s) { s.Heap()->smallPool.freeSize += 4; },
         "SmallPool is corrupted: freeSize field does not correspond to the total size of all free blocks in small "
         "pool"},
        {[](Sample& s) { s.Heap()->smallPool.smallMap[3] |= 1u << 5; },
         "SmallPool is corrupted: smallMap[] array does not correspond to smallBlocks[] array"},
        {[](Sample& s) { s.Heap()->smallPool.smallMapMap |= 1u << 30; },
         "SmallPool is corrupted: smallMapMap field does not correspond to smallMap[] array"},
        {[](Sample& s) { s.W(s.Heap()->smallPool.hugePiece.start) = 0; },
         "SmallPool is corrupted: POOL_END_MARKER is missing"},
        {[](Sample& s) { s.Heap()->commonPool.origin = s.heap->Base(); }, "CommonPool is corrupted: origin field is wrong",
         false},
        {[](Sample& s) { s.Heap()->commonPool.hugePiece.uncommitted = s.Heap()->heapSize; },
         "CommonPool is corrupted: hugePiece structure is wrong"},
        {[](Sample& s) { s.Heap()->commonPool.bigCount += 1; },
         "CommonPool is corrupted: bigCount field is wrong (amount of free blocks in bigBlcoks list differs)"},
        {[](Sample& s) { s.Heap()->commonPool.freeSize += 4; },
         "CommonPool is corrupted: freeSize field does not correspond to the total size of all free blocks in "
         "common pool"},
        {[](Sample& s) { s.W(s.Heap()->commonPool.hugePiece.start) = 0; },
         "CommonPool is corrupted: POOL_END_MARKER is missing"},
        {[](Sample& s) { s.W(s.first + 44) += 4; }, "FreeBlock is corrupted: sizeFlags field repetition mismatch"},
        {[](Sample& s) { s.W(s.b + 4) += 4; }, "UsedBlock is corrupted: heap field is wrong"},
        {[](Sample& s) { s.W(s.b) &= ~MemoryHeap::kPrevFreeBit; },
         "UsedBlock is corrupted: wrong block type before the block"},
        {[](Sample& s) { s.SetFiller(4u << 16, 0xFFCu << 16); },
         "Heap is corrupted: align or offset fields of FillerBlock don't correspond to real data alignment of "
         "UsedBlock"},
        {[](Sample& s) { s.W(s.aligned - 4) ^= 4u << 16; },
         "FillerBlock is corrupted: sizeFlags field repetition mismatch"},
        {[](Sample& s) { s.SetFiller(1u << 14, log2Mask); }, "FillerBlock is corrupted: align field is wrong"},
        {[](Sample& s) { s.SetFiller(1u << 12); },
         "FillerBlock is corrupted: sizeFlags field contains unexpected bits"},
        {[](Sample& s) { s.W(s.filler) |= MemoryHeap::kPrevFreeBit; },
         "FillerBlock is corrupted: wrong block type before the block"},
        {[](Sample& s) {
             // Made free on its own, last gives the end-of-pool reason further down; the extra low
             // bit set next makes the free block's flags the reported fault instead.
             s.MakeFree(s.last);
             s.W(s.last + 8) |= 1;
         },
         "FreeBlock corrupted: block contains wrong flags"},
        {[](Sample& s) { s.MakeFree(s.b); }, "FreeBlock is corrupted: wrong block type before the block"},
        {[](Sample& s) { s.MakeFree(s.last); },
         "Heap pool is corrupted: there is unexpected free or filler block at the end of pool"},
        {[](Sample& s) { s.W(s.b) |= MemoryHeap::kSizeMask; }, "UsedBlock is corrupted: size field is wrong"},
        {[](Sample& s) { s.Heap()->smallPool.usedCount += 1; },
         "SmallPool is corrupted: *count fields don't correspond to real amount of blocks in the pool"},
        {[](Sample& s) { s.Heap()->commonPool.fillerCount += 1; },
         "CommonPool is corrupted: *count fields don't correspond to real amount of blocks in the pool"},
        {[](Sample& s) { s.Heap()->smallPool.usedSize += 4; },
         "SmallPool is corrupted: usedSize field does not correspond to real amount of used blocks in the pool"},
        {[](Sample& s) { s.Heap()->commonPool.usedSize -= 4; },
         "CommonPool is corrupted: usedSize field does not correspond to real amount of used blocks in the pool"},
        {[](Sample& s) { s.Heap()->commonPool.hugePiece.uncommitted -= 4; },
         "Heap is corrupted: field heapSize differs from the total size of all blocks in heap"},
    };
    // Each case builds its own Sample, so no damage carries into the next case, and the heap is
    // confirmed consistent first so the failure can be put down to that case's damage.
    for (const Case& c : cases) {
        Sample sample(c.smallPool);
        ASSERT_TRUE(sample.heap->IsConsistent());
        c.damage(sample);
        const char* reason = nullptr;
        // Check must both return false and set the reason to exactly the expected string;
        // streaming the reason identifies the case that failed.
        EXPECT_FALSE(MemoryHeap::Check(sample.Heap(), &reason)) << c.reason;
        EXPECT_STREQ(reason, c.reason);
    }
}

} // namespace
