// Little-endian fields of texture files, compressed texture blocks and hit masks, read byte by
// byte whatever the host's byte order and alignment.
#pragma once

#include <cstdint>

namespace Vell {

inline std::uint32_t ReadU16LE(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

inline std::uint32_t ReadU32LE(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace Vell
