/*
 * Wraps VirtualAlloc and GetSystemInfo for the memory manager's arena: one address range is
 * reserved, then pages inside it are committed or reset as heaps need them.
 */
#include "Win32MemorySystem.h"

#include <Win32Kernel.h>

namespace Vell {

namespace Win32 {

std::size_t GetArenaSize(bool studio)
{
    return studio ? 0x40000000 : 0x19000000;
}

void* ReserveMemory(std::size_t size)
{
    return ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE);
}

bool CommitMemory(void* address, std::size_t size)
{
    // VirtualAlloc returns null when the system refuses the commit, which becomes false here.
    return ::VirtualAlloc(address, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void ResetMemory(void* address, std::size_t size)
{
    ::VirtualAlloc(address, size, MEM_RESET, PAGE_READWRITE);
}

std::uint32_t GetPageSize()
{
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwPageSize;
}

} // namespace Win32

} // namespace Vell
