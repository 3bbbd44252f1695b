// The replaceable global allocation functions: every C++ allocation of the program (engine,
// game, editor, GUI toolkit, C++ library) comes from the memory manager's current heap.
//
// Blocks are aligned to 16 bytes (the C++ library's default new alignment on 64-bit), or to the
// type's alignment for the over-aligned forms. A failure throws std::bad_alloc whose text is
// "bad allocation"; the nothrow forms return null instead.
//
// Foreign code: while the thread is inside a foreign-code scope of the kernel stand-in (a call
// into the graphics driver), blocks come from the C library instead, as a Windows system DLL's
// come from its own heap: the driver's memory neither churns through the engine's heaps nor
// shows in their leak reports. Such a block may be deleted anywhere, in or out of the scope:
// delete tells the two kinds apart by address (the engine's heaps all lie in its one arena) and,
// outside the arena, by the tag in front of every C-library block.
#include "MemoryArena.h"
#include "MemoryManager.h"
#include "MemoryThreadCache.h"
#include "Win32Kernel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kNewAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// A C-library block: the 16 bytes right in front of what operator new hands out hold where the
// C library's block starts and a tag made from the block's own address, so a copied or stale
// tag never matches. The front is as long as the alignment (16 at least), so the block keeps it.
struct ForeignFront {
    void* start;
    std::uintptr_t tag;
};
static_assert(sizeof(ForeignFront) == kNewAlignment);
constexpr std::uintptr_t kForeignTag = 0x5F6F72656967665Full;

std::uintptr_t TagOf(const char* block)
{
    return kForeignTag ^ reinterpret_cast<std::uintptr_t>(block);
}

void* AllocateForeign(std::size_t size, std::size_t alignment) noexcept
{
    std::size_t front = alignment;
    if (alignment > SIZE_MAX / 4 || size > SIZE_MAX - 2 * front)
        return nullptr;
    // aligned_alloc wants a multiple of the alignment; malloc's blocks are already aligned to 16.
    std::size_t total = (front + size + alignment - 1) & ~(alignment - 1);
    void* start = alignment == kNewAlignment ? std::malloc(total) : std::aligned_alloc(alignment, total);
    if (!start)
        return nullptr;
    char* block = static_cast<char*>(start) + front;
    auto* header = reinterpret_cast<ForeignFront*>(block) - 1;
    header->start = start;
    header->tag = TagOf(block);
    return block;
}

// True (and the block freed) when the pointer is a live C-library block of AllocateForeign. Of
// any other pointer it reads only the 8 bytes in front, as the memory manager's own check does.
bool FreeIfForeign(void* pointer) noexcept
{
    auto* block = static_cast<char*>(pointer);
    auto* header = reinterpret_cast<ForeignFront*>(block) - 1;
    if (header->tag != TagOf(block))
        return false;
    // Untagged first: deleting the block again reaches the memory manager's own check.
    header->tag = 0;
    std::free(header->start);
    return true;
}

[[gnu::always_inline]] inline void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    if (size == 0)
        size = 1;
    if (alignment < kNewAlignment)
        alignment = kNewAlignment;
    if (KernelInForeignCode())
        return AllocateForeign(size, alignment);
    return Vell::MemoryManager::AllocateAligned(size, alignment);
}

// Blocks inside the arena are the engine's; outside it, only tagged ones are the C library's.
// Anything else (null, a block of the start-up emergency store, a wrong pointer) goes to the
// memory manager as it always did.
void Release(void* pointer) noexcept
{
    // The common case first: a small block of the heap this thread caches.
    if (pointer && Vell::MemoryThreadCache::Free(pointer))
        return;
    const Vell::MemoryArena& arena = Vell::MemoryManager::GetArena();
    auto p = reinterpret_cast<std::uintptr_t>(pointer);
    bool inArena = p >= reinterpret_cast<std::uintptr_t>(arena.GetBase()) &&
                   p < reinterpret_cast<std::uintptr_t>(arena.GetEnd());
    if (p && !inArena && FreeIfForeign(pointer))
        return;
    Vell::MemoryManager::Deallocate(pointer);
}

[[gnu::always_inline]] inline void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    if (void* block = AllocateOrNull(size, alignment))
        return block;
    throw BadAllocation();
}

} // namespace

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size, kNewAlignment);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size, kNewAlignment);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, kNewAlignment);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, kNewAlignment);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* pointer) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(pointer);
}
