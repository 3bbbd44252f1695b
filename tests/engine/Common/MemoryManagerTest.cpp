#include "MemoryManager.h"

#include "ChildProcess.h"
#include "MemoryArena.h"
#include "MemoryHeap.h"
#include "MemoryTestHeap.h"
#include "SanitizerTestSupport.h"

#include <Win32Kernel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Vell::MemoryHeap;
using Vell::MemoryManager;

std::string SelfPath()
{
    char path[4096];
    DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

bool IsAligned(const void* pointer, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % alignment == 0;
}

// Test that operator new serves every size with 16-byte aligned, distinct blocks from the current
// heap, size 0 included, and the over-aligned forms with their alignment.
TEST(MemoryManager, OperatorNewGivesAlignedBlocksFromTheCurrentHeap)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    void* zero = ::operator new(0);
    void* zeroToo = ::operator new(0);
    EXPECT_NE(zero, zeroToo);
    EXPECT_EQ(MemoryHeap::GetOwner(zero), MemoryManager::GetCurrentHeap());
    ::operator delete(zero);
    ::operator delete(zeroToo);

    std::vector<void*> blocks;
    for (std::size_t size = 1; size <= 600; size += 7) {
        void* block = ::operator new(size);
        EXPECT_TRUE(IsAligned(block, 16)) << size;
        EXPECT_GE(MemoryManager::GetBlockSize(block), size);
        std::memset(block, 0xAB, size);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        ::operator delete(block);

    struct alignas(64) Line {
        char bytes[100];
    };
    auto line = new Line;
    EXPECT_TRUE(IsAligned(line, 64));
    delete line;
    void* page = ::operator new(100, std::align_val_t(4096));
    EXPECT_TRUE(IsAligned(page, 4096));
    ::operator delete(page, std::align_val_t(4096));
}

// Test that requests the heap cannot represent or hold throw std::bad_alloc with the text
// "bad allocation" (or give null in the nothrow forms), without touching the heap.
TEST(MemoryManager, OversizedRequestsThrowBadAllocation)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    std::size_t before = MemoryManager::GetHeapAllocateSize(nullptr);
    for (std::size_t size : {std::size_t(0x40000000), std::size_t(0xFFFFFFF8), SIZE_MAX - 8, SIZE_MAX}) {
        try {
            void* block = ::operator new(size);
            ADD_FAILURE() << "no exception for " << size;
            ::operator delete(block);
        } catch (const std::bad_alloc& error) {
            EXPECT_STREQ(error.what(), "bad allocation");
        }
        EXPECT_THROW(static_cast<void>(::operator new[](size)), std::bad_alloc);
        EXPECT_EQ(::operator new(size, std::nothrow), nullptr);
        EXPECT_EQ(MemoryManager::Allocate(size), nullptr);
    }
    EXPECT_EQ(MemoryManager::GetHeapAllocateSize(nullptr), before);
}

// Test the special sizes and pointers of Allocate, Reallocate and GetBlockSize.
TEST(MemoryManager, ZeroSizesAndNullPointers)
{
    EXPECT_EQ(MemoryManager::Allocate(0), nullptr);
    EXPECT_EQ(MemoryManager::Reallocate(nullptr, 0), nullptr);
    EXPECT_EQ(MemoryManager::GetBlockSize(nullptr), 0u);
    MemoryManager::Deallocate(nullptr);

    std::size_t before = MemoryManager::GetHeapAllocateSize(nullptr);
    void* block = MemoryManager::Reallocate(nullptr, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemoryHeap::GetOwner(block), MemoryManager::GetCurrentHeap());
    EXPECT_GT(MemoryManager::GetHeapAllocateSize(nullptr), before);
    EXPECT_EQ(MemoryManager::Reallocate(block, 0), nullptr);
    EXPECT_EQ(MemoryManager::GetHeapAllocateSize(nullptr), before);

    void* crt = MemoryManager::Allocate(10, MemoryManager::CRTHeapArgument());
    EXPECT_EQ(MemoryHeap::GetOwner(crt), MemoryManager::GetCRTHeap());
    MemoryManager::Deallocate(crt);
}

// Test that inside the host's main the heap "Common" is current, serves operator new, and gives
// every block 16-byte alignment.
TEST(MemoryManager, CommonIsTheCurrentHeap)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    MemoryHeap* current = MemoryManager::GetCurrentHeap();
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->name, "Common");
    EXPECT_EQ(current->alignment, 16u);
    auto value = new int(5);
    EXPECT_EQ(MemoryHeap::GetOwner(value), current);
    delete value;
    void* block = MemoryManager::Allocate(1);
    EXPECT_TRUE(IsAligned(block, 16));
    EXPECT_EQ(MemoryManager::GetBlockSize(block), 8u);
    MemoryManager::Deallocate(block);
    EXPECT_STREQ(MemoryManager::GetSafeHeap()->name, "SafeHeap");
    EXPECT_STREQ(MemoryManager::GetCRTHeap()->name, "CRTHeap");
}

// Test that a block that cannot grow in place moves within its heap, keeping its alignment and
// contents and whether it is tracked; one that can grow stays.
TEST(MemoryManager, ReallocateMovesKeepingAlignmentAndContents)
{
    static MemoryHeap* heap = MemoryManager::CreateHeap(1, 0x10000, "Aligned64", 64, 2, 0);
    ASSERT_NE(heap, nullptr);
    auto block = static_cast<unsigned char*>(MemoryManager::Allocate(100, heap));
    ASSERT_TRUE(IsAligned(block, 64));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<unsigned char>(i);
    MemoryManager::ExcludeFromLeakReport(block);
    void* guard = MemoryManager::Allocate(10, heap);

    auto moved = static_cast<unsigned char*>(MemoryManager::Reallocate(block, 1000));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, block);
    EXPECT_TRUE(IsAligned(moved, 64));
    EXPECT_EQ(MemoryHeap::GetOwner(moved), heap);
    EXPECT_FALSE(MemoryHeap::IsTracked(moved));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], i);
    EXPECT_EQ(MemoryManager::Reallocate(moved, 1100), moved); // the tail follows it now

    EXPECT_EQ(MemoryManager::Reallocate(moved, 0x100000), nullptr); // no room: the block stays
    EXPECT_EQ(moved[99], 99);
    MemoryManager::Deallocate(moved);
    MemoryManager::Deallocate(guard);
    const char* reason = nullptr;
    EXPECT_TRUE(MemoryHeap::Check(heap, &reason)) << reason;
}

// Test that heap sizes are raised to 64 KiB or rounded up to whole pages.
TEST(MemoryManager, CreateHeapRoundsTheSize)
{
    struct Case {
        std::size_t size;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{1, 0x10000}, Case{0x10001, 0x11000}}) {
        MemoryHeap* heap = MemoryManager::CreateHeap(2, c.size, "Rounded", 4, 2, 0);
        ASSERT_NE(heap, nullptr);
        EXPECT_EQ(heap->heapSize, c.expected) << c.size;
        EXPECT_NE(MemoryManager::GetCurrentHeap(), heap);
        EXPECT_EQ(MemoryManager::GetHeapAllocateSize(heap), 0u);
        EXPECT_EQ(MemoryManager::GetHeapFreeSize(heap),
                  c.expected - MemoryHeap::HeaderSize() - 4); // less the header and the end marker
    }
}

// Test that many threads can allocate and free at once and leave the heap consistent.
TEST(MemoryManager, ThreadsShareTheHeapsSafely)
{
    auto work = [](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<char*> live;
        for (int i = 0; i < 20000; ++i) {
            if (live.size() < 200 && random() % 2 == 0) {
                std::size_t size = 1 + random() % 500;
                live.push_back(new char[size]);
                live.back()[0] = static_cast<char>(seed);
            } else if (!live.empty()) {
                std::size_t index = random() % live.size();
                delete[] live[index];
                live[index] = live.back();
                live.pop_back();
            }
        }
        for (char* block : live)
            delete[] block;
    };
    std::vector<std::thread> threads;
    for (unsigned seed = 1; seed <= 4; ++seed)
        threads.emplace_back(work, seed);
    for (std::thread& thread : threads)
        thread.join();
    MemoryManager::AcquireLock();
    const char* reason = nullptr;
    bool consistent = MemoryHeap::Check(MemoryManager::GetCurrentHeap(), &reason);
    MemoryManager::ReleaseLock();
    EXPECT_TRUE(consistent) << reason;
}

using MemoryManagerDeathTest = testing::Test;

// Test that an alignment that is no power of two from 4 to 4096 is fatal.
TEST_F(MemoryManagerDeathTest, CreateHeapChecksTheAlignment)
{
    for (int alignment : {0, 2, 3, 12, 8192}) {
        EXPECT_EXIT(MemoryManager::CreateHeap(1, 0x10000, "Odd", alignment, 2, 0), testing::ExitedWithCode(1),
                    "Assertion failed in file \"\\.\\\\Common\\\\MemoryManager\", line 308:\n  "
                    "Vell::MemoryManager\\.CreateHeap: alignment parameter is wrong")
            << alignment;
    }
    EXPECT_IN_CHILD([] {
        MemoryHeap* heap = MemoryManager::CreateHeap(1, 0x10000, "Paged", 4096, 2, 0);
        void* block = heap ? MemoryManager::Allocate(10, heap) : nullptr;
        return block && IsAligned(block, 4096) ? "" : "no 4096-aligned block";
    });
}

// Test that a heap larger than the arena's room is made smaller when it may be, with a warning
// unless it is quiet, and refused otherwise.
TEST_F(MemoryManagerDeathTest, CreateHeapShrinksOrRefusesWhenRoomIsShort)
{
    struct Case {
        int flags;
        bool created;
        const char* message;
    };
    const Case cases[] = {
        {1, true, "Warning: Heap \"Big\" size was been decreased due to insufficiency of free space\n"},
        {9, true, ""},
        {0, false,
         "Error: Failed to create memory heap \"Big\": not enough free space in Arena, requested heap size == "
         "307200 Kb\n"},
    };
    for (const Case& c : cases) {
        EXPECT_IN_CHILD([&c]() -> std::string {
            std::size_t room = MemoryManager::GetArena().GetRoom();
            testing::internal::CaptureStderr();
            MemoryHeap* heap = MemoryManager::CreateHeap(3, 300u * 1024 * 1024, "Big", 4, c.flags, 0);
            std::string written = testing::internal::GetCapturedStderr();
            if ((heap != nullptr) != c.created)
                return "created: " + std::to_string(heap != nullptr);
            if (heap && heap->heapSize != room)
                return "size " + std::to_string(heap->heapSize) + " for room " + std::to_string(room);
            if (written != c.message)
                return "wrote: " + written;
            return "";
        });
    }
}

// Test that the arena holds 16 heaps: the next is refused as too many and the heap list does not
// overrun.
TEST_F(MemoryManagerDeathTest, TheSeventeenthHeapIsRefused)
{
    EXPECT_IN_CHILD([]() -> std::string {
        const Vell::MemoryArena& arena = MemoryManager::GetArena();
        while (arena.GetHeapCount() < Vell::MemoryArena::kHeapCapacity)
            if (!MemoryManager::CreateHeap(2, 0x10000, "Filler", 4, 2, 0))
                return "a heap was refused before the arena was full";
        testing::internal::CaptureStderr();
        MemoryHeap* extra = MemoryManager::CreateHeap(2, 0x10000, "Extra", 4, 2, 0);
        std::string written = testing::internal::GetCapturedStderr();
        if (extra)
            return "a 17th heap was created";
        if (written != "Error: Failed to create memory heap \"Extra\": too many heaps created\n")
            return "wrote: " + written;
        for (int i = 1; i < arena.GetHeapCount(); ++i)
            if (arena.GetHeap(i) <= arena.GetHeap(i - 1))
                return "heap list out of order";
        return "";
    });
}

// Test that requests "SafeHeap" cannot hold while it is current (static initialisers of large
// libraries) are served by the overflow heap instead of failing.
TEST_F(MemoryManagerDeathTest, SafeHeapOverflowsIntoItsOwnHeap)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    EXPECT_IN_CHILD([]() -> std::string {
        static void* blocks[1000];
        MemoryHeap* previous = MemoryManager::ExchangeCurrentHeap(MemoryManager::GetSafeHeap());
        for (void*& block : blocks)
            block = ::operator new(1000);
        MemoryManager::ExchangeCurrentHeap(previous);
        MemoryHeap* overflow = MemoryManager::GetOverflowHeap();
        if (!overflow || std::strcmp(overflow->name, "OverflowHeap") != 0)
            return "no overflow heap";
        if (MemoryHeap::GetOwner(blocks[0]) != MemoryManager::GetSafeHeap() ||
            MemoryHeap::GetOwner(blocks[999]) != overflow)
            return "blocks not where expected";
        for (void* block : blocks)
            ::operator delete(block);
        return MemoryManager::GetHeapAllocateSize(overflow) == 0 ? "" : "overflow heap not emptied";
    });
}

// Test that the failures of the ...OrPanic forms are reported in words and are fatal.
TEST_F(MemoryManagerDeathTest, OrPanicFailuresAreFatal)
{
    EXPECT_EXIT(MemoryManager::AllocateOrPanic(0x7FFFFFFF), testing::ExitedWithCode(1),
                "Error: Failed to allocate 2147483647 bytes from heap \"Common\" \\(0x[0-9a-f]{8,}\\)\n"
                "Panic error in file \"\\.\\\\Common\\\\MemoryManager\", line 197:\n  Failed to allocate memory");
    auto reallocate = [] {
        void* block = MemoryManager::Allocate(10);
        MemoryManager::ReallocateOrPanic(block, 0x7FFFFFFF);
    };
    EXPECT_EXIT(reallocate(), testing::ExitedWithCode(1),
                "Error: Failed to reallocate memory block, pointer == 0x[0-9a-f]{8,}, newSize == 2147483647 bytes\n"
                "Panic error in file \"\\.\\\\Common\\\\MemoryManager\", line 810:\n  Failed to reallocate memory "
                "block");
    EXPECT_IN_CHILD([] {
        void* block = MemoryManager::AllocateOrPanic(10);
        return MemoryManager::ReallocateOrPanic(block, 0) == nullptr ? "" : "size 0 did not free";
    });
}

// Test that a pointer whose header does not lead to a heap is fatal when freed.
TEST_F(MemoryManagerDeathTest, FreeingAForeignPointerIsFatal)
{
    auto body = [] {
        alignas(16) static std::uint32_t fake[16] = {};
        fake[8] = 24 | MemoryHeap::kUsedBit; // a used block at fake + 8 ...
        fake[9] = 32;                        // ... of the "heap" at fake, whose self field is null
        MemoryManager::Deallocate(&fake[10]);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1), "line 37:\n  Heap handle is wrong or heap is corrupted");
}

// Test that a start-up that cannot reserve its arena reports the failure and ends with code 1,
// rather than hanging on its own lock or recursing.
TEST(MemoryManagerStartUp, AnArenaThatCannotBeReservedIsFatal)
{
    VELL_SKIP_WHEN_ADDRESS_SPACE_IS_LIMITED();
    auto result = TestSupport::RunChild("/bin/sh", {"-c", "ulimit -v 250000; exec \"$0\" --gtest_list_tests", SelfPath()},
                                        {}, 60);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("Panic error in file \".\\Platforms\\Win32\\Win32MemorySystem\", line 122:\n"
                              "  Failed to allocate system memory\n"),
              std::string::npos)
        << result.err;
}

// The final leak report of a child that runs the given tests.
struct ExitReport {
    int blocks = 0;
    std::string text;
};

ExitReport RunAndReadExitReport(const std::vector<std::string>& arguments)
{
    auto result = TestSupport::RunChild(SelfPath(), arguments, {}, 120);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ExitReport report;
    std::smatch match;
    std::regex leaks("memory leaks detected in heap \"([^\"]+)\": total \\d+ bytes in (\\d+) block");
    for (auto at = result.err.cbegin(); std::regex_search(at, result.err.cend(), match, leaks); at = match.suffix().first)
        report.blocks += std::stoi(match[2]);
    std::size_t start = result.err.find("memory leaks detected");
    if (start != std::string::npos)
        report.text = result.err.substr(start);
    return report;
}

char* volatile g_leaked = nullptr;

TEST(MemoryExitChild, DISABLED_LeaksOneBlock)
{
    g_leaked = static_cast<char*>(::operator new(40));
    std::strcpy(g_leaked, "LEAKED ON PURPOSE");
}

// Test that the final leak report at exit lists a block leaked by a test, and that running tests
// (death tests included) adds nothing of the test framework's own to the report.
TEST(MemoryManagerExit, TheFinalReportListsRealLeaksOnly)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    ExitReport none = RunAndReadExitReport({"--gtest_filter=-*"});
    ExitReport some = RunAndReadExitReport(
        {"--gtest_filter=MemoryHeap.*:MemoryHeapDeathTest.*:MemoryManager.ZeroSizesAndNullPointers"});
    ExitReport leak = RunAndReadExitReport(
        {"--gtest_filter=MemoryExitChild.DISABLED_LeaksOneBlock", "--gtest_also_run_disabled_tests"});
    EXPECT_EQ(some.blocks, none.blocks) << some.text;
    EXPECT_EQ(leak.blocks, none.blocks + 1) << leak.text;
    EXPECT_NE(leak.text.find("<LEAKED ON PURPOS>"), std::string::npos) << leak.text;
}

} // namespace
