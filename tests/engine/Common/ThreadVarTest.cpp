#include "ThreadTestSupport.h"

#include "MemoryManager.h"
#include "Thread.h"
#include "ThreadVar.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using ThreadTest::FunctionThread;
using Vell::Detail::TLSManager;
using ThreadVarDeathTest = testing::Test;

// A slot whose instances are counted as they are built and destroyed.
struct CountedSlot {
    static inline std::atomic<int> built{0};
    static inline std::atomic<int> destroyed{0};
    int index;

    CountedSlot()
    {
        built = 0;
        destroyed = 0;
        index = TLSManager::RegisterVar(
            sizeof(int),
            [](void* instance, std::size_t size, void* userData) {
                EXPECT_EQ(size, sizeof(int));
                *static_cast<int*>(instance) = *static_cast<int*>(userData);
                ++built;
            },
            &kInitial,
            [](void* instance, std::size_t size) {
                EXPECT_EQ(size, sizeof(int));
                *static_cast<int*>(instance) = -1;
                ++destroyed;
            });
    }
    ~CountedSlot() { TLSManager::FreeVar(index); }

    static inline int kInitial = 42;
};

TEST(ThreadVar, EachThreadHasItsOwnCopyStartingAtTheInitialValue)
{
    Vell::ThreadVar<int> var(17);
    EXPECT_EQ(var.Get(), 17);
    var.Set(3);

    int engineSeen = 0;
    FunctionThread engineThread([&] {
        engineSeen = var.Get();
        var.Set(99);
        return 0;
    });
    engineThread.Create(0, false, 0);
    engineThread.Wait();

    int foreignSeen = 0;
    std::thread([&] {
        foreignSeen = var.Get();
        var.Set(98);
    }).join();

    EXPECT_EQ(engineSeen, 17);
    EXPECT_EQ(foreignSeen, 17);
    EXPECT_EQ(var.Get(), 3);
}

TEST(ThreadVar, ThreadsWithoutAnObjectHaveSlotsThatDieWithThem)
{
    // Threads of the sound library and the GUI toolkit have no thread object.
    CountedSlot slot;
    int* first = nullptr;
    std::thread([&] {
        ASSERT_EQ(Vell::Thread::GetCurrent(), nullptr);
        first = static_cast<int*>(TLSManager::GetData(slot.index));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(*first, CountedSlot::kInitial);
        EXPECT_EQ(TLSManager::GetData(slot.index), first);
    }).join();
    EXPECT_EQ(CountedSlot::built, 1);
    EXPECT_EQ(CountedSlot::destroyed, 1);
}

TEST(ThreadVar, FreeVarDestroysEveryThreadsInstance)
{
    CountedSlot slot;
    TLSManager::GetData(slot.index); // the main thread's

    // Threads hold their instance until released; the first one ends early, so a free entry of
    // the thread list lies before the others.
    std::atomic<bool> release{false};
    std::atomic<int> ready{0};
    auto body = [&] {
        TLSManager::GetData(slot.index);
        ++ready;
        while (!release)
            Vell::Sleep(1);
        return 0;
    };
    FunctionThread early([&] { return 0; });
    early.Create(0, false, 0);
    std::vector<std::unique_ptr<FunctionThread>> threads;
    for (int i = 0; i < 3; ++i) {
        threads.push_back(std::make_unique<FunctionThread>(body));
        threads.back()->Create(0, false, 0);
    }
    early.Wait();
    std::thread foreign([&] {
        TLSManager::GetData(slot.index);
        ++ready;
        while (!release)
            Vell::Sleep(1);
    });
    while (ready < 4)
        Vell::Sleep(1);

    EXPECT_EQ(CountedSlot::built, 5);
    TLSManager::FreeVar(slot.index);
    EXPECT_EQ(CountedSlot::destroyed, 5);

    release = true;
    for (auto& thread : threads)
        thread->Wait();
    foreign.join();
    // Freed instances are not destroyed a second time when their threads end.
    EXPECT_EQ(CountedSlot::destroyed, 5);
}

TEST(ThreadVar, ThreadsEndingWhileTheirSlotsAreFreedLoseEachInstanceOnce)
{
    // Each round, threads set every slot and end together while the main thread frees the slots
    // and another thread destroys the ended threads' objects: freeing walks the thread list while
    // threads leave it and their objects go. Every instance dies exactly once, whichever of its
    // thread's end and the free reaches it first.
    constexpr int kRounds = 60;
    constexpr int kSlots = 12;
    constexpr int kEngineThreads = 6;
    constexpr int kForeignThreads = 2;
    static std::atomic<int> built{0};
    static std::atomic<int> destroyed{0};
    built = 0;
    destroyed = 0;

    for (int round = 0; round < kRounds; ++round) {
        int slots[kSlots];
        for (int& slot : slots)
            slot = TLSManager::RegisterVar(
                sizeof(int), [](void*, std::size_t, void*) { ++built; }, nullptr,
                [](void*, std::size_t) { ++destroyed; });

        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        auto setAll = [&] {
            for (int slot : slots)
                *static_cast<int*>(TLSManager::GetData(slot)) = slot;
            ++ready;
            while (!go)
                Vell::Sleep(0);
        };
        std::vector<std::unique_ptr<FunctionThread>> engineThreads;
        for (int i = 0; i < kEngineThreads; ++i) {
            engineThreads.push_back(std::make_unique<FunctionThread>([&] {
                setAll();
                return 0;
            }));
            engineThreads.back()->Create(0, false, 0);
        }
        std::vector<std::thread> foreignThreads;
        for (int i = 0; i < kForeignThreads; ++i)
            foreignThreads.emplace_back(setAll);
        while (ready < kEngineThreads + kForeignThreads)
            Vell::Sleep(0);

        std::thread reaper([&] {
            for (auto& thread : engineThreads) {
                thread->Wait();
                thread.reset();
            }
            for (auto& thread : foreignThreads)
                thread.join();
        });
        go = true;
        for (int slot : slots)
            TLSManager::FreeVar(slot);
        reaper.join();
    }
    EXPECT_EQ(built, kRounds * kSlots * (kEngineThreads + kForeignThreads));
    EXPECT_EQ(destroyed, built);
}

// A heap whose own blocks are aligned to 4 bytes only, current for the life of the scope. The
// engine's "Common" aligns to 16, which would hide a block taken at the heap's own alignment.
class FourByteHeapScope {
public:
    FourByteHeapScope() : m_previous(Vell::MemoryManager::ExchangeCurrentHeap(Heap())) {}
    ~FourByteHeapScope() { Vell::MemoryManager::ExchangeCurrentHeap(m_previous); }
    FourByteHeapScope(const FourByteHeapScope&) = delete;
    FourByteHeapScope& operator=(const FourByteHeapScope&) = delete;

    static Vell::MemoryHeap* Heap()
    {
        static Vell::MemoryHeap* heap = Vell::MemoryManager::CreateHeap(1, 0x10000, "FourByte", 4, 2, 0);
        return heap;
    }

private:
    Vell::MemoryHeap* m_previous;
};

// Larger than a thread's cache of small blocks serves (those are aligned to 16 whatever the
// heap), so the instance comes from the heap's own path.
struct alignas(std::max_align_t) WideValue {
    unsigned char bytes[320];
};

// Test that a thread's instances are aligned for any type wherever the current heap's blocks
// (aligned to 4 bytes) fall around them.
TEST(ThreadVar, InstancesAreAlignedForAnyType)
{
    ASSERT_NE(FourByteHeapScope::Heap(), nullptr);
    for (int shift = 4; shift <= 16; shift += 4) {
        SCOPED_TRACE(shift);
        Vell::ThreadVar<WideValue> wide;
        std::uintptr_t address = 1;
        {
            FourByteHeapScope heap;
            void* before = Vell::MemoryManager::AllocateOrPanic(static_cast<std::size_t>(shift), nullptr);
            std::thread([&] { address = reinterpret_cast<std::uintptr_t>(&wide.Get()); }).join();
            Vell::MemoryManager::Deallocate(before);
        }
        EXPECT_EQ(address % alignof(std::max_align_t), 0u);
    }
}

// Test that an instance no aligned block can be had for is fatal, with the memory manager's
// report, even where a block at the heap's own alignment would still fit.
TEST_F(ThreadVarDeathTest, AnInstanceWithoutAnAlignedBlockIsFatal)
{
    auto body = [] {
        Vell::MemoryHeap* heap = FourByteHeapScope::Heap();
        // The slot array of the calling thread is made first, outside the heap under test.
        int small = TLSManager::RegisterVar(sizeof(int), nullptr, nullptr, nullptr);
        TLSManager::GetData(small);
        // Fills the heap so that the one free block left is not 16-aligned and is the largest
        // block the heap can give: then only a 4-aligned block of its size fits.
        std::size_t size = 0;
        for (std::size_t shift = 4; shift <= 12 && size == 0; shift += 4) {
            void* front = Vell::MemoryManager::Allocate(shift, heap);
            std::size_t low = 1, high = 0x10000;
            while (low + 1 < high) {
                std::size_t middle = (low + high) / 2;
                void* block = Vell::MemoryManager::Allocate(middle, heap);
                (block ? low : high) = middle;
                Vell::MemoryManager::Deallocate(block);
            }
            void* last = Vell::MemoryManager::Allocate(low, heap);
            if (last && reinterpret_cast<std::uintptr_t>(last) % alignof(std::max_align_t) != 0)
                size = low;
            Vell::MemoryManager::Deallocate(last);
            if (size == 0)
                Vell::MemoryManager::Deallocate(front);
        }
        if (size == 0) {
            std::fprintf(stderr, "no unaligned free block could be made\n");
            ::_exit(2);
        }
        int wide = TLSManager::RegisterVar(size, nullptr, nullptr, nullptr);
        if (wide / Vell::Detail::ThreadLocalTable::kArraySize != small / Vell::Detail::ThreadLocalTable::kArraySize) {
            std::fprintf(stderr, "slots in different arrays\n");
            ::_exit(2);
        }
        FourByteHeapScope current;
        void* instance = TLSManager::GetData(wide);
        std::fprintf(stderr, "instance at offset %d\n",
                     static_cast<int>(reinterpret_cast<std::uintptr_t>(instance) % alignof(std::max_align_t)));
        ::_exit(0);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1),
                "Error: Failed to allocate [0-9]+ bytes from heap \"FourByte\" \\(0x[0-9a-f]{8,}\\)\n" +
                    ThreadTest::PanicPattern(".\\Common\\MemoryManager", 197, "Failed to allocate memory"));
}

TEST(ThreadVar, IndexesAreReusedLowestFirst)
{
    int a = TLSManager::RegisterVar(4, nullptr, nullptr, nullptr);
    int b = TLSManager::RegisterVar(4, nullptr, nullptr, nullptr);
    EXPECT_NE(a, TLSManager::kReservedIndex);
    EXPECT_NE(b, TLSManager::kReservedIndex);
    EXPECT_LT(a, b);
    int count = TLSManager::GetVarCount();
    TLSManager::FreeVar(a);
    EXPECT_EQ(TLSManager::GetVarCount(), count - 1);
    EXPECT_EQ(TLSManager::RegisterVar(4, nullptr, nullptr, nullptr), a);

    // Out of range, unused and reserved indexes are ignored.
    for (int ignored : {-1, 256, 1000, TLSManager::kReservedIndex, 200})
        TLSManager::FreeVar(ignored);
    EXPECT_EQ(TLSManager::GetVarCount(), count);
    EXPECT_EQ(TLSManager::GetData(256), nullptr);
    EXPECT_EQ(TLSManager::GetData(-1), nullptr);
    TLSManager::FreeVar(a);
    TLSManager::FreeVar(b);
}

TEST(ThreadVar, ASlotRegisteredAgainStartsAfresh)
{
    int index;
    {
        CountedSlot slot;
        index = slot.index;
        *static_cast<int*>(TLSManager::GetData(index)) = 5;
    }
    CountedSlot again;
    ASSERT_EQ(again.index, index);
    EXPECT_EQ(*static_cast<int*>(TLSManager::GetData(index)), CountedSlot::kInitial);
    EXPECT_EQ(CountedSlot::built, 1);
}

TEST_F(ThreadVarDeathTest, MisuseIsFatal)
{
    EXPECT_EXIT(TLSManager::GetData(200), testing::ExitedWithCode(1),
                ThreadTest::AssertPattern(".\\Common\\ThreadVar", 229,
                                          "Vell::Detail::TLSManager.GetData: tlsIndex parameter is wrong"));
    EXPECT_EXIT(TLSManager::DestroyThreadData(nullptr), testing::ExitedWithCode(1),
                ThreadTest::AssertPattern(".\\Common\\ThreadVar", 175) + "\n");
}

TEST_F(ThreadVarDeathTest, The256thIndexIsFatalAndIndex31IsNeverHandedOut)
{
    auto body = [] {
        // Whatever the process registered before, indexes come lowest first and skip 31.
        bool fresh = TLSManager::GetVarCount() == 0;
        int previous = -1;
        for (;;) {
            if (TLSManager::GetVarCount() == TLSManager::kIndexCount)
                std::fprintf(stderr, "[all in use]\n");
            int index = TLSManager::RegisterVar(4, nullptr, nullptr, nullptr);
            if (index == TLSManager::kReservedIndex || index <= previous || (fresh && previous < 0 && index != 0))
                ::_exit(3);
            previous = index;
        }
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1),
                "\\[all in use\\]\n" + ThreadTest::PanicPattern(".\\Common\\ThreadVar", 96,
                                                                "Failed to allocate TLS index: no more indexes available"));
}

} // namespace
