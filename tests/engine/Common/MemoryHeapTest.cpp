#include "MemoryHeap.h"
#include "MemoryTestHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <sys/mman.h>

namespace {

using Vell::MemoryHeap;

std::uint32_t FreeBlocks(const Vell::MemoryPool& pool)
{
    return pool.bigCount + pool.smallCount;
}

// Test that a block is its header and data rounded up to 4, at least 12 bytes, and that a freed
// block of 4096 bytes or more goes to the large list, a smaller one to its exact-size list.
TEST(MemoryHeap, BlockSizesFollowTheRequest)
{
    struct Case {
        std::size_t request;
        std::uint32_t block;
    };
    const Case cases[] = {{1, 12}, {4, 12}, {5, 16}, {8, 16}, {9, 20}, {4084, 4092}, {4085, 4096}, {10000, 10008}};
    for (const Case& c : cases) {
        TestHeap heap;
        void* block = heap.Allocate(c.request);
        void* guard = heap.Allocate(1); // keeps the freed block out of the tail
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(TestHeap::BlockSize(block), c.block) << c.request;
        heap.Free(block);
        std::uint32_t offset = heap.OffsetOf(TestHeap::Block(block));
        if (c.block >= 4096)
            EXPECT_EQ(heap->commonPool.bigBlocks, offset) << c.request;
        else
            EXPECT_EQ(heap->commonPool.smallBlocks[c.block / 4], offset) << c.request;
        EXPECT_TRUE(heap.IsConsistent());
        heap.Free(guard);
    }
}

// Test that freeing the block before the end marker moves the marker back, and that the next
// request of that size takes the same address again.
TEST(MemoryHeap, FreeingTheLastBlockGivesItBackToTheTail)
{
    TestHeap heap;
    heap.Allocate(100);
    void* last = heap.Allocate(40);
    char* tail = heap->commonPool.hugePiece.start;
    heap.Free(last);
    EXPECT_EQ(heap->commonPool.hugePiece.start, TestHeap::Block(last));
    EXPECT_EQ(TestHeap::Word(TestHeap::Block(last)), MemoryHeap::kPoolEndMarker);
    EXPECT_EQ(FreeBlocks(heap->commonPool), 0u);
    EXPECT_TRUE(heap.IsConsistent());
    EXPECT_EQ(heap.Allocate(40), last);
    EXPECT_EQ(heap->commonPool.hugePiece.start, tail);
}

// Test that a block freed between two free neighbours leaves one free block of the three sizes,
// whose last word repeats its size, and that the block after it learns that its neighbour is free.
TEST(MemoryHeap, FreedNeighboursMergeIntoOneBlock)
{
    TestHeap heap;
    void* a = heap.Allocate(20);
    void* b = heap.Allocate(60);
    void* c = heap.Allocate(100);
    void* guard = heap.Allocate(1);
    std::uint32_t total = TestHeap::BlockSize(a) + TestHeap::BlockSize(b) + TestHeap::BlockSize(c);
    heap.Free(a);
    heap.Free(c);
    EXPECT_EQ(FreeBlocks(heap->commonPool), 2u);
    heap.Free(b);
    char* start = TestHeap::Block(a);
    EXPECT_EQ(TestHeap::Word(start + 8), total);
    EXPECT_EQ(TestHeap::Word(start + total - 4), total);
    EXPECT_EQ(FreeBlocks(heap->commonPool), 1u);
    EXPECT_EQ(heap->commonPool.freeSize, total);
    EXPECT_NE(TestHeap::Word(TestHeap::Block(guard)) & MemoryHeap::kPrevFreeBit, 0u);
    EXPECT_TRUE(heap.IsConsistent());
}

// The resident pages among n pages from address (mincore).
std::size_t ResidentPages(const void* address, std::size_t pages)
{
    std::vector<unsigned char> flags(pages);
    const auto start = reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t(4095);
    if (::mincore(reinterpret_cast<void*>(start), pages * 4096, flags.data()) != 0)
        return ~std::size_t(0);
    return static_cast<std::size_t>(std::count_if(flags.begin(), flags.end(), [](unsigned char f) { return f & 1; }));
}

// Test that a freed block of 256 KiB or more gives its pages back to the system, into the free
// list or into the tail, while the free block's links and size tag, the neighbours' bytes and the
// heap's check survive, and the span serves the next request as before (reading as zero); a
// smaller block keeps its pages.
TEST(MemoryHeap, LargeFreedBlocksGiveTheirPagesBack)
{
    TestHeap heap(0x1000000);
    constexpr std::size_t kLarge = 0x100000;
    for (bool last : {false, true}) {
        char* before = static_cast<char*>(heap.Allocate(100));
        char* large = static_cast<char*>(heap.Allocate(kLarge));
        char* after = last ? nullptr : static_cast<char*>(heap.Allocate(100));
        ASSERT_NE(large, nullptr);
        std::memset(before, 0x11, 100);
        std::memset(large, 0x22, kLarge);
        if (after)
            std::memset(after, 0x33, 100);
        EXPECT_EQ(ResidentPages(large, kLarge / 4096), kLarge / 4096);
        heap.Free(large);
        EXPECT_LE(ResidentPages(large, kLarge / 4096), 2u) << last;
        EXPECT_EQ(before[99], 0x11);
        if (after) {
            EXPECT_EQ(after[0], 0x33);
        }
        EXPECT_TRUE(heap.IsConsistent()) << last;
        char* again = static_cast<char*>(heap.Allocate(kLarge));
        EXPECT_EQ(again, large) << last;
        EXPECT_EQ(again[kLarge / 2], 0);
        std::memset(again, 0x44, kLarge);
        heap.Free(again);
        heap.Free(before);
        if (after)
            heap.Free(after);
        EXPECT_TRUE(heap.IsConsistent()) << last;
    }

    char* small = static_cast<char*>(heap.Allocate(0x20000));
    void* guard = heap.Allocate(1);
    std::memset(small, 0x55, 0x20000);
    heap.Free(small);
    EXPECT_EQ(ResidentPages(small + 4096, 16), 16u);
    heap.Free(guard);
    EXPECT_TRUE(heap.IsConsistent());
}

// Test that a request cut from a larger free block leaves the rest as a free block only when it is
// 12 bytes or more; a smaller rest stays with the block, and no 8-byte free block ever appears.
TEST(MemoryHeap, RemaindersUnderTwelveBytesStayWithTheBlock)
{
    struct Case {
        std::size_t freed;     // request whose block is freed between two used blocks
        std::size_t request;
        std::uint32_t block;   // the block the request gets
        std::uint32_t rest;    // the free block left behind, 0 for none
    };
    const Case cases[] = {
        {13, 8, 24, 0},   // 24-byte hole, 16-byte block: 8 left, kept
        {17, 8, 16, 12},  // 28-byte hole: 12 left, freed
        {29, 24, 40, 0},  // 40-byte hole, 32-byte block: 8 left, kept
        {200, 24, 32, 176},
    };
    for (const Case& c : cases) {
        TestHeap heap;
        heap.Allocate(1);
        void* hole = heap.Allocate(c.freed);
        void* after = heap.Allocate(1);
        heap.Free(hole);
        void* block = heap.Allocate(c.request);
        EXPECT_EQ(block, hole) << c.freed;
        EXPECT_EQ(TestHeap::BlockSize(block), c.block) << c.freed;
        EXPECT_EQ(heap->commonPool.freeSize, c.rest) << c.freed;
        bool afterSeesFree = (TestHeap::Word(TestHeap::Block(after)) & MemoryHeap::kPrevFreeBit) != 0;
        EXPECT_EQ(afterSeesFree, c.rest != 0) << c.freed;
        EXPECT_TRUE(heap.IsConsistent());
    }
}

// Test that a request with no block of its exact size takes the smallest listed block above it,
// found across the words of the list bitmap, before it cuts from the tail.
TEST(MemoryHeap, ARequestTakesTheSmallestLargerListedBlock)
{
    TestHeap heap;
    std::vector<void*> holes;
    for (std::size_t request : {29, 189, 2989}) { // blocks of 40 (list 10), 200 (list 50), 3000 (list 750)
        holes.push_back(heap.Allocate(request));
        heap.Allocate(1);
    }
    for (void* hole : holes)
        heap.Free(hole);
    char* tail = heap->commonPool.hugePiece.start;

    EXPECT_EQ(heap.Allocate(25), holes[0]); // a 36-byte block: the 40-byte hole, 4 bytes kept
    EXPECT_EQ(TestHeap::BlockSize(holes[0]), 40u);
    EXPECT_EQ(heap.Allocate(33), holes[1]); // 44 bytes: nothing in word 0 above list 11, list 50 in word 1
    EXPECT_EQ(heap.Allocate(149), holes[2]); // 160 bytes: the 156-byte rest of the 200 is too small
    EXPECT_EQ(heap->commonPool.hugePiece.start, tail);
    EXPECT_TRUE(heap.IsConsistent());
}

// Test that large requests take the smallest block that fits (stopping within an eighth) with
// best fit, and the first block that fits with first fit.
TEST(MemoryHeap, LargeRequestsSearchBestOrFirstFit)
{
    for (std::uint32_t flags : {MemoryHeap::kBestFit, MemoryHeap::kFirstFit}) {
        TestHeap heap(0x100000, 4, flags);
        std::vector<void*> holes;
        for (std::size_t request : {4192, 4992, 8184}) { // freed in this order: the 8192 one heads the list
            holes.push_back(heap.Allocate(request));
            heap.Allocate(1);
        }
        for (void* hole : holes)
            heap.Free(hole);
        void* block = heap.Allocate(4092); // a 4100-byte block
        EXPECT_EQ(block, flags == MemoryHeap::kBestFit ? holes[0] : holes[2]) << flags;
        EXPECT_TRUE(heap.IsConsistent());
    }
}

// Test that an aligned block's data plus offset is a multiple of the alignment, that the filler in
// front of it is 4, 8 or 12 bytes and records alignment and offset, and that freeing the block
// gives the filler back too.
TEST(MemoryHeap, AlignedBlocksCarryAFillerThatFreeingReturns)
{
    for (std::uint32_t alignment : {8u, 16u, 32u, 64u, 256u, 4096u}) {
        for (std::uint32_t offset : {0u, 4u, 12u}) {
            for (int pads = 0; pads < 4; ++pads) {
                TestHeap heap;
                std::vector<void*> blocks;
                for (int i = 0; i < pads; ++i)
                    blocks.push_back(heap.Allocate(1));
                void* block = heap.Allocate(50, alignment, offset);
                ASSERT_NE(block, nullptr);
                EXPECT_EQ((reinterpret_cast<std::uintptr_t>(block) + offset) % alignment, 0u)
                    << alignment << "/" << offset << "/" << pads;
                std::uint32_t first = TestHeap::Word(TestHeap::Block(block));
                if (first & MemoryHeap::kFillerBit) {
                    std::uint32_t filler = TestHeap::Word(TestHeap::Block(block) - 4) & 0xFFC;
                    EXPECT_TRUE(filler == 4 || filler == 8 || filler == 12) << filler;
                    MemoryHeap::BlockInfo info = MemoryHeap::GetBlockInfo(block);
                    EXPECT_EQ(info.alignment, alignment);
                    EXPECT_EQ(info.offset, offset);
                }
                EXPECT_TRUE(heap.IsConsistent()) << alignment << "/" << offset << "/" << pads;
                heap.Free(block);
                for (void* pad : blocks)
                    heap.Free(pad);
                EXPECT_EQ(heap->commonPool.usedSize, 0u);
                EXPECT_EQ(heap->commonPool.fillerCount, 0u);
                EXPECT_EQ(heap->commonPool.hugePiece.start, heap->commonPool.origin);
                EXPECT_TRUE(heap.IsConsistent());
            }
        }
    }
}

// Test that the small pool takes its percentage of the heap, at most half of it.
TEST(MemoryHeap, SmallPoolTakesItsShareUpToHalf)
{
    struct Case {
        std::uint32_t percent;
        std::uint32_t expected;
    };
    const std::uint32_t size = 0x100000;
    for (const Case& c : {Case{0, 0}, Case{20, (size / 1024 * 20 / 100) * 1024}, Case{50, size / 2},
                          Case{60, size / 2}}) {
        TestHeap heap(size, 4, MemoryHeap::kBestFit, c.percent);
        std::uint32_t small = heap->smallPool.origin
                                  ? static_cast<std::uint32_t>(heap->commonPool.origin - heap->smallPool.origin)
                                  : 0;
        EXPECT_EQ(small, c.expected) << c.percent;
        EXPECT_TRUE(heap.IsConsistent());
    }
}

// Test that requests whose block cannot be represented in the 30-bit size field are refused,
// including those that wrapped to a small block in 32-bit arithmetic, and leave the heap intact.
TEST(MemoryHeap, RequestsTooLargeForTheSizeFieldAreRefused)
{
    TestHeap heap(0x100000, 4, MemoryHeap::kBestFit, 20);
    void* block = heap.Allocate(100);
    for (std::size_t request : {std::size_t(0x3FFFFFF0), std::size_t(0x40000000), std::size_t(0xFFFFFFF5),
                                std::size_t(0xFFFFFFFF), SIZE_MAX - 10, SIZE_MAX, std::size_t(0x200000)}) {
        EXPECT_EQ(heap.Allocate(request), nullptr) << request;
        EXPECT_EQ(heap.Allocate(request, 16), nullptr) << request;
        EXPECT_EQ(MemoryHeap::ResizeInPlace(block, request), nullptr) << request;
        EXPECT_EQ(TestHeap::BlockSize(block), 108u);
    }
    EXPECT_TRUE(heap.IsConsistent());
}

// Test that a full heap refuses further blocks and stays consistent.
TEST(MemoryHeap, AFullHeapRefusesFurtherBlocks)
{
    TestHeap heap(0x10000);
    std::vector<void*> blocks;
    while (void* block = heap.Allocate(1000))
        blocks.push_back(block);
    EXPECT_GT(blocks.size(), 40u);
    EXPECT_LT(MemoryHeap::GetFreeSize(heap.Get()), 1012u);
    EXPECT_TRUE(heap.IsConsistent());
    for (void* block : blocks)
        heap.Free(block);
    EXPECT_EQ(MemoryHeap::GetAllocatedSize(heap.Get()), 0u);
}

// Test each way a block grows or shrinks where it stands, and the cases where it cannot.
TEST(MemoryHeap, ResizeInPlaceGrowsAndShrinksWhereTheBlockStands)
{
    struct Case {
        const char* name;
        std::function<void(TestHeap&, void*)> arrange; // what follows the block
        std::size_t request;
        bool resized;
        std::uint32_t block;
    };
    auto tail = [](TestHeap&, void*) {};
    auto used = [](TestHeap& heap, void*) { heap.Allocate(1); };
    auto freeAfter = [](std::size_t size) {
        return [size](TestHeap& heap, void*) {
            void* next = heap.Allocate(size);
            heap.Allocate(1);
            heap.Free(next);
        };
    };
    const Case cases[] = {
        // The block is 40 bytes (request 29).
        {"grows into the tail", tail, 500, true, 508},
        {"shrinks into the tail", tail, 9, true, 20},
        {"grows into a free block, rest freed", freeAfter(100), 60, true, 68},
        {"absorbs a free block leaving under 12", freeAfter(13), 45, true, 64},
        {"grows past a free block", freeAfter(13), 61, false, 40},
        {"cannot grow into a used block", used, 33, false, 40},
        {"shrinks by under 12 before a used block", used, 25, true, 40},
        {"shrinks before a used block, rest freed", used, 13, true, 24},
        {"shrinks into a free block", freeAfter(100), 25, true, 36},
    };
    for (const Case& c : cases) {
        TestHeap heap;
        void* block = heap.Allocate(29);
        c.arrange(heap, block);
        void* result = MemoryHeap::ResizeInPlace(block, c.request);
        EXPECT_EQ(result, c.resized ? block : nullptr) << c.name;
        EXPECT_EQ(TestHeap::BlockSize(block), c.block) << c.name;
        EXPECT_TRUE(heap.IsConsistent()) << c.name;
    }

    // A small-pool block never grows to a large one.
    TestHeap heap(0x100000, 4, MemoryHeap::kBestFit, 20);
    void* small = heap.Allocate(100);
    ASSERT_LT(TestHeap::Block(small), heap->commonPool.origin);
    EXPECT_EQ(MemoryHeap::ResizeInPlace(small, 5000), nullptr);
    EXPECT_NE(MemoryHeap::ResizeInPlace(small, 4000), nullptr);
    EXPECT_TRUE(heap.IsConsistent());
}

// Test that after a long random run of allocations (aligned or not), frees and resizes the heap's
// check passes, its figures add up, and every block kept its contents.
TEST(MemoryHeap, RandomRunKeepsTheHeapConsistent)
{
    struct Config {
        std::uint32_t alignment;
        std::uint32_t flags;
        std::uint32_t smallPercent;
    };
    for (const Config& config : {Config{4, MemoryHeap::kBestFit, 0}, Config{4, MemoryHeap::kBestFit, 20},
                                 Config{16, MemoryHeap::kBestFit, 20}, Config{4, MemoryHeap::kFirstFit, 0}}) {
        TestHeap heap(0x400000, config.alignment, config.flags, config.smallPercent);
        struct Live {
            unsigned char* data;
            std::size_t size;
            unsigned char fill;
        };
        std::vector<Live> live;
        std::mt19937 random(config.alignment * 100 + config.smallPercent + config.flags);
        auto sizeOf = [&] {
            std::uint32_t r = random() % 100;
            return r < 80 ? 1 + random() % 300 : r < 97 ? 300 + random() % 4000 : 4000 + random() % 30000;
        };
        auto verify = [](const Live& block) {
            for (std::size_t i = 0; i < block.size; ++i)
                if (block.data[i] != block.fill)
                    return false;
            return true;
        };
        for (int step = 0; step < 20000; ++step) {
            std::uint32_t op = random() % 10;
            if (op < 5 || live.empty()) {
                std::size_t size = sizeOf();
                std::uint32_t alignments[] = {0, 0, 0, 8, 16, 64};
                std::uint32_t alignment = alignments[random() % 6];
                auto data = static_cast<unsigned char*>(heap.Allocate(size, alignment));
                if (!data)
                    continue;
                if (alignment) {
                    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignment, 0u);
                }
                Live block{data, size, static_cast<unsigned char>(step)};
                std::memset(data, block.fill, size);
                live.push_back(block);
            } else if (op < 8) {
                std::size_t index = random() % live.size();
                ASSERT_TRUE(verify(live[index])) << "step " << step;
                heap.Free(live[index].data);
                live[index] = live.back();
                live.pop_back();
            } else {
                Live& block = live[random() % live.size()];
                std::size_t size = sizeOf();
                if (MemoryHeap::ResizeInPlace(block.data, size)) {
                    block.size = std::min(block.size, size);
                    ASSERT_TRUE(verify(block)) << "step " << step;
                    block.size = size;
                    std::memset(block.data, block.fill, size);
                }
            }
            if (step % 2000 == 0) {
                ASSERT_TRUE(heap.IsConsistent()) << "step " << step;
            }
        }
        ASSERT_TRUE(heap.IsConsistent());
        for (const Live& block : live) {
            ASSERT_TRUE(verify(block));
            heap.Free(block.data);
        }
        EXPECT_EQ(MemoryHeap::GetAllocatedSize(heap.Get()), 0u);
        EXPECT_EQ(MemoryHeap::GetUsedBlockCount(heap.Get()), 0u);
        EXPECT_TRUE(heap.IsConsistent());
    }
}

using MemoryHeapDeathTest = testing::Test;

// Test that a block whose heap word does not lead to its heap is a fatal heap error.
TEST_F(MemoryHeapDeathTest, AWrongHeapHandleIsFatal)
{
    auto body = [] {
        TestHeap heap;
        void* block = heap.Allocate(10);
        TestHeap::Word(TestHeap::Block(block) + 4) -= 16;
        heap.Free(block);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1),
                "Panic error in file \"\\.\\\\Common\\\\MemoryCheck\", line 37:\n  Heap handle is wrong or heap is "
                "corrupted");
}

// Test that a heap too small for its header is a fatal heap error.
TEST_F(MemoryHeapDeathTest, AHeapTooSmallForItsHeaderIsFatal)
{
    auto body = [] {
        auto base = static_cast<char*>(::VirtualAlloc(nullptr, 0x10000, MEM_RESERVE, PAGE_READWRITE));
        Vell::MemoryArena arena;
        arena.Assign(base, 0x10000);
        MemoryHeap* heap = arena.PlaceHeap(MemoryHeap::HeaderSize() + 8);
        MemoryHeap::Initialize(heap, "Tiny", 4, MemoryHeap::kBestFit, 0);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1), "line 37:\n  Heap size is insufficient");
}

} // namespace
