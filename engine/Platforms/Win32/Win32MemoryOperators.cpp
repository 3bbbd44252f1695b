// The replaceable global allocation functions: every C++ allocation of the program (engine,
// game, editor, GUI toolkit, C++ library) comes from the memory manager's current heap.
//
// Blocks are aligned to 16 bytes (the C++ library's default new alignment on 64-bit), or to the
// type's alignment for the over-aligned forms. A failure throws std::bad_alloc whose text is
// "bad allocation"; the nothrow forms return null instead.
#include "MemoryManager.h"

#include <cstddef>
#include <new>

namespace {

constexpr std::size_t kNewAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    if (size == 0)
        size = 1;
    return Vell::MemoryManager::AllocateAligned(size, alignment < kNewAlignment ? kNewAlignment : alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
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
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete[](void* pointer) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Vell::MemoryManager::Deallocate(pointer);
}
