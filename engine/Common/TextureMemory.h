// The memory of texture images: memory textures' levels, hit masks, and libpng's blocks while it
// decodes.
//
// It comes from the engine's memory manager (the current heap). A sanitizer build
// (VELL_SYSTEM_ALLOCATOR) takes it from the C library instead, so that the sanitizer sees each
// level as a block of its own and reports any access past its end; inside a heap such an access
// would land unnoticed in the neighbouring block.
#pragma once

#include <cstddef>

namespace Vell::Detail {

// Null for size 0 or when no memory is left.
void* AllocateTextureMemory(std::size_t size);
// As AllocateTextureMemory, but running out of memory is fatal (as MemoryManager::AllocateOrPanic).
void* AllocateTextureMemoryOrPanic(std::size_t size);
// Null is ignored.
void FreeTextureMemory(void* pointer);

} // namespace Vell::Detail
