// The memory manager's system memory: the arena's address range is reserved once through
// VirtualAlloc and committed page by page as heaps grow. Nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vell {

namespace Win32 {

// The arena size: 1 GiB for the studio tool, 400 MiB otherwise.
std::size_t GetArenaSize(bool studio);
// Reserves (does not commit) a read-write range; null when the system refuses.
void* ReserveMemory(std::size_t size);
// Commits the pages covering [address, address + size) inside a reserved range.
bool CommitMemory(void* address, std::size_t size);
// The contents of the whole pages inside [address, address + size) no longer matter: the system
// may take them back; they stay committed and read as zero when next touched.
void ResetMemory(void* address, std::size_t size);
std::uint32_t GetPageSize();

} // namespace Win32

} // namespace Vell
