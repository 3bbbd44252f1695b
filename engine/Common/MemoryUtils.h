// Byte-block copies and fills.
//
// Thin, always-inlined forms of the C library's block functions. A size of 0 is allowed with
// null pointers (the C functions leave that undefined).
#pragma once

#include <cstddef>
#include <cstring>

namespace Vell {

// The blocks must not overlap; use MemMove when they may.
inline void MemCopy(void* destination, const void* source, std::size_t size)
{
    if (size)
        std::memcpy(destination, source, size);
}

inline void MemMove(void* destination, const void* source, std::size_t size)
{
    if (size)
        std::memmove(destination, source, size);
}

// Note the order: the size comes before the fill value.
inline void MemSet(void* destination, std::size_t size, int value)
{
    if (size)
        std::memset(destination, value, size);
}

} // namespace Vell
