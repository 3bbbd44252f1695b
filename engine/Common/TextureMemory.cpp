/*
 * Texture images get memory from the C library in a VELL_SYSTEM_ALLOCATOR build, and from the
 * engine's MemoryManager otherwise; both branches give callers the same three functions.
 */
#include "TextureMemory.h"

#include "Diagnostics.h"
#include "MemoryManager.h"

#include <cstdlib>

namespace Vell::Detail {

#ifdef VELL_SYSTEM_ALLOCATOR

void* AllocateTextureMemory(std::size_t size)
{
    return size == 0 ? nullptr : std::malloc(size);
}

void* AllocateTextureMemoryOrPanic(std::size_t size)
{
    void* block = AllocateTextureMemory(size);
    // A zero size gives null without being a failure, so only a failed nonzero request is fatal.
    if (!block && size != 0)
        Panic(".\\Common\\MemoryManager", 197, "Failed to allocate memory");
    return block;
}

void FreeTextureMemory(void* pointer)
{
    std::free(pointer);
}

#else

void* AllocateTextureMemory(std::size_t size)
{
    return MemoryManager::Allocate(size, nullptr);
}

void* AllocateTextureMemoryOrPanic(std::size_t size)
{
    return MemoryManager::AllocateOrPanic(size, nullptr);
}

void FreeTextureMemory(void* pointer)
{
    MemoryManager::Deallocate(pointer);
}

#endif

} // namespace Vell::Detail
