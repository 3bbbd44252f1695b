// Vell::MemoryManager: all memory of the program. One arena is reserved at the first use and
// carved into named heaps (Vell::MemoryHeap); one heap is current and serves every allocation
// that names no heap, the global operator new included. The manager checks pointers and heaps,
// reports failures in words, and at process exit reports every tracked block still allocated.
//
// Heap arguments: null is the current heap; for Allocate and Reallocate, CRTHeapArgument() is
// "CRTHeap". Pointer-taking operations need blocks this manager handed out: a block's header
// names its heap.
//
// Thread-safe: one spin lock (not recursive) guards every operation. It is released before any
// fatal report raised inside the manager, so the report may allocate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vell {

struct MemoryHeap;
class MemoryArena;

class MemoryManager {
public:
    // Reserves the arena and creates "SafeHeap" and "CRTHeap"; runs by itself on first use.
    static void Initialize();

    // A new heap, or null with an error line in the log. Type 1 and 2 place the heap in arena
    // slot 0 or 1; types 3 and 4 likewise, but may move it to the other slot when that has more
    // room. The alignment must be a power of two from 4 to 4096 (fatal otherwise); see MemoryHeap
    // for the flags. A heap created while "SafeHeap" is current becomes the current heap.
    static MemoryHeap* CreateHeap(int type, std::size_t size, const char* name, int alignment, int flags,
                                  int smallPoolPercent);

    // At least size bytes aligned to the heap's alignment; null for size 0 or when the heap has
    // no room.
    static void* Allocate(std::size_t size, MemoryHeap* heap = nullptr);
    // As Allocate (only null means the current heap), but a failure is fatal.
    static void* AllocateOrPanic(std::size_t size, MemoryHeap* heap = nullptr);
    // Null is ignored.
    static void Deallocate(void* pointer);
    // Resizes in place when possible, else moves the block within its heap keeping its alignment.
    // A null pointer allocates from the heap argument; size 0 frees and returns null. On failure
    // the result is null and the old block is untouched.
    static void* Reallocate(void* pointer, std::size_t size, MemoryHeap* heap = nullptr);
    // As Reallocate, but a failure with a size other than 0 is fatal.
    static void* ReallocateOrPanic(void* pointer, std::size_t size, MemoryHeap* heap = nullptr);

    // The global operator new's path: as Allocate from the current heap, aligned to at least
    // alignment (a power of two up to 4096).
    static void* AllocateAligned(std::size_t size, std::size_t alignment);
    // As AllocateAligned, but a failure is fatal, with AllocateOrPanic's report: a block of the
    // heap's own alignment is no substitute.
    static void* AllocateAlignedOrPanic(std::size_t size, std::size_t alignment);

    // The usable size of a block (its size less the 8-byte header); 0 for null.
    static std::size_t GetBlockSize(const void* pointer);
    // Usable bytes handed out, and bytes still available, in a heap (null: the current heap).
    static std::size_t GetHeapAllocateSize(MemoryHeap* heap);
    static std::size_t GetHeapFreeSize(MemoryHeap* heap);

    // Writes the leak report and/or the usage report of a heap, or of every heap but "CRTHeap"
    // when heap is null.
    static void ReportHeap(MemoryHeap* heap, bool leaks, bool usage);
    // Leaves a block out of every leak report: for objects that by design live until the process
    // ends (the main-thread object and what it holds), which the final report would otherwise
    // list at every exit.
    static void ExcludeFromLeakReport(void* pointer);

    static MemoryHeap* CRTHeapArgument() { return reinterpret_cast<MemoryHeap*>(std::uintptr_t(1)); }
    static MemoryHeap* GetCurrentHeap();
    static MemoryHeap* GetSafeHeap();
    static MemoryHeap* GetCRTHeap();
    // The heap that takes what "SafeHeap" cannot hold while it is current (static initialisers
    // of libraries); null until first needed.
    static MemoryHeap* GetOverflowHeap();
    // The heaps of the arena in address order; returns their count (at most capacity).
    static int GetHeaps(MemoryHeap** heaps, int capacity);
    static const MemoryArena& GetArena();

    // The memory lock, for code that walks heaps outside the manager's operations (reports).
    static void AcquireLock();
    static void ReleaseLock();

    // The current heap, exchanged for the duration of a failure report; returns the previous one.
    static MemoryHeap* ExchangeCurrentHeap(MemoryHeap* heap);
};

// Starts leak tracking once per process: warns about untracked allocations made so far, lets
// "SafeHeap" track its later blocks and arranges the final leak report at exit.
void StartTrackingMemoryLeaks();

} // namespace Vell
