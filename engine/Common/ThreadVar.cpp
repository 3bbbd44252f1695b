#include "ThreadVar.h"

#include "Diagnostics.h"
#include "MemoryManager.h"
#include "SpinLock.h"
#include "Thread.h"
#include "ThreadList.h"

#include <cstddef>
#include <cstring>

namespace Vell::Detail {

namespace {

constexpr const char* kFile = ".\\Common\\ThreadVar";
constexpr int kWordCount = ThreadLocalTable::kArrayCount;
constexpr int kPerWord = ThreadLocalTable::kArraySize;

struct Descriptor {
    TLSConstructor constructor;
    TLSDestructor destructor;
    void* userData;
    std::size_t size;
};

using DescriptorBlock = Descriptor[kPerWord];

// The instances of a thread that has no thread object, destroyed when that thread ends. The
// live tables are linked so that FreeVar reaches them too.
struct ForeignTable {
    ThreadLocalTable table;
    ForeignTable* previous = nullptr;
    ForeignTable* next = nullptr;
    bool linked = false;
    ~ForeignTable();
};

struct State {
    bool initialised = false;
    std::uint32_t bitmap[kWordCount] = {};
    int count = 0;
    Descriptor* blocks[kWordCount] = {};
    DescriptorBlock firstBlock = {};
    ForeignTable* foreignTables = nullptr;
    volatile std::uint8_t lock = 0;
};

// Constant-initialised: a slot may be registered by another file's static initialiser.
constinit State g_state;
thread_local ForeignTable t_foreignTable;

// The slot manager's blocks hold pointers and instances of any type: they are aligned for them,
// where a heap's own blocks promise 4 bytes (enough on the 32-bit platform the layout comes from).
void* AllocateForAnyType(std::size_t size)
{
    return MemoryManager::AllocateAlignedOrPanic(size, alignof(std::max_align_t));
}

void* AllocateZeroed(std::size_t size)
{
    void* block = AllocateForAnyType(size);
    std::memset(block, 0, size);
    return block;
}

// GetData reads the bitmap without the lock, so every access to it is atomic.
bool InUse(int index)
{
    return (__atomic_load_n(&g_state.bitmap[index / kPerWord], __ATOMIC_ACQUIRE) >> (index % kPerWord)) & 1u;
}

void SetWord(int word, std::uint32_t value)
{
    __atomic_store_n(&g_state.bitmap[word], value, __ATOMIC_RELEASE);
}

const Descriptor& DescriptorOf(int index)
{
    return g_state.blocks[index / kPerWord][index % kPerWord];
}

// Frees one instance; the caller holds the lock.
void DestroyInstance(void** slot, int index)
{
    const Descriptor& descriptor = DescriptorOf(index);
    if (descriptor.destructor)
        descriptor.destructor(*slot, descriptor.size);
    MemoryManager::Deallocate(*slot);
    *slot = nullptr;
}

// Frees every instance and array of a table; the caller holds the lock.
void DestroyTable(ThreadLocalTable& table)
{
    for (int word = 0; word < kWordCount; ++word) {
        void** array = table.arrays[word];
        if (!array)
            continue;
        for (int bit = 0; bit < kPerWord; ++bit)
            if (array[bit])
                DestroyInstance(&array[bit], word * kPerWord + bit);
        MemoryManager::Deallocate(array);
        table.arrays[word] = nullptr;
    }
}

// Frees one index's instance in a table, if it has one; the caller holds the lock. The table may
// be another thread's, which publishes its arrays without the lock (GetData).
void DestroyInTable(ThreadLocalTable& table, int index)
{
    void** array = __atomic_load_n(&table.arrays[index / kPerWord], __ATOMIC_ACQUIRE);
    if (array && array[index % kPerWord])
        DestroyInstance(&array[index % kPerWord], index);
}

ForeignTable::~ForeignTable()
{
    if (!linked)
        return;
    AcquireSpinLock(g_state.lock);
    DestroyTable(table);
    if (previous)
        previous->next = next;
    else
        g_state.foreignTables = next;
    if (next)
        next->previous = previous;
    linked = false;
    ReleaseSpinLock(g_state.lock);
}

ThreadLocalTable& ForeignTableOfCallingThread()
{
    ForeignTable& foreign = t_foreignTable;
    if (!foreign.linked) {
        AcquireSpinLock(g_state.lock);
        foreign.next = g_state.foreignTables;
        if (foreign.next)
            foreign.next->previous = &foreign;
        g_state.foreignTables = &foreign;
        foreign.linked = true;
        ReleaseSpinLock(g_state.lock);
    }
    return foreign.table;
}

} // namespace

int TLSManager::RegisterVar(std::size_t size, TLSConstructor constructor, void* userData, TLSDestructor destructor)
{
    // Leak tracking starts once and may write to the log, so it runs before the lock is taken.
    if (!__atomic_load_n(&g_state.initialised, __ATOMIC_RELAXED))
        StartTrackingMemoryLeaks();
    AcquireSpinLock(g_state.lock);
    if (!g_state.initialised) {
        for (int word = 0; word < kWordCount; ++word) {
            SetWord(word, 0);
            g_state.blocks[word] = nullptr;
        }
        g_state.blocks[0] = g_state.firstBlock;
        SetWord(0, 1u << kReservedIndex);
        g_state.count = 1;
        __atomic_store_n(&g_state.initialised, true, __ATOMIC_RELAXED);
    }
    if (g_state.count > kIndexCount - 1) {
        ReleaseSpinLock(g_state.lock);
        Panic(kFile, 96, "Failed to allocate TLS index: no more indexes available");
    }
    int index = 0;
    while (InUse(index))
        ++index;
    int word = index / kPerWord;
    ++g_state.count;
    if (!g_state.blocks[word])
        g_state.blocks[word] = static_cast<Descriptor*>(AllocateZeroed(sizeof(DescriptorBlock)));
    g_state.blocks[word][index % kPerWord] = Descriptor{constructor, destructor, userData, size};
    // Published last: a thread that sees the bit also sees the descriptor.
    SetWord(word, g_state.bitmap[word] | (1u << (index % kPerWord)));
    ReleaseSpinLock(g_state.lock);
    return index;
}

void TLSManager::FreeVar(int index)
{
    // The reserved index keeps the static first block alive; it is never freed.
    if (index < 0 || index >= kIndexCount || index == kReservedIndex)
        return;
    AcquireSpinLock(g_state.lock);
    if (!InUse(index)) {
        ReleaseSpinLock(g_state.lock);
        return;
    }
    // Under the list's lock a thread cannot leave the list, and its object cannot go, while it is
    // visited; an ending thread destroys its own instances under this function's lock first.
    ThreadList::Get().ForEach([index](std::uint32_t, Thread* thread) { DestroyInTable(thread->GetLocals(), index); });
    for (ForeignTable* foreign = g_state.foreignTables; foreign; foreign = foreign->next)
        DestroyInTable(foreign->table, index);
    int word = index / kPerWord;
    SetWord(word, g_state.bitmap[word] & ~(1u << (index % kPerWord)));
    --g_state.count;
    if (g_state.bitmap[word] == 0) {
        MemoryManager::Deallocate(g_state.blocks[word]);
        g_state.blocks[word] = nullptr;
    }
    ReleaseSpinLock(g_state.lock);
}

void* TLSManager::GetData(int index)
{
    if (index < 0 || index >= kIndexCount)
        return nullptr;
    Thread* current = Thread::GetCurrent();
    ThreadLocalTable& table = current ? current->GetLocals() : ForeignTableOfCallingThread();
    void**& array = table.arrays[index / kPerWord];
    // The main-thread object is never destroyed, so its tables and instances live as long as
    // the process: they are not leaks.
    const bool lifelong = current && current == Thread::GetMainThread();
    if (!array) {
        void** fresh = static_cast<void**>(AllocateZeroed(kPerWord * sizeof(void*)));
        if (lifelong)
            MemoryManager::ExcludeFromLeakReport(fresh);
        // Published cleared: FreeVar may read it from another thread at once.
        __atomic_store_n(&array, fresh, __ATOMIC_RELEASE);
    }
    void*& slot = array[index % kPerWord];
    if (slot)
        return slot;
    if (!InUse(index))
        AssertFailed(kFile, 229, "Vell::Detail::TLSManager.GetData: tlsIndex parameter is wrong");
    const Descriptor& descriptor = DescriptorOf(index);
    void* instance = AllocateForAnyType(descriptor.size);
    if (lifelong)
        MemoryManager::ExcludeFromLeakReport(instance);
    if (descriptor.constructor)
        descriptor.constructor(instance, descriptor.size, descriptor.userData);
    slot = instance;
    return instance;
}

void TLSManager::DestroyThreadData(Thread* thread)
{
    if (!thread)
        AssertFailed(kFile, 175);
    AcquireSpinLock(g_state.lock);
    DestroyTable(thread->GetLocals());
    ReleaseSpinLock(g_state.lock);
}

int TLSManager::GetVarCount()
{
    return g_state.count;
}

} // namespace Vell::Detail
