/*
 * Both functions return the raw 64-bit values of the platform's counter queries; a difference of
 * counts over the frequency gives seconds.
 */
#include "PerformanceCounter.h"

#include <Win32Kernel.h>

namespace Vell {

std::int64_t GetPerformanceCounter()
{
    LARGE_INTEGER count;
    count.QuadPart = 0;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

std::int64_t GetPerformanceFrequency()
{
    LARGE_INTEGER frequency;
    frequency.QuadPart = 0;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

} // namespace Vell
