#include "Random.h"

#include <cstdint>

namespace Vell {

namespace {

std::uint32_t g_states[8];

std::uint32_t Advance(int channel)
{
    std::uint32_t& state = g_states[channel & 7];
    state = state * 214013u + 2531011u;
    return state;
}

} // namespace

float Random(int channel)
{
    std::uint32_t r = Advance(channel) >> 16;
    return static_cast<float>(r * (1.0 / 65535.0));
}

int RandomInt(int n, int channel)
{
    std::uint32_t state = Advance(channel);
    if (n <= 0)
        return 0;
    if (n < 65535)
        return static_cast<int>(((state >> 16) * static_cast<std::uint32_t>(n)) >> 16);
    // Sixteen bits cannot cover a range this large: scale the whole state instead, which keeps
    // the result below n.
    return static_cast<int>((std::uint64_t{state} * static_cast<std::uint32_t>(n)) >> 32);
}

} // namespace Vell
