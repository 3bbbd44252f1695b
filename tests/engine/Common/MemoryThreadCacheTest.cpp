#include "MemoryThreadCache.h"

#include "MemoryHeap.h"
#include "MemoryLockScope.h"
#include "MemoryManager.h"
#include "MemoryTestHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Vell::MemoryHeap;
using Vell::MemoryManager;
using Vell::MemoryThreadCache;

std::string CheckHeap(MemoryHeap* heap)
{
    MemoryManager::AcquireLock();
    const char* reason = nullptr;
    bool consistent = MemoryHeap::Check(heap, &reason);
    MemoryManager::ReleaseLock();
    return consistent ? "" : std::string("heap check failed: ") + (reason ? reason : "");
}

MemoryThreadCache::Totals Cached(MemoryHeap* heap)
{
    MemoryManager::AcquireLock();
    MemoryThreadCache::Totals totals = MemoryThreadCache::GetCached(heap);
    MemoryManager::ReleaseLock();
    return totals;
}

// Blocks through the path the engine's operator new takes (the current heap, 16-byte aligned),
// called directly: sanitizer builds keep the C library's operator new, and the cache is to be
// exercised there too.
char* NewBlock(std::size_t size)
{
    return static_cast<char*>(MemoryManager::AllocateAligned(size, 16));
}

void DeleteBlock(void* block)
{
    MemoryManager::Deallocate(block);
}

std::uint32_t UsedBlocks(MemoryHeap* heap)
{
    MemoryManager::AcquireLock();
    std::uint32_t count = MemoryHeap::GetUsedBlockCount(heap);
    MemoryManager::ReleaseLock();
    return count;
}

// The standard error caught in a file without allocating, so that the heap that is current
// stays as the test left it; read it once that heap is no longer current.
class RawStderrCapture {
public:
    RawStderrCapture() : m_file(::mkstemp(m_path)), m_saved(::dup(STDERR_FILENO))
    {
        ::dup2(m_file, STDERR_FILENO);
    }
    ~RawStderrCapture()
    {
        ::close(m_file);
        ::unlink(m_path);
    }
    RawStderrCapture(const RawStderrCapture&) = delete;
    RawStderrCapture& operator=(const RawStderrCapture&) = delete;
    void Stop()
    {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    std::string Read()
    {
        std::string text;
        char buffer[4096];
        ::lseek(m_file, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(m_file, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    char m_path[32] = "/tmp/vell-cache-test-XXXXXX";
    int m_file;
    int m_saved;
};

// Test that blocks freed by another thread than the one that allocated them are cached by the
// freeing thread, served to it again, and returned to the heap when it ends; the heap stays
// consistent throughout.
TEST(MemoryThreadCache, BlocksFreedOnAnotherThreadAreCachedThereAndReturnedWhenItEnds)
{
    MemoryHeap* heap = MemoryManager::GetCurrentHeap();
    std::vector<char*> blocks(2000);
    std::vector<char*> first;
    first.reserve(blocks.size());
    std::size_t reused = 0;
    std::string checkInside;
    MemoryThreadCache::FlushCallingThread();
    const std::uint32_t usedBefore = UsedBlocks(heap);

    std::thread producer([&] {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            blocks[i] = NewBlock(8 + i % 250);
            blocks[i][0] = 'p';
        }
    });
    producer.join();
    first = blocks;
    std::sort(first.begin(), first.end());

    std::thread consumer([&] {
        for (char* block : blocks)
            DeleteBlock(block);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            blocks[i] = NewBlock(8 + i % 250);
            reused += std::binary_search(first.begin(), first.end(), blocks[i]) ? 1 : 0;
        }
        checkInside = CheckHeap(heap);
        for (std::size_t i = 0; i < blocks.size(); i += 2)
            DeleteBlock(blocks[i]);
        // The thread ends with blocks cached and frees still waiting to be sorted.
    });
    consumer.join();

    EXPECT_EQ(checkInside, "");
    EXPECT_GT(reused, blocks.size() / 4) << "the freeing thread did not serve its freed blocks";
    EXPECT_EQ(CheckHeap(heap), "");
    MemoryThreadCache::FlushCallingThread();
    EXPECT_EQ(Cached(heap).blocks, 0u) << "a thread that ended kept its cache";
    EXPECT_EQ(UsedBlocks(heap), usedBefore + blocks.size() / 2);
    for (std::size_t i = 1; i < blocks.size(); i += 2)
        DeleteBlock(blocks[i]);
    MemoryThreadCache::FlushCallingThread();
    EXPECT_EQ(UsedBlocks(heap), usedBefore);
}

// Test that many threads allocating and freeing small blocks of each other's leave the heap
// consistent, with nothing cached once they have ended.
TEST(MemoryThreadCache, ThreadsExchangingBlocksLeaveTheHeapConsistent)
{
    MemoryHeap* heap = MemoryManager::GetCurrentHeap();
    constexpr int kThreads = 4;
    constexpr int kSlots = 512;
    std::vector<std::atomic<char*>> slots(kSlots);
    auto work = [&](unsigned seed) {
        unsigned state = seed;
        for (int i = 0; i < 100000; ++i) {
            state = state * 1103515245u + 12345u;
            DeleteBlock(slots[(state >> 8) % kSlots].exchange(nullptr));
            std::size_t size = 1 + (state >> 16) % 300;
            char* fresh = NewBlock(size);
            fresh[0] = fresh[size - 1] = static_cast<char>(seed);
            DeleteBlock(slots[(state >> 4) % kSlots].exchange(fresh));
        }
    };
    std::vector<std::thread> threads;
    for (unsigned seed = 1; seed <= kThreads; ++seed)
        threads.emplace_back(work, seed);
    for (std::thread& thread : threads)
        thread.join();
    for (std::atomic<char*>& slot : slots)
        DeleteBlock(slot.exchange(nullptr));
    EXPECT_EQ(CheckHeap(heap), "");
    MemoryThreadCache::FlushCallingThread();
    EXPECT_EQ(Cached(heap).blocks, 0u);
}

// The body of ReportsLeaveCachedBlocksOut, run in a child: it makes a heap of its own current.
std::string ReportWithBlocksCached()
{
    return ([]() -> std::string {
        std::atomic<int> step{0};
        // Made before the test heap is current, so that its own blocks stay out of that heap.
        std::thread other([&step] {
            while (step.load() != 1)
                std::this_thread::yield();
            char* block = NewBlock(40);
            std::strcpy(block, "PENDING ON OTHER");
            DeleteBlock(block);
            step.store(2);
            while (step.load() != 3)
                std::this_thread::yield();
        });

        MemoryHeap* heap = MemoryManager::CreateHeap(2, 0x100000, "Cached", 16, 2, 0);
        if (!heap)
            return "no heap";
        MemoryHeap* previous = MemoryManager::ExchangeCurrentHeap(heap);
        char* kept[3];
        for (char*& block : kept) {
            block = NewBlock(40);
            std::strcpy(block, "KEPT BLOCK");
        }
        char* freed[5];
        for (char*& block : freed) {
            block = NewBlock(40);
            std::strcpy(block, "FREED BLOCK");
        }
        for (char* block : freed)
            DeleteBlock(block);
        step.store(1);
        while (step.load() != 2)
            std::this_thread::yield();

        RawStderrCapture capture;
        MemoryManager::ReportHeap(heap, true, true);
        capture.Stop();
        const std::string consistent = CheckHeap(heap);
        MemoryThreadCache::SettleCallingThread();
        const MemoryThreadCache::Totals cached = Cached(heap);
        const std::uint32_t used = UsedBlocks(heap);
        MemoryThreadCache::FlushCallingThread();
        const std::uint32_t usedAfterFlush = UsedBlocks(heap);
        MemoryManager::ExchangeCurrentHeap(previous);
        step.store(3);
        other.join();
        const std::string report = capture.Read();

        if (!consistent.empty())
            return consistent;
        if (cached.blocks < 5)
            return "fewer than the 5 freed blocks cached: " + std::to_string(cached.blocks);
        // The other thread's freed block counts as allocated until that thread sorts it.
        const std::string allocated = "  Currently allocated: 160 bytes in 4 block(s)\n";
        // The report's own formatting takes blocks from the cache after its figures were taken.
        std::smatch match;
        const bool cachedLine = std::regex_search(
            report, match, std::regex("  Cached by threads for reuse: (\\d+) bytes in (\\d+) block\\(s\\)\n"));
        if (report.find(allocated) == std::string::npos || !cachedLine || std::stoi(match[2]) < 5 ||
            std::stoi(match[1]) != 40 * std::stoi(match[2]))
            return "usage report: " + report;
        if (report.find("memory leaks detected in heap \"Cached\": total 120 bytes in 3 block(s)") ==
                std::string::npos ||
            report.find("KEPT BLOCK") == std::string::npos || report.find("FREED") != std::string::npos ||
            report.find("PENDING") != std::string::npos)
            return "leak report: " + report;
        // Besides the kept and the cached blocks, the other thread's freed block is still a used one
        // until that thread sorts it or ends.
        if (used != 3 + cached.blocks + 1 || usedAfterFlush >= used)
            return "used blocks " + std::to_string(used) + ", after the flush " + std::to_string(usedAfterFlush);
        return "";
    })();
}

// Test that the usage report counts cached blocks apart from the allocated ones and that the leak
// report lists no cached block, nor one another thread freed and has not sorted yet; flushing
// returns the cached blocks to the heap.
TEST(MemoryThreadCacheDeathTest, ReportsLeaveCachedBlocksOut)
{
    EXPECT_IN_CHILD(ReportWithBlocksCached);
}

// Test that freeing a block twice is fatal also when the first free left it in a thread's cache.
TEST(MemoryThreadCacheDeathTest, FreeingACachedBlockAgainIsFatal)
{
    auto body = [] {
        std::vector<char*> blocks;
        blocks.reserve(20);
        for (int i = 0; i < 20; ++i)
            blocks.push_back(NewBlock(40));
        for (char* block : blocks)
            DeleteBlock(block);
        MemoryManager::GetHeapAllocateSize(nullptr); // sorts the frees into the cache
        for (char* block : blocks) {
            MemoryManager::AcquireLock();
            bool cached = MemoryThreadCache::IsCached(block);
            MemoryManager::ReleaseLock();
            if (cached) {
                DeleteBlock(block);
                MemoryManager::GetHeapAllocateSize(nullptr);
                break;
            }
        }
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1), "line 37:\n  Heap handle is wrong or heap is corrupted");
}

// Test that a lock scope left by a failure the heap reported does not release the lock again:
// the heap released it before reporting, and another thread may hold it by the time the scope
// unwinds. Nothing here allocates while the lock is held (the engine's allocator takes it).
TEST(MemoryLockScope, LeavesTheLockToItsNextHolderWhenAFailureReleasedItAlready)
{
    struct HeapFailure {};
    std::atomic<bool> go{false};
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        while (!go)
            std::this_thread::yield();
        MemoryManager::AcquireLock();
        acquired = true;
        MemoryManager::ReleaseLock();
    });
    try {
        Vell::MemoryLockScope scope;
        MemoryManager::ReleaseLock(); // the heap's failure path
        MemoryManager::AcquireLock(); // the lock's next holder
        throw HeapFailure{};
    } catch (const HeapFailure&) {
    }
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool acquiredWhileHeld = acquired;
    MemoryManager::ReleaseLock();
    waiter.join();
    EXPECT_FALSE(acquiredWhileHeld);
    EXPECT_TRUE(acquired);

    // Left normally, the scope releases the lock.
    { Vell::MemoryLockScope scope; }
    std::thread after([] {
        MemoryManager::AcquireLock();
        MemoryManager::ReleaseLock();
    });
    after.join();
}

} // namespace
