/*
 * Gathers a heap's figures and leaked blocks under the manager's lock, then writes the usage and
 * leak reports through MemoryLog after the lock is released. MemoryLog sends each line to the
 * engine log once the application exists, and straight to the debugger output before that. Leak
 * collection walks each pool's blocks from its origin up to its untouched tail. It copies the
 * first bytes of each tracked used block, so the dump shows what the block held when the lock was
 * taken.
 */
#include "MemoryReport.h"

#include "Application.h"
#include "Diagnostics.h"
#include "MemoryHeap.h"
#include "MemoryManager.h"
#include "MemoryThreadCache.h"
#include "Strings.h"

#include <Win32Kernel.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Vell {

namespace {

// A pool lists at most 50 blocks, so the small pool cannot fill all 100 slots and the common pool
// always has at least 50 left.
constexpr int kLeaksPerPool = 50;
constexpr int kLeaksListed = 100;
// Only this many leading bytes of a block are copied and dumped, in lines of 16.
constexpr std::uint32_t kDumpBytes = 32;

bool ApplicationExists()
{
    // The application still counts as existing after it is destroyed, so lines keep going through
    // the log functions; only before it is created do they go to the debugger output.
    return Application::Singleton::Peek() != nullptr || Application::Singleton::IsDestroyed();
}

void WriteDirect(const char* prefix, const char* text)
{
    if (!text)
        return;
    // A text that starts with '<' and has at least one more character is written without the
    // prefix and without the '<'; a lone "<" gets the prefix.
    if (prefix && text[0] == '<' && text[1] != 0) {
        ::OutputDebugStringA(text + 1);
        return;
    }
    if (prefix)
        ::OutputDebugStringA(prefix);
    ::OutputDebugStringA(text);
}

int ClampToInt(std::uint64_t value)
{
    // Report counts are printed with %d, so anything above INT_MAX is shown as INT_MAX.
    return value > std::uint64_t(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// A copy of a leaked block's start, taken under the lock: data is the usable address, size the
// usable length, and bytes holds the first min(size, 32) bytes.
struct LeakEntry {
    const char* data;
    std::uint32_t size;
    unsigned char bytes[kDumpBytes];
};

// Figures read under the lock; usedBlocks and usedBytes already exclude the blocks and bytes the
// threads hold cached.
struct HeapFigures {
    const char* name;
    std::uint32_t heapSize;
    std::uint32_t usedBlocks;
    std::size_t usedBytes;
    std::uint32_t freeBlocks;
    std::size_t freeBytes;
    double smallFragmentation;
    double commonFragmentation;
    std::uint32_t trackedBlocks;
    std::uint32_t cachedBlocks;
    std::size_t cachedBytes;
};

// Under the lock: the tracked used blocks of a pool, in address order, at most 50 of them.
void CollectLeaks(const MemoryPool& pool, LeakEntry* entries, int& count, std::uint32_t& tracked)
{
    int taken = 0;
    // The walk starts at the pool's first block and stops at its untouched tail; ReportOne calls
    // it only after MemoryHeap::Check has passed.
    const char* p = pool.origin;
    const char* end = pool.hugePiece.start;
    while (p && p < end) {
        // A thread may retag a block it hands out again without the lock.
        std::uint32_t first = __atomic_load_n(reinterpret_cast<const std::uint32_t*>(p), __ATOMIC_RELAXED);
        std::uint32_t length;
        // When both low bits of the header word are clear, the block length is in the word 8 bytes
        // further on; otherwise it is in the header word, under kSizeMask for used blocks and
        // under 0xFFC for the rest.
        if ((first & 3) == 0) {
            std::memcpy(&length, p + 8, sizeof length);
        } else if (first & MemoryHeap::kUsedBit) {
            length = first & MemoryHeap::kSizeMask;
            // Blocks freed by the program that a thread holds for reuse are no leaks.
            if ((first & MemoryHeap::kUntrackedTag) == 0 &&
                (length < 16 || !MemoryThreadCache::IsCached(p + MemoryHeap::kBlockHeaderSize))) {
                // Every tracked block is counted, even past the listing limits, so that ReportOne
                // can tell the list is incomplete; blocks shorter than 16 bytes are counted
                // without asking the thread cache.
                ++tracked;
                if (taken < kLeaksPerPool && count < kLeaksListed) {
                    LeakEntry& entry = entries[count++];
                    entry.data = p + MemoryHeap::kBlockHeaderSize;
                    entry.size = length - MemoryHeap::kBlockHeaderSize;
                    std::memcpy(entry.bytes, entry.data, std::min(entry.size, kDumpBytes));
                    ++taken;
                }
            }
        } else {
            length = first & 0xFFC;
        }
        p += length;
    }
}

void DumpBlock(int number, const LeakEntry& entry)
{
    MemoryLog::Error(Sprintf("<  Block #%d: address: 0x%08llX, size: %d bytes. First bytes:\n", number,
                             static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(entry.data)),
                             static_cast<int>(entry.size))
                         .c_str());
    // Example: a 20-byte block gives a header line, then one line of 16 bytes and one line of 4.
    std::uint32_t shown = std::min(entry.size, kDumpBytes);
    for (std::uint32_t line = 0; line < shown; line += 16) {
        char hex[16 * 3 + 1] = {};
        char text[16 + 1] = {};
        std::uint32_t count = std::min<std::uint32_t>(16, shown - line);
        for (std::uint32_t i = 0; i < count; ++i) {
            unsigned char byte = entry.bytes[line + i];
            FormatBuffer(4, hex + i * 3, " %02X", byte);
            // In the text column, bytes below 0x20 or above 0x7F are printed as '.'.
            text[i] = (byte < 0x20 || byte > 0x7F) ? '.' : static_cast<char>(byte);
        }
        MemoryLog::Error(Sprintf("<   %-48s   <%s>\n", hex, text).c_str());
    }
}

} // namespace

namespace MemoryLog {

// Errors and warnings carry a prefix on the debugger path; Message writes without one, so the '<'
// rule does not apply to it.
void Error(const char* text)
{
    if (ApplicationExists())
        LogError(text);
    else
        WriteDirect("Error: ", text);
}

void Warning(const char* text)
{
    if (ApplicationExists())
        LogWarning(text);
    else
        WriteDirect("Warning: ", text);
}

void Message(const char* text)
{
    if (ApplicationExists())
        LogMessage(text);
    else
        WriteDirect(nullptr, text);
}

} // namespace MemoryLog

namespace MemoryReport {

double GetFragmentation(const MemoryPool& pool)
{
    if (pool.usedCount == 0)
        return 0.0;
    // Example: a tail of 600 committed plus uncommitted bytes and 400 bytes already cut give 1 -
    // 600/1000 = 0.4; with 5 free and 20 used blocks the result is 0.4 * 0.25 = 0.1.
    double tail = double(pool.hugePiece.committed) + double(pool.hugePiece.uncommitted);
    double span = tail + double(pool.hugePiece.start - pool.origin);
    // Guards the division: a pool whose tail and cut part are both empty reports 0.
    if (span <= 0.0)
        return 0.0;
    return (1.0 - tail / span) * (double(pool.bigCount + pool.smallCount) / double(pool.usedCount));
}

void ReportOne(MemoryHeap* heap, bool leaks, bool usage)
{
    LeakEntry entries[kLeaksListed];
    int count = 0;
    HeapFigures figures{};
    const char* reason = nullptr;

    // The handle is checked under the lock, and the lock is released before Panic because the
    // report may allocate.
    MemoryManager::AcquireLock();
    if (!MemoryHeap::IsValidHandle(heap)) {
        MemoryManager::ReleaseLock();
        Panic(".\\Common\\MemoryReport", 131, "Heap handle is wrong or heap is corrupted");
    }
    // Figures and leaks are read only from a heap that passes the check; a heap that fails gets a
    // warning with the check's reason and no report.
    bool consistent = MemoryHeap::Check(heap, &reason);
    figures.name = heap->name;
    if (consistent) {
        // Blocks the threads hold cached are counted apart: they are neither the program's nor free.
        MemoryThreadCache::Totals cached = MemoryThreadCache::GetCached(heap);
        figures.cachedBlocks = cached.blocks;
        figures.cachedBytes = cached.usableBytes;
        figures.heapSize = heap->heapSize;
        figures.usedBlocks = MemoryHeap::GetUsedBlockCount(heap) - cached.blocks;
        figures.usedBytes = MemoryHeap::GetAllocatedSize(heap) - cached.usableBytes;
        figures.freeBlocks = MemoryHeap::GetFreeBlockCount(heap);
        figures.freeBytes = MemoryHeap::GetFreeSize(heap);
        figures.smallFragmentation = GetFragmentation(heap->smallPool);
        figures.commonFragmentation = GetFragmentation(heap->commonPool);
        if (leaks) {
            CollectLeaks(heap->smallPool, entries, count, figures.trackedBlocks);
            CollectLeaks(heap->commonPool, entries, count, figures.trackedBlocks);
            // The listed blocks can never outnumber the heap's used blocks, cached ones included;
            // more means the walk read headers that the heap's counts do not match.
            if (std::uint32_t(count) > figures.usedBlocks + figures.cachedBlocks) {
                MemoryManager::ReleaseLock();
                Panic(".\\Common\\MemoryReport", 186, "Memory heap is probably corrupted");
            }
        }
    }
    // Everything below formats strings and logs, which may allocate, so it runs outside the
    // non-recursive lock.
    MemoryManager::ReleaseLock();

    if (!consistent) {
        MemoryLog::Warning(Sprintf("failed to generate report for heap \"%s\"\n", figures.name).c_str());
        if (reason)
            MemoryLog::Warning(Sprintf("heap check failed: %s\n", reason).c_str());
        return;
    }

    if (usage) {
        MemoryLog::Message(Sprintf("\nUsage report for memory heap \"%s\":\n", figures.name).c_str());
        MemoryLog::Message(Sprintf("  Overall heap size: %d Kb\n", static_cast<int>(figures.heapSize / 1024)).c_str());
        MemoryLog::Message(Sprintf("  Currently allocated: %d bytes in %d block(s)\n", ClampToInt(figures.usedBytes),
                                   static_cast<int>(figures.usedBlocks))
                               .c_str());
        if (figures.cachedBlocks != 0)
            MemoryLog::Message(Sprintf("  Cached by threads for reuse: %d bytes in %d block(s)\n",
                                       ClampToInt(figures.cachedBytes), static_cast<int>(figures.cachedBlocks))
                                   .c_str());
        MemoryLog::Message(Sprintf("  Currently free: %d bytes in %d block(s)\n", ClampToInt(figures.freeBytes),
                                   static_cast<int>(figures.freeBlocks + 1))
                               .c_str());
        MemoryLog::Message(Sprintf("  Current fragmentation (small/common pool): %.2f / %.2f\n",
                                   figures.smallFragmentation, figures.commonFragmentation)
                               .c_str());
    }

    if (leaks && count > 0) {
        // The total covers only the listed blocks, at most 100 of them.
        std::uint64_t bytes = 0;
        for (int i = 0; i < count; ++i)
            bytes += entries[i].size;
        MemoryLog::Warning(Sprintf("memory leaks detected in heap \"%s\": total %d bytes in %d block(s)\n",
                                   figures.name, ClampToInt(bytes), count)
                               .c_str());
        // No block of this program records its source file, so all are dumped in one run.
        for (int i = 0; i < count; ++i)
            DumpBlock(i + 1, entries[i]);
        // trackedBlocks counts every tracked block the walk found, whether listed or not.
        if (figures.trackedBlocks > std::uint32_t(count))
            MemoryLog::Message("Report is incomplete! Not all leaks are shown.\n");
    }
}

} // namespace MemoryReport

} // namespace Vell
