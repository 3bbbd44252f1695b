#include "MemoryHeap.h"
#include "MemoryManager.h"
#include "MemoryReport.h"
#include "MemoryTestHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Vell::MemoryHeap;
using Vell::MemoryManager;

std::string Report(TestHeap& heap, bool leaks, bool usage)
{
    testing::internal::CaptureStderr();
    MemoryManager::ReportHeap(heap.Get(), leaks, usage);
    return testing::internal::GetCapturedStderr();
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Test that the usage report gives the heap's size, its used and free bytes and blocks (the
// untouched tails counting as one more free block) and the fragmentation of both pools.
TEST(MemoryReport, UsageReportGivesTheHeapsFigures)
{
    TestHeap heap(0x100000, 4, MemoryHeap::kBestFit, 20);
    for (int i = 0; i < 3; ++i)
        heap.Allocate(10); // 20-byte blocks, 12 usable bytes each
    std::string expected = "\nUsage report for memory heap \"Test\":\n"
                           "  Overall heap size: 1024 Kb\n"
                           "  Currently allocated: 36 bytes in 3 block(s)\n"
                           "  Currently free: " +
                           std::to_string(MemoryHeap::GetFreeSize(heap.Get())) +
                           " bytes in 1 block(s)\n"
                           "  Current fragmentation (small/common pool): 0.00 / 0.00\n";
    EXPECT_EQ(Report(heap, false, true), expected);
    EXPECT_EQ(Report(heap, false, false), "");
}

// Test the fragmentation figure: the share of the pool already cut, times free blocks per used.
TEST(MemoryReport, FragmentationWeighsFreeBlocksByTheCutShare)
{
    Vell::MemoryPool pool{};
    static char area[1004];
    pool.origin = area;
    pool.hugePiece.start = area + 1000;
    pool.hugePiece.committed = 1000;
    pool.hugePiece.uncommitted = 2000;
    pool.usedCount = 4;
    pool.smallCount = 1;
    pool.bigCount = 1;
    EXPECT_DOUBLE_EQ(Vell::MemoryReport::GetFragmentation(pool), 0.25 * 0.5);
    pool.usedCount = 0;
    EXPECT_DOUBLE_EQ(Vell::MemoryReport::GetFragmentation(pool), 0.0);
}

// Test that a leaked block is dumped with its address, usable size and first 32 bytes, as hex and
// as text with the control and high bytes shown as dots.
TEST(MemoryReport, LeakDumpShowsTheFirstBytes)
{
    TestHeap heap;
    const char content[] = "Hello, world! 0123456789ABCDEF\x01\xff\x7f";
    auto block = static_cast<char*>(heap.Allocate(sizeof content));
    std::memcpy(block, content, sizeof content);
    char address[32];
    std::snprintf(address, sizeof address, "0x%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)));
    std::string expected = std::string("Warning: memory leaks detected in heap \"Test\": total 36 bytes in 1 block(s)\n") +
                           "  Block #1: address: " + address + ", size: 36 bytes. First bytes:\n" +
                           "    48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 20 30 31   <Hello, world! 01>\n" +
                           "    32 33 34 35 36 37 38 39 41 42 43 44 45 46 01 FF   <23456789ABCDEF..>\n";
    EXPECT_EQ(Report(heap, true, false), expected);
}

// Test that the leak report lists at most 50 blocks of each pool and says so when blocks were left
// out; untracked blocks are never listed.
TEST(MemoryReport, LeakReportListsFiftyBlocksPerPool)
{
    struct Case {
        int tracked;
        int untracked;
        int listed;
        bool incomplete;
    };
    for (const Case& c : {Case{30, 0, 30, false}, Case{80, 0, 50, true}, Case{150, 0, 50, true},
                          Case{10, 200, 10, false}, Case{0, 20, 0, false}}) {
        TestHeap heap;
        for (int i = 0; i < c.untracked; ++i)
            MemoryHeap::SetTracked(heap.Allocate(16), false);
        for (int i = 0; i < c.tracked; ++i)
            heap.Allocate(16);
        std::string report = Report(heap, true, false);
        EXPECT_EQ(Count(report, "Block #"), c.listed) << c.tracked;
        if (c.listed) {
            std::string total = "total " + std::to_string(16 * c.listed) + " bytes in " + std::to_string(c.listed) +
                                " block(s)";
            EXPECT_NE(report.find(total), std::string::npos) << report.substr(0, 200);
        } else {
            EXPECT_EQ(report, "");
        }
        EXPECT_EQ(Count(report, "Report is incomplete! Not all leaks are shown.\n"), c.incomplete ? 1 : 0)
            << c.tracked;
    }

    // Both pools: 50 from each.
    TestHeap heap(0x100000, 4, MemoryHeap::kBestFit, 20);
    for (int i = 0; i < 70; ++i)
        heap.Allocate(16);
    for (int i = 0; i < 70; ++i)
        heap.Allocate(5000);
    EXPECT_EQ(Count(Report(heap, true, false), "Block #"), 100);
}

// Test that a heap that fails its check gets no figures, only the reason.
TEST(MemoryReport, ADamagedHeapIsNamedWithTheReason)
{
    TestHeap heap;
    heap.Allocate(10);
    heap->commonPool.smallMap[7] = 1;
    EXPECT_EQ(Report(heap, true, true),
              "Warning: failed to generate report for heap \"Test\"\n"
              "Warning: heap check failed: CommonPool is corrupted: smallMap[] array does not correspond to "
              "smallBlocks[] array\n");
}

using MemoryReportDeathTest = testing::Test;

TEST_F(MemoryReportDeathTest, AReportOfAWrongHandleIsFatal)
{
    auto body = [] {
        TestHeap heap;
        heap->firstMagic = 0;
        MemoryManager::ReportHeap(heap.Get(), true, true);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1),
                "\"\\.\\\\Common\\\\MemoryReport\", line 131:\n  Heap handle is wrong or heap is corrupted");
}

} // namespace
