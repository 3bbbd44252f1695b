/*
 * Puts the calling thread to sleep through the Win32 kernel call, for the given milliseconds.
 */
#include "Thread.h"

#include <Win32Kernel.h>

namespace Vell {

void Sleep(int milliseconds)
{
    ::Sleep(static_cast<DWORD>(milliseconds));
}

} // namespace Vell
