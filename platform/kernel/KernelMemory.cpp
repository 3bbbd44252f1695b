// Reserve and commit of virtual memory over mmap/mprotect.
#include "Win32Kernel.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect)
{
    if (size == 0 || (protect != PAGE_READWRITE && protect != PAGE_NOACCESS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int prot = protect == PAGE_READWRITE ? PROT_READ | PROT_WRITE : PROT_NONE;
    if (allocationType & MEM_RESERVE) {
        // A fresh range; with MEM_COMMIT as well it is usable at once.
        const int reserveProt = (allocationType & MEM_COMMIT) ? prot : PROT_NONE;
        void* base = ::mmap(address, size, reserveProt, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Committed ranges may be backed by 2 MiB pages (a hint: where the system does not
        // offer them, small pages serve as before).
        ::madvise(base, size, MADV_HUGEPAGE);
        return base;
    }
    if (allocationType == MEM_RESET) {
        if (!address) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Only the pages wholly inside the range: the bytes around it still matter to the caller.
        const std::uintptr_t page = PageSize();
        const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(address) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(address) + size) & ~(page - 1);
        if (end > start && ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return address;
    }
    if (allocationType & MEM_COMMIT) {
        if (!address) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Commit whole pages covering [address, address + size) of an earlier reservation.
        const std::uintptr_t page = PageSize();
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(address) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(address) + size + page - 1) & ~(page - 1);
        if (::mprotect(reinterpret_cast<void*>(start), end - start, prot) != 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return reinterpret_cast<LPVOID>(start);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType)
{
    if (!address) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (freeType == MEM_DECOMMIT) {
        const std::uintptr_t page = PageSize();
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(address) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(address) + size + page - 1) & ~(page - 1);
        // Give the pages back (they read as zero when committed again) and fence them off.
        if (::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) != 0 ||
            ::mprotect(reinterpret_cast<void*>(start), end - start, PROT_NONE) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return TRUE;
    }
    if (freeType == MEM_RELEASE) {
        // Windows releases the whole reservation; the stand-in needs its size for munmap,
        // so callers pass it (the engine never releases its arena).
        if (size == 0 || ::munmap(address, size) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    if (!info)
        return;
    *info = SYSTEM_INFO{};
    info->wProcessorArchitecture = 9; // x64
    info->dwPageSize = static_cast<DWORD>(PageSize());
    info->dwAllocationGranularity = 65536;
    long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    info->dwActiveProcessorMask = ~std::uintptr_t(0);
}
