#include "MemoryManager.h"

#include "Diagnostics.h"
#include "MemoryArena.h"
#include "MemoryHeap.h"
#include "MemoryReport.h"
#include "MemoryThreadCache.h"
#include "SpinLock.h"
#include "Strings.h"
#include "Studio.h"
#include "Win32MemorySystem.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Vell {

namespace {

constexpr std::size_t kSafeHeapSize = 0x50000;
constexpr std::size_t kCRTHeapSize = 0x40000;
// Reserved, not committed: it costs arena space only, and only once "SafeHeap" overflows.
constexpr std::size_t kOverflowHeapSize = 64u * 1024 * 1024;
constexpr std::size_t kUntrackedBytesLimit = 2048;
constexpr std::uint32_t kUntrackedBlocksLimit = 64;

struct MemoryState {
    bool initialised = false;
    // Set when start-up could not reserve the arena or create its heaps; it is not tried again.
    bool startFailed = false;
    volatile std::uint8_t lock = 0;
    std::uint32_t pageSize = 0;
    MemoryArena arena;
    MemoryArena* slots[2] = {};
    MemoryHeap* current = nullptr;
    MemoryHeap* safeHeap = nullptr;
    MemoryHeap* crtHeap = nullptr;
    MemoryHeap* overflowHeap = nullptr;
    bool trackingStarted = false;
    volatile std::uint8_t trackingLock = 0;
    bool finalReportArmed = false;
};

// Constant-initialised: the first allocation may come from any static initialiser.
constinit MemoryState g_memory;

// Serves allocations while no heap exists, which happens only when start-up fails: its fatal
// report can then run to the end. Blocks are never reused; each carries its size in front.
constexpr std::size_t kEmergencySize = 64 * 1024;
alignas(16) char g_emergency[kEmergencySize];
std::size_t g_emergencyUsed = 0;

bool IsEmergencyBlock(const void* pointer)
{
    auto p = static_cast<const char*>(pointer);
    return p >= g_emergency && p < g_emergency + kEmergencySize;
}

void* AllocateEmergency(std::size_t size)
{
    std::size_t need = 16 + ((size + 15) & ~std::size_t(15));
    if (size > kEmergencySize || need > kEmergencySize - g_emergencyUsed)
        return nullptr;
    char* block = g_emergency + g_emergencyUsed;
    g_emergencyUsed += need;
    std::memcpy(block, &size, sizeof size);
    return block + 16;
}

std::size_t EmergencyBlockSize(const void* pointer)
{
    std::size_t size;
    std::memcpy(&size, static_cast<const char*>(pointer) - 16, sizeof size);
    return size;
}

inline void Lock()
{
    std::uint8_t expected = 0;
    if (!__atomic_compare_exchange_n(&g_memory.lock, &expected, std::uint8_t(1), false, __ATOMIC_ACQUIRE,
                                     __ATOMIC_RELAXED))
        AcquireSpinLock(g_memory.lock);
}

inline void Unlock()
{
    ReleaseSpinLock(g_memory.lock);
}

inline bool IsInitialised()
{
    return __atomic_load_n(&g_memory.initialised, __ATOMIC_ACQUIRE);
}

inline void EnsureInitialised()
{
    if (!IsInitialised())
        MemoryManager::Initialize();
}

inline void CheckHandle(MemoryHeap* heap)
{
    if (heap->self != heap)
        MemoryHeap::HeapError("Heap handle is wrong or heap is corrupted");
}

// Makes "SafeHeap" current while a failure is formatted and written, and restores the previous
// heap afterwards (also when the report turns into an exception).
class SafeHeapScope {
public:
    SafeHeapScope() : m_previous(MemoryManager::ExchangeCurrentHeap(g_memory.safeHeap)) {}
    ~SafeHeapScope() { MemoryManager::ExchangeCurrentHeap(m_previous); }
    SafeHeapScope(const SafeHeapScope&) = delete;
    SafeHeapScope& operator=(const SafeHeapScope&) = delete;
    MemoryHeap* GetPrevious() const { return m_previous; }

private:
    MemoryHeap* m_previous;
};

int ClampToInt(std::size_t value)
{
    return value > std::size_t(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

unsigned long long AddressOf(const void* pointer)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Under the lock: a block for a request that "SafeHeap" could not hold while it is current. The
// overflow heap is made on first need and follows "SafeHeap"'s tracking.
void* AllocateOverflow(std::size_t size, std::uint32_t alignment)
{
    if (!g_memory.overflowHeap) {
        MemoryArena& arena = *g_memory.slots[1];
        std::size_t heapSize = std::min(kOverflowHeapSize, arena.GetRoom());
        if (arena.GetFreeHeapSlots() <= 0 || heapSize < MemoryArena::kMinHeapSize)
            return nullptr;
        MemoryHeap* heap = arena.PlaceHeap(heapSize);
        MemoryHeap::Initialize(heap, "OverflowHeap", 4, MemoryHeap::kBestFit, 0);
        heap->blockTag = g_memory.safeHeap->blockTag;
        g_memory.overflowHeap = heap;
    }
    return MemoryHeap::Allocate(g_memory.overflowHeap, size, alignment, 0);
}

// The allocation behind Allocate, AllocateOrPanic and operator new. A null heap is the current
// heap; the alignment is at least the heap's.
void* AllocateFrom(std::size_t size, MemoryHeap* heap, std::uint32_t alignment)
{
    Lock();
    bool named = heap != nullptr;
    if (!named)
        heap = g_memory.current;
    if (!heap) {
        // No heap exists: start-up is creating its first heaps, or failed to. Only the report of
        // that failure allocates here.
        void* block = AllocateEmergency(size);
        Unlock();
        return block;
    }
    CheckHandle(heap);
    alignment = std::max(alignment, heap->alignment);
    void* block = MemoryHeap::Allocate(heap, size, alignment, 0);
    if (!block && !named && heap == g_memory.safeHeap)
        block = AllocateOverflow(size, alignment);
    Unlock();
    return block;
}

// The current heap when the calling thread's cache may serve the request, else null: any size
// from 1 to the cache's largest and any alignment up to 16 (the cache's blocks have 16).
inline MemoryHeap* CacheableHeap(std::size_t size, std::size_t alignment)
{
    if (alignment > MemoryThreadCache::kGranule || size - 1 >= MemoryThreadCache::kLargestRequest)
        return nullptr;
    return __atomic_load_n(&g_memory.current, __ATOMIC_RELAXED);
}

// A block the calling thread holds cached, or null; refills nothing.
inline void* AllocateCached(std::size_t size, std::size_t alignment)
{
    MemoryHeap* current = CacheableHeap(size, alignment);
    return current ? MemoryThreadCache::AllocateCached(size, current) : nullptr;
}

// A small block of the current heap from the calling thread's cache, refilled when empty, or null.
inline void* AllocateFromThreadCache(std::size_t size, std::size_t alignment)
{
    MemoryHeap* current = CacheableHeap(size, alignment);
    return current ? MemoryThreadCache::Allocate(size, current) : nullptr;
}

MemoryHeap* ResolveHeapArgument(MemoryHeap* heap)
{
    return heap == MemoryManager::CRTHeapArgument() ? g_memory.crtHeap : heap;
}

// What Allocate and AllocateAligned do when the calling thread has no block cached (a refill of
// its cache, or the heap's own path), apart from them so that a cached block is handed out
// without setting up a stack frame.
[[gnu::noinline]] void* AllocateUncached(std::size_t size, MemoryHeap* heap)
{
    if (!heap)
        if (void* block = AllocateFromThreadCache(size, 4))
            return block;
    EnsureInitialised();
    if (size == 0)
        return nullptr;
    return AllocateFrom(size, ResolveHeapArgument(heap), 4);
}

[[gnu::noinline]] void* AllocateAlignedUncached(std::size_t size, std::size_t alignment)
{
    if (void* block = AllocateFromThreadCache(size, alignment))
        return block;
    EnsureInitialised();
    if (size == 0 || alignment > 4096)
        return nullptr;
    return AllocateFrom(size, nullptr, static_cast<std::uint32_t>(std::max<std::size_t>(alignment, 4)));
}

// The blocks "SafeHeap" and its overflow heap hold for the program (not those threads keep
// cached), before tracking starts.
struct UntrackedTotals {
    std::size_t bytes = 0;
    std::uint32_t blocks = 0;
};

UntrackedTotals CountUntracked()
{
    UntrackedTotals totals;
    MemoryThreadCache::SettleCallingThread();
    Lock();
    for (MemoryHeap* heap : {g_memory.safeHeap, g_memory.overflowHeap}) {
        if (!heap)
            continue;
        MemoryThreadCache::Totals cached = MemoryThreadCache::GetCached(heap);
        totals.bytes += MemoryHeap::GetAllocatedSize(heap) - cached.usableBytes;
        totals.blocks += MemoryHeap::GetUsedBlockCount(heap) - cached.blocks;
    }
    Unlock();
    return totals;
}

// What the initialisers of the shared libraries (the GUI toolkit's class and module tables,
// the C++ library's) left in "SafeHeap" before the program's own began: the loader initialises
// the libraries it maps at start (those the program is linked against) before the program, so
// this initialiser, the first of the program's, sees only theirs. Those blocks are the
// libraries' to keep for the process's life; the untracked-allocation check leaves them out, so
// that its warning names the program's own. A library opened later (dlopen: a toolkit module, a
// driver) runs its initialisers after this one, and what they keep before tracking starts counts
// as the program's. Linked statically, the libraries' initialisers would be the program's own and
// run after this one (priority 101 comes first in the one image): this would see nothing of
// theirs, and the check would count their blocks again.
UntrackedTotals g_librariesUntracked;

__attribute__((constructor(101))) void NoteLibrariesUntrackedBlocks()
{
    if (g_memory.safeHeap && !__atomic_load_n(&g_memory.trackingStarted, __ATOMIC_ACQUIRE))
        g_librariesUntracked = CountUntracked();
}

// The report of a request no block could be had for (a null heap is the current heap).
[[noreturn]] void AllocationFailed(std::size_t size, MemoryHeap* heap)
{
    SafeHeapScope scope;
    MemoryHeap* named = heap ? heap : scope.GetPrevious();
    MemoryLog::Error(Sprintf("Failed to allocate %d bytes from heap \"%s\" (0x%.8llx)\n", ClampToInt(size),
                             named ? named->name : "", AddressOf(named))
                         .c_str());
    Panic(".\\Common\\MemoryManager", 197, "Failed to allocate memory");
}

// The final leak report, armed when tracking starts. It runs after every exit handler and every
// static destructor (those of the C++ library and of shared libraries included), so that blocks
// which static objects free on their way out are not taken for leaks. A process that ends through
// ExitProcess runs no exit handlers and gets no report.
__attribute__((destructor(101))) void FinalLeakReport()
{
    if (g_memory.finalReportArmed && IsInitialised()) {
        // The exiting thread's cached blocks go back first; they were never the program's.
        MemoryThreadCache::FlushAndCloseCallingThread();
        MemoryManager::ReportHeap(nullptr, true, false);
    }
}

} // namespace

void MemoryManager::AcquireLock()
{
    Lock();
}

void MemoryManager::ReleaseLock()
{
    Unlock();
}

MemoryHeap* MemoryManager::ExchangeCurrentHeap(MemoryHeap* heap)
{
    Lock();
    MemoryHeap* previous = g_memory.current;
    g_memory.current = heap;
    Unlock();
    return previous;
}

void MemoryManager::Initialize()
{
    if (IsInitialised())
        return;
    // Asked before the lock is taken: the check may raise a fatal report, which allocates and so
    // comes back here; that nested start-up takes the ordinary arena.
    static bool s_askingStudio = false;
    bool studio = false;
    if (!s_askingStudio) {
        s_askingStudio = true;
        studio = IsStudio();
        s_askingStudio = false;
    }

    Lock();
    if (g_memory.initialised || g_memory.startFailed) {
        Unlock();
        return;
    }
    g_memory.arena.Clear();
    g_memory.slots[0] = g_memory.slots[1] = &g_memory.arena;
    g_memory.pageSize = Win32::GetPageSize();
    std::size_t arenaSize = Win32::GetArenaSize(studio);
    void* base = Win32::ReserveMemory(arenaSize);
    if (!base) {
        g_memory.startFailed = true;
        Unlock();
        Panic(".\\Platforms\\Win32\\Win32MemorySystem", 122, "Failed to allocate system memory");
    }
    g_memory.arena.Assign(static_cast<char*>(base), arenaSize);
    __atomic_store_n(&g_memory.initialised, true, __ATOMIC_RELEASE);
    Unlock();

    MemoryHeap* safeHeap = CreateHeap(2, kSafeHeapSize, "SafeHeap", 4, 2, 50);
    if (!safeHeap) {
        g_memory.startFailed = true;
        Panic(".\\Common\\MemoryManager", 150, "Failed to create SafeHeap");
    }
    MemoryHeap* crtHeap = CreateHeap(2, kCRTHeapSize, "CRTHeap", 4, 2, 50);
    if (!crtHeap) {
        g_memory.startFailed = true;
        Panic(".\\Common\\MemoryManager", 157, "Failed to create CRTHeap");
    }

    Lock();
    // Tracking may have started already (a type-name lookup before the first allocation): then
    // "SafeHeap" tracks its blocks from the start.
    safeHeap->blockTag = g_memory.trackingStarted ? 0 : MemoryHeap::kUntrackedTag;
    crtHeap->blockTag = MemoryHeap::kUntrackedTag;
    g_memory.safeHeap = safeHeap;
    g_memory.crtHeap = crtHeap;
    g_memory.current = safeHeap;
    Unlock();
}

MemoryHeap* MemoryManager::CreateHeap(int type, std::size_t size, const char* name, int alignment, int flags,
                                      int smallPoolPercent)
{
    EnsureInitialised();
    if (alignment < 4 || alignment > 4096 || (alignment & (alignment - 1)) != 0)
        AssertFailed(".\\Common\\MemoryManager", 308, "Vell::MemoryManager.CreateHeap: alignment parameter is wrong");
    if (g_memory.safeHeap && g_memory.crtHeap)
        StartTrackingMemoryLeaks();

    Lock();
    if (size < MemoryArena::kMinHeapSize)
        size = MemoryArena::kMinHeapSize;
    else
        size = size > SIZE_MAX - 4095 ? SIZE_MAX & ~std::size_t(4095) : (size + 4095) & ~std::size_t(4095);
    if (!name)
        name = "Heap";
    const bool mayShrink = (flags & MemoryHeap::kMayShrink) != 0;

    int slot = (type == 2 || type == 4) ? 1 : 0;
    int freeSlots = g_memory.slots[slot]->GetFreeHeapSlots();
    std::size_t room = g_memory.slots[slot]->GetRoom();
    bool create = false, moved = false, shrunk = false;
    if (room >= size && freeSlots > 0) {
        create = true;
    } else if (mayShrink && freeSlots > 0 && room >= MemoryArena::kMinHeapSize && room >= size / 8) {
        size = room;
        create = shrunk = true;
    } else {
        if (type == 3 || type == 4) {
            const MemoryArena& other = *g_memory.slots[1 - slot];
            if (other.GetFreeHeapSlots() > 0 && other.GetRoom() > room) {
                slot = 1 - slot;
                freeSlots = other.GetFreeHeapSlots();
                room = other.GetRoom();
                moved = true;
            }
        }
        if (room >= size) {
            create = freeSlots > 0;
        } else if (freeSlots > 0 && mayShrink && room >= MemoryArena::kMinHeapSize && room * 8 >= size) {
            size = room;
            create = shrunk = true;
        }
    }

    MemoryHeap* heap = nullptr;
    if (create) {
        heap = g_memory.slots[slot]->PlaceHeap(size);
        MemoryHeap::Initialize(heap, name, static_cast<std::uint32_t>(alignment), static_cast<std::uint32_t>(flags),
                               static_cast<std::uint32_t>(std::max(smallPoolPercent, 0)));
        if (g_memory.safeHeap && g_memory.current == g_memory.safeHeap)
            g_memory.current = heap;
    }
    Unlock();

    if (!heap) {
        SafeHeapScope scope;
        if (freeSlots <= 0)
            MemoryLog::Error(Sprintf("Failed to create memory heap \"%s\": too many heaps created\n", name).c_str());
        else
            MemoryLog::Error(Sprintf("Failed to create memory heap \"%s\": not enough free space in Arena, requested "
                                     "heap size == %d Kb\n",
                                     name, ClampToInt(size / 1024))
                                 .c_str());
        return nullptr;
    }
    if (!(flags & MemoryHeap::kQuiet)) {
        if (moved)
            MemoryLog::Warning(
                Sprintf("Heap \"%s\" was created in another Arena due to insufficiency of free space\n", name).c_str());
        if (shrunk)
            MemoryLog::Warning(
                Sprintf("Heap \"%s\" size was been decreased due to insufficiency of free space\n", name).c_str());
    }
    return heap;
}

void* MemoryManager::Allocate(std::size_t size, MemoryHeap* heap)
{
    if (!heap)
        if (void* block = AllocateCached(size, 4))
            return block;
    return AllocateUncached(size, heap);
}

void* MemoryManager::AllocateAligned(std::size_t size, std::size_t alignment)
{
    if (void* block = AllocateCached(size, alignment))
        return block;
    return AllocateAlignedUncached(size, alignment);
}

void* MemoryManager::AllocateOrPanic(std::size_t size, MemoryHeap* heap)
{
    EnsureInitialised();
    void* block = size == 0 ? nullptr : AllocateFrom(size, heap, 4);
    if (block)
        return block;
    AllocationFailed(size, heap);
}

void* MemoryManager::AllocateAlignedOrPanic(std::size_t size, std::size_t alignment)
{
    if (void* block = AllocateAligned(size, alignment))
        return block;
    AllocationFailed(size, nullptr);
}

void MemoryManager::Deallocate(void* pointer)
{
    if (!pointer || MemoryThreadCache::Free(pointer) || IsEmergencyBlock(pointer))
        return;
    if (!IsInitialised())
        AssertFailed(".\\Common\\MemoryManager", 425,
                     "Vell::MemoryManager.Deallocate(): pointer != NULL but this block was not allocated by manager "
                     "(pointer is incorrect)");
    MemoryHeap::PrefetchForFree(pointer);
    Lock();
    MemoryHeap::Free(pointer);
    Unlock();
}

void* MemoryManager::Reallocate(void* pointer, std::size_t size, MemoryHeap* heap)
{
    EnsureInitialised();
    if (!pointer)
        return size == 0 ? nullptr : AllocateFrom(size, ResolveHeapArgument(heap), 4);
    if (size == 0) {
        Deallocate(pointer);
        return nullptr;
    }
    if (IsEmergencyBlock(pointer)) {
        Lock();
        void* moved = AllocateEmergency(size);
        Unlock();
        if (moved)
            std::memcpy(moved, pointer, std::min(size, EmergencyBlockSize(pointer)));
        return moved;
    }

    Lock();
    if (void* same = MemoryHeap::ResizeInPlace(pointer, size)) {
        Unlock();
        return same;
    }
    MemoryHeap* owner = MemoryHeap::GetOwner(pointer);
    MemoryHeap::BlockInfo info = MemoryHeap::GetBlockInfo(pointer);
    // A block that needed no filler records no alignment: it has at least its heap's.
    std::uint32_t alignment = std::max(info.alignment, owner->alignment);
    void* moved = MemoryHeap::Allocate(owner, size, alignment, info.offset % alignment);
    if (moved) {
        MemoryHeap::SetTracked(moved, MemoryHeap::IsTracked(pointer));
        std::memcpy(moved, pointer, std::min(info.usableSize, size));
        MemoryHeap::Free(pointer);
    }
    Unlock();
    return moved;
}

void* MemoryManager::ReallocateOrPanic(void* pointer, std::size_t size, MemoryHeap* heap)
{
    void* block = Reallocate(pointer, size, heap);
    if (block || size == 0)
        return block;
    SafeHeapScope scope;
    MemoryLog::Error(Sprintf("Failed to reallocate memory block, pointer == 0x%.8llx, newSize == %d bytes\n",
                             AddressOf(pointer), ClampToInt(size))
                         .c_str());
    Panic(".\\Common\\MemoryManager", 810, "Failed to reallocate memory block");
}

std::size_t MemoryManager::GetBlockSize(const void* pointer)
{
    if (!pointer)
        return 0;
    if (IsEmergencyBlock(pointer))
        return EmergencyBlockSize(pointer);
    if (!IsInitialised())
        AssertFailed(".\\Common\\MemoryManager", 681,
                     "Vell::MemoryManager.GetBlockSize(): pointer != NULLbut this block was not allocated by manager "
                     "(pointer is incorrect)");
    Lock();
    std::size_t size = MemoryHeap::GetBlockInfo(pointer).usableSize;
    Unlock();
    return size;
}

std::size_t MemoryManager::GetHeapAllocateSize(MemoryHeap* heap)
{
    MemoryThreadCache::SettleCallingThread();
    if (!IsInitialised()) {
        if (heap)
            AssertFailed(".\\Common\\MemoryManager", 715,
                         "Vell::MemoryManager.GetHeapAllocateSize(): memory manager was not initialized yet (there are "
                         "no heaps created)");
        Initialize();
    }
    Lock();
    if (!heap)
        heap = g_memory.current;
    CheckHandle(heap);
    // Blocks the threads hold cached for reuse are not the program's.
    std::size_t size = MemoryHeap::GetAllocatedSize(heap) - MemoryThreadCache::GetCached(heap).usableBytes;
    Unlock();
    return size;
}

std::size_t MemoryManager::GetHeapFreeSize(MemoryHeap* heap)
{
    MemoryThreadCache::SettleCallingThread();
    if (!IsInitialised()) {
        if (heap)
            AssertFailed(".\\Common\\MemoryManager", 732,
                         "Vell::MemoryManager.GetHeapFreeSize(): memory manager was not initialized yet (there are no "
                         "heaps created)");
        Initialize();
    }
    Lock();
    if (!heap)
        heap = g_memory.current;
    CheckHandle(heap);
    std::size_t size = MemoryHeap::GetFreeSize(heap);
    Unlock();
    return size;
}

void MemoryManager::ReportHeap(MemoryHeap* heap, bool leaks, bool usage)
{
    MemoryThreadCache::SettleCallingThread();
    if (!leaks && !usage)
        return;
    if (heap) {
        MemoryReport::ReportOne(heap, leaks, usage);
        return;
    }
    MemoryHeap* heaps[MemoryArena::kHeapCapacity];
    int count = GetHeaps(heaps, MemoryArena::kHeapCapacity);
    for (int i = 0; i < count; ++i)
        if (heaps[i] != g_memory.crtHeap)
            MemoryReport::ReportOne(heaps[i], leaks, usage);
}

void MemoryManager::ExcludeFromLeakReport(void* pointer)
{
    if (!pointer || IsEmergencyBlock(pointer))
        return;
    // Blocks from outside the arena (the C library's, in foreign code or with the system
    // allocator) are never in a leak report to begin with.
    const MemoryArena& arena = GetArena();
    if (static_cast<char*>(pointer) < arena.GetBase() || static_cast<char*>(pointer) >= arena.GetEnd())
        return;
    Lock();
    MemoryHeap::SetTracked(pointer, false);
    Unlock();
}

MemoryHeap* MemoryManager::GetCurrentHeap()
{
    return g_memory.current;
}

MemoryHeap* MemoryManager::GetSafeHeap()
{
    return g_memory.safeHeap;
}

MemoryHeap* MemoryManager::GetCRTHeap()
{
    return g_memory.crtHeap;
}

MemoryHeap* MemoryManager::GetOverflowHeap()
{
    return g_memory.overflowHeap;
}

int MemoryManager::GetHeaps(MemoryHeap** heaps, int capacity)
{
    EnsureInitialised();
    Lock();
    int count = std::min(capacity, g_memory.arena.GetHeapCount());
    for (int i = 0; i < count; ++i)
        heaps[i] = g_memory.arena.GetHeap(i);
    Unlock();
    return count;
}

const MemoryArena& MemoryManager::GetArena()
{
    return g_memory.arena;
}

void StartTrackingMemoryLeaks()
{
    if (__atomic_load_n(&g_memory.trackingStarted, __ATOMIC_ACQUIRE))
        return;
    AcquireSpinLock(g_memory.trackingLock);
    bool first = !g_memory.trackingStarted;
    __atomic_store_n(&g_memory.trackingStarted, true, __ATOMIC_RELEASE);
    ReleaseSpinLock(g_memory.trackingLock);
    // The rest runs outside the tracking lock: its warning reaches the host's listener, which may
    // look up a type name and so come back here.
    if (!first)
        return;

    if (g_memory.safeHeap) {
        // What the shared libraries' initialisers took is theirs to keep; what came after is
        // the program's own.
        const UntrackedTotals now = CountUntracked();
        const std::size_t bytes = now.bytes > g_librariesUntracked.bytes ? now.bytes - g_librariesUntracked.bytes : 0;
        const std::uint32_t blocks =
            now.blocks > g_librariesUntracked.blocks ? now.blocks - g_librariesUntracked.blocks : 0;
        if ((bytes > kUntrackedBytesLimit || blocks > kUntrackedBlocksLimit) && !IsStudio())
            MemoryLog::Warning(
                Sprintf("untracked memory allocations were detected before entering main(): total %d bytes in %d "
                        "block(s).\n    Check if there are any global objects which allocate memory in their "
                        "constructors or during their lifetime.\n    You should call StartTrackingMemoryLeaks() "
                        "function in their constructors or initialize them another way\n",
                        ClampToInt(bytes), static_cast<int>(blocks))
                    .c_str());
    }

    Lock();
    if (g_memory.safeHeap)
        g_memory.safeHeap->blockTag = 0;
    if (g_memory.overflowHeap)
        g_memory.overflowHeap->blockTag = 0;
    g_memory.finalReportArmed = true;
    Unlock();
}

} // namespace Vell
