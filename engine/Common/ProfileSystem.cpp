/*
 * Holds the base profile system's shared parts: an empty path, the required-size bookkeeping and a
 * table-driven CRC-32.
 */
#include "ProfileSystem.h"

#include <array>
#include <climits>

namespace Vell {

ProfileSystem::~ProfileSystem() = default;

std::string ProfileSystem::GetPath()
{
    return std::string();
}

void ProfileSystem::RaiseRequiredSize(std::int64_t size)
{
    // Sizes are clamped before comparing, so a 3 GiB file records INT_MAX.
    if (size > INT_MAX)
        size = INT_MAX;
    if (size > m_requiredSize)
        m_requiredSize = static_cast<int>(size);
}

std::uint32_t Crc32(std::uint32_t seed, const void* data, std::size_t length)
{
    // The table is built once, on the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The seed and the result are both inverted, so one call's result can seed the next call.
    std::uint32_t crc = ~seed;
    for (std::size_t i = 0; i < length; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace Vell
