// Win32Kernel.h - the kernel stand-in: the part of the Win32 kernel, user
// interface and WinMM interface that the engine calls, supplied over POSIX.
//
// Supplies:
//  [X] Virtual memory: reserve and commit address ranges (VirtualAlloc/VirtualFree over mmap/mprotect)
//  [X] System information: page size, processor count (GetSystemInfo)
//  [X] Threads: created suspended behind a start gate, resumed, waited for, ended (pthreads)
//  [X] Thread priorities (a refused raise is treated as success: Linux needs a right for it)
//  [X] Windows thread-local storage indexes (TlsAlloc and friends, over pthread keys)
//  [X] Foreign-code scopes: marks calls into system libraries whose allocations must bypass a
//      replaced operator new (as a Windows DLL's do)
//  [X] Re-entrant critical sections, interlocked compare-exchange
//  [X] Performance counter (clock_gettime), process and thread times, the millisecond clock
//  [X] Timer period (timeBeginPeriod/timeEndPeriod: accepted, nothing to change on Linux)
//  [X] Module file name (/proc/self/exe), debug output (stderr), debugger detection
//  [X] The fatal message box: always written to stderr; shown as a real dialog only when the
//      GUI layer has installed a presenter (it does so once a display exists)
//  [X] ExitProcess (ends at once, no exit handlers), last error per thread
//  [X] Files and directories: the wide (W) file API with Windows name semantics (case-insensitive
//      lookup, both separators, in-process sharing modes), directory searches, system messages
//  [X] Shell and security: the common application-data folder (XDG data folder), file access
//      lists read from and written to POSIX permissions (never widening them), free disk space
//  [X] Windows, classes and per-thread message queues as an in-process table (nothing is shown),
//      one monitor with a fixed list of display modes (switching records the mode), display
//      device capabilities, system metrics
//  [X] User input on that table: keyboard, character and mouse messages (posted by the host or by
//      tests), raw-input registration (recorded, never delivered), the cursor position and its
//      confinement, mouse-leave tracking (recorded), cursors made from 32-bit bitmaps (kept as
//      records: the host's toolkit owns the real pointer)
//  [ ] Everything else of Win32 lives in later sections or other stand-ins.
//
// Runs headless: nothing here needs a display, a GPU or a sound device.
// Declarations are this project's own, written from what the engine calls; the names and
// value constants follow the documented Win32 ones so the engine's code reads as written.
// Handles are opaque pointers owned by this library; text is 8-bit (A) or char16_t (W).
#pragma once

#include <cstddef>
#include <cstdint>

//-----------------------------------------------------------------------------
// [SECTION] Types
//-----------------------------------------------------------------------------
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using SIZE_T = std::size_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using LPSTR = char*;
using LPCSTR = const char*;
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using HANDLE = void*;
using HWND = void*;
using HMODULE = void*;
using MMRESULT = UINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// COM-style result: negative values are failures.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}
constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    std::uintptr_t dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

// A critical section's storage is opaque; InitializeCriticalSection builds a recursive mutex in it.
struct CRITICAL_SECTION {
    alignas(16) unsigned char opaque[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

//-----------------------------------------------------------------------------
// [SECTION] Errors (KernelDebug.cpp)
//-----------------------------------------------------------------------------
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_TIMEOUT = 1460;

// The calling thread's last error (thread-local here, as on Windows).
DWORD GetLastError();
void SetLastError(DWORD error);

//-----------------------------------------------------------------------------
// [SECTION] Debugging, process end, message box, module name (KernelDebug.cpp)
//-----------------------------------------------------------------------------
// Writes the text to stderr as it is (no line end added). Thread-safe.
void OutputDebugStringA(LPCSTR text);
// True when a tracer (debugger) is attached (TracerPid in /proc/self/status).
BOOL IsDebuggerPresent();
// Raises SIGTRAP; only called when a debugger is attached.
void DebugBreak();
// Ends the process at once with the code: no exit handlers, no destructors (_exit).
[[noreturn]] void ExitProcess(UINT exitCode);

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;

// Writes "caption: text" to stderr, then, when a presenter is installed (the GUI layer installs
// one once it runs on a display), lets it show a real modal dialog. Returns IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Stand-in extension: the dialog presenter of MessageBox (8-bit UTF-8 texts). Null removes it.
using KernelMessageBoxPresenter = void (*)(const char* text, const char* caption, UINT type);
void KernelSetMessageBoxPresenter(KernelMessageBoxPresenter presenter);

// The running executable's path (/proc/self/exe) with '/' separators. Returns the length
// copied; when the buffer is too small the path is cut, terminated, and the size is returned
// with ERROR_INSUFFICIENT_BUFFER, as on Windows. The module handle must be null.
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

//-----------------------------------------------------------------------------
// [SECTION] Virtual memory and system information (KernelMemory.cpp)
//-----------------------------------------------------------------------------
inline constexpr DWORD MEM_COMMIT = 0x00001000;
inline constexpr DWORD MEM_RESERVE = 0x00002000;
inline constexpr DWORD MEM_DECOMMIT = 0x00004000;
inline constexpr DWORD MEM_RELEASE = 0x00008000;
inline constexpr DWORD MEM_RESET = 0x00080000;
inline constexpr DWORD PAGE_NOACCESS = 0x01;
inline constexpr DWORD PAGE_READWRITE = 0x04;

// Reserve: maps the range inaccessible (PROT_NONE, MAP_NORESERVE). Commit: makes pages inside a
// reserved range read-write; the pages read as zero the first time they are committed.
// MEM_RESET (alone): the contents of the whole pages inside the committed range no longer matter;
// the system takes the pages back (madvise DONTNEED) and they stay committed, reading as zero
// when next touched. Returns the range's base, or null with the last error set.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
// MEM_DECOMMIT returns the pages to the system and makes them inaccessible again;
// MEM_RELEASE (size 0) unmaps a whole reserved range.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
void GetSystemInfo(SYSTEM_INFO* info);

//-----------------------------------------------------------------------------
// [SECTION] Threads, thread-local storage, synchronisation (KernelThreads.cpp)
//-----------------------------------------------------------------------------
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD THREAD_SUSPEND_RESUME = 0x0002;
inline constexpr DWORD THREAD_SET_INFORMATION = 0x0020;
inline constexpr DWORD THREAD_QUERY_INFORMATION = 0x0040;
inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The thread starts only when resumed if CREATE_SUSPENDED is given (a start gate: pthreads
// cannot create a suspended thread). A stack size of 0 takes the system default.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Opens the first gate of a suspended thread. Returns the previous suspend count (1, then 0).
DWORD ResumeThread(HANDLE thread);
[[noreturn]] void ExitThread(DWORD exitCode);
// Ends another thread. Linux has no safe forced end: the thread ends when it next calls Sleep
// (its stack is unwound from there; a thread behind its start gate ends without running), so a
// thread that never sleeps is not ended. Its exit code becomes the one given. See
// docs/platform.md.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Thread handles only: waits until the thread has ended (it is joined, so it truly has).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
DWORD GetCurrentThreadId();
// A pseudo handle for the calling thread, valid only in that thread.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
// A real handle of a running thread of this process; the engine opens the main thread with it.
HANDLE OpenThread(DWORD desiredAccess, BOOL inheritHandle, DWORD threadId);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Kernel and user time in 100 ns units (creation and exit times are zero here).
BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);
BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);
// Also the point where a terminated thread ends (TerminateThread).
void Sleep(DWORD milliseconds);
// The pause of a spin loop (the CPU's pause instruction); it does not leave the time slice.
void YieldProcessor();
inline constexpr DWORD STILL_ACTIVE = 259;

// Windows thread-local storage: 1024 indexes (the system's thread keys); values start null in
// every thread, including threads that this library did not create.
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

// Stand-in extension: foreign-code scopes. On Windows a system DLL (the Direct3D runtime, the
// graphics driver) allocates from its own C runtime heap and never reaches the program's
// operator new; on Linux a shared library's C++ allocations bind to the program's operator new.
// A caller into such a library (the Direct3D stand-in around EGL and OpenGL) marks the call with
// a scope; a replaced operator new that finds KernelInForeignCode() true serves the block from
// the C library. Per thread; scopes nest, and each enter must be matched by one leave.
namespace KernelDetail {
extern thread_local constinit int t_foreignCodeDepth;
}
void KernelEnterForeignCode();
void KernelLeaveForeignCode();
// One thread-local read: cheap enough for every allocation.
inline bool KernelInForeignCode()
{
    return KernelDetail::t_foreignCodeDepth != 0;
}
class KernelForeignCodeScope {
public:
    KernelForeignCodeScope() { KernelEnterForeignCode(); }
    ~KernelForeignCodeScope() { KernelLeaveForeignCode(); }
    KernelForeignCodeScope(const KernelForeignCodeScope&) = delete;
    KernelForeignCodeScope& operator=(const KernelForeignCodeScope&) = delete;
};

// Re-entrant: the owning thread may enter again and must leave as often.
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedIncrement(volatile LONG* addend);
LONG InterlockedDecrement(volatile LONG* addend);

//-----------------------------------------------------------------------------
// [SECTION] Time (KernelTime.cpp)
//-----------------------------------------------------------------------------
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

// Counts of CLOCK_MONOTONIC in nanoseconds: the frequency is 1e9.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since an arbitrary start, wrapping at 2^32 (CLOCK_MONOTONIC).
DWORD timeGetTime();
// Linux timers need no resolution request: both accept any period from 1 ms and do nothing.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Stand-in extension for tests: replaces the performance counter and its frequency.
// Null functions restore the real clock. Not thread-safe: set it while nothing is timing.
using KernelCounterSource = LONGLONG (*)();
void KernelSetPerformanceCounterSource(KernelCounterSource counter, KernelCounterSource frequency);

//-----------------------------------------------------------------------------
// [SECTION] Files (KernelFiles.cpp)
//-----------------------------------------------------------------------------
// File names keep Windows semantics over the POSIX file system:
//  - '\' and '/' both separate; "." and ".." are resolved in the text before the file system is
//    asked (as Windows does), so "a/../b" needs no directory a.
//  - A component that does not exist with its exact case is looked up without regard to case
//    (both names upper-cased character by character, as Windows compares them). When several
//    entries match that way and none matches exactly, the byte-wise smallest name is taken, so
//    the choice is stable.
//  - Names holding < > " | ? * or control characters are refused (ERROR_INVALID_NAME).
//  - Hidden entries are the dot-files (".", ".." excepted); read-only means the owner may not
//    write. Sharing modes are enforced among the handles of this process only (other processes
//    see POSIX behaviour); a file open without FILE_SHARE_DELETE can be neither deleted nor moved.
//  - A missing last component is ERROR_FILE_NOT_FOUND, a missing directory before it
//    ERROR_PATH_NOT_FOUND; other failures map errno to the Windows error numbers below.
// Directory searches return "." and ".." first, then the matching entries in byte-wise name order.
// File and search handles are closed with CloseHandle and FindClose. All functions are thread-safe.
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD ERROR_CRC = 23;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_LOCK_VIOLATION = 33;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

inline constexpr DWORD MAX_PATH = 260;

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};

// Overlapped (asynchronous) access is not supplied: the overlapped arguments must be null, and
// the security and template arguments are ignored.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// Success sets the last error to 0, or to ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS
// found the file. A directory cannot be opened (ERROR_ACCESS_DENIED). The flags take
// FILE_ATTRIBUTE_READONLY for a created file; others are ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reading at or past the end succeeds with 0 bytes. A handle without the access right fails
// with ERROR_ACCESS_DENIED.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
// Positions past the end are allowed (a later write fills the gap with zeros); before the start
// they fail with ERROR_NEGATIVE_SEEK.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// The file ends at the current position (cut or extended with zeros).
BOOL SetEndOfFile(HANDLE file);

DWORD GetFileAttributesW(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY has an effect (the owner's write permission); the rest is accepted.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// The pattern's last component may hold '*' and '?' (matched without regard to case; "*.*"
// matches every name). No match: ERROR_FILE_NOT_FOUND; the end of the list: ERROR_NO_MORE_FILES.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryW(LPCWSTR path);
// A read-only file cannot be deleted (ERROR_ACCESS_DENIED), nor can a directory.
BOOL DeleteFileW(LPCWSTR path);
// Fails with ERROR_ALREADY_EXISTS when the destination exists, unless it is the source itself
// (a change of case only). Files move across file systems by copying; directories do not.
BOOL MoveFileW(LPCWSTR source, LPCWSTR destination);
// With failIfExists an existing destination fails with ERROR_FILE_EXISTS. The permissions are copied.
BOOL CopyFileW(LPCWSTR source, LPCWSTR destination, BOOL failIfExists);

// The length without the terminator; when the buffer is too small, the size it needs (with the
// terminator) and the buffer is left alone. The directory has '/' separators.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);

// Messages for the Windows error numbers this stand-in produces (and a few more), in English.
// Only FORMAT_MESSAGE_FROM_SYSTEM is supplied; inserts are never expanded. Without
// FORMAT_MESSAGE_MAX_WIDTH_MASK the text ends in "\r\n", with it in a space, as on Windows.
// An unknown number fails with ERROR_MR_MID_NOT_FOUND. Returns the length without terminator.
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;
inline constexpr WORD LANG_NEUTRAL = 0x00;
inline constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr DWORD MAKELANGID(WORD primary, WORD sub)
{
    return static_cast<DWORD>((sub << 10) | primary);
}
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     void* arguments);

//-----------------------------------------------------------------------------
// [SECTION] Shell and security (KernelShell.cpp)
//-----------------------------------------------------------------------------
// The common application-data folder is an XDG data folder: $LUMARAY_COMMON_APPDATA when set and
// not empty (tests point it at a folder of their own), else $XDG_DATA_HOME, else
// $HOME/.local/share. The path has '/' separators and no trailing separator; a folder created
// here is private to the user (0700). Only CSIDL_COMMON_APPDATA is supplied.
inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create);

// Free space of the file system holding the directory (statvfs). Any argument may be null.
BOOL GetDiskFreeSpaceExA(LPCSTR directory, ULARGE_INTEGER* freeBytesAvailableToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes);

// Blocks of the local heap: the security descriptors GetNamedSecurityInfoW hands out.
using HLOCAL = void*;
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
HLOCAL LocalAlloc(UINT flags, SIZE_T size);
// Null on success, as on Windows.
HLOCAL LocalFree(HLOCAL block);

// Security identifiers, access lists and descriptors in their Windows byte layouts.
// A file's permissions are presented as a discretionary access list of up to five entries:
// denied entries first (what the owner, then the group, lacks of what a wider class has, since
// POSIX does not let a narrower class fall through to a wider one), then allowed entries for the
// owner (S-1-22-1-uid), the group (S-1-22-2-gid) and Everyone (S-1-1-0), each present only when
// its class has a permission. Read, write and execute are FILE_GENERIC_READ, FILE_GENERIC_WRITE
// and FILE_GENERIC_EXECUTE (all three: FILE_ALL_ACCESS).
//
// Writing a list back (SetFileSecurityW) keeps to the safe form: each class (owner, group,
// others) gets what the list grants the identifiers that stand for it (the owner: its own and
// Everyone; the group: its own and Everyone; others: Everyone), evaluated in order with denials
// first come first served, and then only what the file already granted that class. A list can
// therefore take rights away, never add them: it neither widens access nor turns a denial into
// an allowance. A null list (which on Windows grants everything) changes nothing.
using PSID = void*;
using ACCESS_MASK = DWORD;
using SECURITY_INFORMATION = DWORD;
using PSECURITY_DESCRIPTOR = void*;

struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};
struct SID {
    BYTE Revision;
    BYTE SubAuthorityCount;
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
    DWORD SubAuthority[1]; // SubAuthorityCount of them
};

struct ACL {
    BYTE AclRevision;
    BYTE Sbz1;
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
};
using PACL = ACL*;

struct ACE_HEADER {
    BYTE AceType;
    BYTE AceFlags;
    WORD AceSize;
};
// The identifier starts at SidStart and runs to the end of the entry.
struct ACCESS_ALLOWED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    DWORD SidStart;
};
struct ACCESS_DENIED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    DWORD SidStart;
};

enum ACL_INFORMATION_CLASS { AclRevisionInformation = 1, AclSizeInformation = 2 };
struct ACL_REVISION_INFORMATION {
    DWORD AclRevision;
};
struct ACL_SIZE_INFORMATION {
    DWORD AceCount;
    DWORD AclBytesInUse;
    DWORD AclBytesFree;
};

// The absolute form (pointers, not offsets).
struct SECURITY_DESCRIPTOR {
    BYTE Revision;
    BYTE Sbz1;
    WORD Control;
    PSID Owner;
    PSID Group;
    PACL Sacl;
    PACL Dacl;
};

enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT = 1 };

inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_UNKNOWN_REVISION = 1305;
inline constexpr DWORD ERROR_INVALID_ACL = 1336;
inline constexpr DWORD ERROR_INVALID_SID = 1337;
inline constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;
inline constexpr DWORD ERROR_ALLOTTED_SPACE_EXCEEDED = 1344;

inline constexpr SECURITY_INFORMATION OWNER_SECURITY_INFORMATION = 0x00000001;
inline constexpr SECURITY_INFORMATION GROUP_SECURITY_INFORMATION = 0x00000002;
inline constexpr SECURITY_INFORMATION DACL_SECURITY_INFORMATION = 0x00000004;
inline constexpr SECURITY_INFORMATION SACL_SECURITY_INFORMATION = 0x00000008;

inline constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
inline constexpr DWORD SECURITY_DESCRIPTOR_MIN_LENGTH = sizeof(SECURITY_DESCRIPTOR);
inline constexpr WORD SE_DACL_PRESENT = 0x0004;
inline constexpr WORD SE_DACL_DEFAULTED = 0x0008;

inline constexpr DWORD ACL_REVISION = 2;
inline constexpr DWORD ACL_REVISION_DS = 4;
inline constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0x0;
inline constexpr BYTE ACCESS_DENIED_ACE_TYPE = 0x1;

inline constexpr ACCESS_MASK FILE_READ_DATA = 0x0001;
inline constexpr ACCESS_MASK FILE_WRITE_DATA = 0x0002;
inline constexpr ACCESS_MASK FILE_APPEND_DATA = 0x0004;
inline constexpr ACCESS_MASK FILE_EXECUTE = 0x0020;
inline constexpr ACCESS_MASK FILE_GENERIC_READ = 0x00120089;
inline constexpr ACCESS_MASK FILE_GENERIC_WRITE = 0x00120116;
inline constexpr ACCESS_MASK FILE_GENERIC_EXECUTE = 0x001200A0;
inline constexpr ACCESS_MASK FILE_ALL_ACCESS = 0x001F01FF;
inline constexpr ACCESS_MASK GENERIC_EXECUTE = 0x20000000;
inline constexpr ACCESS_MASK GENERIC_ALL = 0x10000000;

// File objects only. The owner, group and list point into *descriptor, one LocalAlloc block
// that the caller frees with LocalFree. Returns ERROR_SUCCESS or a Windows error number (the
// last error is not set, as on Windows).
DWORD GetNamedSecurityInfoW(LPCWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION information, PSID* owner,
                            PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);
BOOL GetAclInformation(PACL acl, LPVOID information, DWORD length, ACL_INFORMATION_CLASS informationClass);
// A pointer to the entry in place.
BOOL GetAce(PACL acl, DWORD index, LPVOID* ace);
// An empty list in a buffer of size bytes (at least sizeof(ACL), at most 65532, a multiple of 4).
BOOL InitializeAcl(PACL acl, DWORD size, DWORD revision);
// Appends an entry; ERROR_ALLOTTED_SPACE_EXCEEDED when the list's buffer is full.
BOOL AddAccessAllowedAce(PACL acl, DWORD revision, ACCESS_MASK mask, PSID sid);
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted);
// Only the discretionary list is applied (see above); owner, group and system lists are ignored.
BOOL SetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
BOOL IsValidSid(PSID sid);
DWORD GetLengthSid(PSID sid);
BOOL EqualSid(PSID a, PSID b);

//-----------------------------------------------------------------------------
// [SECTION] Windows, messages, monitors, display modes (KernelWindows.cpp)
//-----------------------------------------------------------------------------
// An in-process window table: no window is ever shown on a screen (the editor hides the game
// window; nothing here needs a display). Windows keep their class, procedure, styles, title,
// visibility and rectangles; frames are measured with fixed classic 96-DPI metrics (caption 23,
// fixed frame 3, sizing frame 8, border 1, client edge 2, menu 20 pixels). Child windows
// (WS_CHILD) are placed in their parent's client coordinates.
//
// Messages: each thread has its own queue, as on Windows; a window's posted messages go to the
// queue of the thread that created it. GetMessageA waits for one. WM_QUIT is a flag returned when
// no other posted message matches, whatever the message range, but only to a caller that does
// not filter by window (as on Windows). Sent messages (SendMessageA, and those the functions
// below send) call the window procedure at once on the calling thread. Nothing is painted: no
// WM_PAINT is generated and InvalidateRect only answers TRUE.
// Sent by the functions here: CreateWindowExA WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE (and what
// ShowWindow sends when WS_VISIBLE is given); ShowWindow WM_SHOWWINDOW; SetWindowPos and
// MoveWindow WM_SIZE and WM_MOVE when the client size or position changes or SWP_FRAMECHANGED is
// given; activation WM_ACTIVATE (to the window losing it first); focus WM_KILLFOCUS, WM_SETFOCUS;
// DestroyWindow WM_DESTROY, then destroys the children (each with both messages), then
// WM_NCDESTROY.
//
// Display: one monitor, "\\.\DISPLAY1", 531 x 299 mm, with a fixed list of display modes (below);
// its desktop (registry) mode is 1920 x 1080, 32 bits, 60 Hz. Switching the mode records it: the
// monitor's rectangle and the current settings follow; no picture changes anywhere.
// All functions are thread-safe; window procedures are never called with the table locked.
using HINSTANCE = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using HMONITOR = void*;
using HDC = void*;
using ATOM = WORD;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};
using POINTL = POINT;

constexpr WORD LOWORD(std::uintptr_t value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) |
                               (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}
// The signed coordinates of WM_MOVE and the mouse messages.
constexpr int GET_X_LPARAM(LPARAM value)
{
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(value)));
}
constexpr int GET_Y_LPARAM(LPARAM value)
{
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(value)));
}

inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_CAPTION = 0x00C00000; // WS_BORDER | WS_DLGFRAME
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_USER = 0x0400;
// WM_ACTIVATE's low word.
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;
// WM_SIZE's wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
// WM_SYSCOMMAND's wParam.
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;
// Virtual keys that TranslateMessage turns into characters (and 'A'-'Z', '0'-'9').
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_F4 = 0x73;

// Resources of the process's own module: its icons are all the same stand-in icon; the
// standard cursors are stand-in cursors. Handles are opaque and never freed.
inline LPCSTR MAKEINTRESOURCEA(WORD id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// Null: the process's module (its one module handle). Any other name: null, ERROR_MOD_NOT_FOUND.
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
HMODULE GetModuleHandleA(LPCSTR moduleName);
// From the process module, any numeric id gives its icon; from null, IDI_APPLICATION only.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// Null instance and IDC_ARROW (or another IDC_ number) only.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// Classes are matched by name without regard to case. A class with windows cannot be
// unregistered (ERROR_CLASS_HAS_WINDOWS); registering a name twice fails with
// ERROR_CLASS_ALREADY_EXISTS. cbSize must be sizeof(WNDCLASSEXA); the procedure must be set.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* windowClass);
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCLP_WNDPROC = -24;
// The window's class's cursor, icon or procedure; changing them affects every window of the class.
ULONG_PTR GetClassLongPtrA(HWND window, int index);
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);

// x, y, width and height are the frame's, in the parent's client coordinates (screen
// coordinates for a top-level window); CW_USEDEFAULT places it at (0, 0) with a 640 x 480 frame.
// A procedure answering WM_NCCREATE with 0 or WM_CREATE with -1 makes the creation fail (the
// window is destroyed again and null is returned).
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// The creating thread's id; *processId, when given, is this process's id.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
HWND GetParent(HWND window);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
// Shows or hides; the SW_SHOW kinds other than SW_SHOWNA activate a top-level window, hiding the
// active window deactivates it. Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Its own WS_VISIBLE and its parents'.
BOOL IsWindowVisible(HWND window);

#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)))
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
// Moves and sizes the frame; HWND_TOPMOST and HWND_NOTOPMOST set and clear WS_EX_TOPMOST (other
// z-order requests are accepted and have no effect). A visible top-level window is activated
// unless SWP_NOACTIVATE is given.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The frame in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// (0, 0, client width, client height).
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Grows a client rectangle to the frame rectangle of the style (see the metrics above).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_USERDATA = -21;
// Changing a style keeps the frame rectangle; the client rectangle follows the new frame
// metrics (SetWindowPos with SWP_FRAMECHANGED tells the window, as on Windows).
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
BOOL SetWindowTextA(HWND window, LPCSTR text);
// The length copied without the terminator (the text is cut to fit the buffer).
int GetWindowTextA(HWND window, LPSTR buffer, int size);

// One active (and foreground) top-level window for the whole process; the focus is the active
// window or one of its children. Activating a window gives it the focus.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
// Accepted (TRUE) for the whole screen (null) and for any window: nothing is painted.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// WM_NCCREATE: TRUE; WM_CLOSE: DestroyWindow; WM_SYSCOMMAND with SC_CLOSE: sends WM_CLOSE;
// everything else: 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once, on the calling thread. 0 for a window that is gone.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Null window: a thread message on the caller's queue.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
// The filter window null takes every message of the caller's queue; (HWND)-1 only thread
// messages; a window its own and its children's. Both message bounds 0: every message.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a matching message; 0 for WM_QUIT, -1 for an invalid filter window.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// WM_KEYDOWN (WM_SYSKEYDOWN) of a letter, digit, space, return, backspace, tab or escape posts
// WM_CHAR (WM_SYSCHAR) with the unshifted US character (letters in lower case); TRUE then.
BOOL TranslateMessage(const MSG* message);
// The window procedure's result; 0 for a thread message or a window that is gone.
LRESULT DispatchMessageA(const MSG* message);

// Monitors: the one monitor stands for every window and point.
inline constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
inline constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
inline constexpr int CCHDEVICENAME = 32;
struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
struct MONITORINFOEXA : MONITORINFO {
    char szDevice[CCHDEVICENAME];
};
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);
// With MONITOR_DEFAULTTONULL, null for a window or point outside the monitor (and for a window
// that is gone); otherwise the monitor. A null window counts as outside.
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
// cbSize sizeof(MONITORINFO) or sizeof(MONITORINFOEXA) (which adds the device name). The work
// area is the monitor without a 40-pixel task bar at the bottom.
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
// The device context and the clip rectangle are ignored; stops when the procedure returns FALSE.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC procedure, LPARAM data);

// Display modes. The fixed list, in enumeration order (index: width x height, bits, Hz):
//   0-1   640x480, 800x600 at 8 bits, 60 Hz
//   2-10  16 bits: 640x480, 800x600, 1024x768 and 1280x1024 at 60 and 75 Hz; 1920x1080 at 60 Hz
//   11-20 32 bits: 640x480, 800x600, 1024x768 at 60 and 75 Hz; 1280x720 at 60 Hz; 1280x1024 at
//         60 and 75 Hz; 1920x1080 at 60 Hz
inline constexpr DWORD DM_POSITION = 0x00000020;
inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
inline constexpr int CCHFORMNAME = 32;
struct DEVMODEA {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    POINTL dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    char dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
inline constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
inline constexpr DWORD ENUM_REGISTRY_SETTINGS = static_cast<DWORD>(-2);
// The device name is null or the monitor's (case-insensitive); the record's dmSize must be set.
// Fills the name, size, fields, position, bits, width, height, frequency and flags. Past the
// end of the list: FALSE.
BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA* mode);

inline constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
inline constexpr DWORD CDS_TEST = 0x00000002;
inline constexpr DWORD CDS_FULLSCREEN = 0x00000004;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;
inline constexpr LONG DISP_CHANGE_BADPARAM = -5;
// A null mode returns to the registry mode. Otherwise the fields named in dmFields (width,
// height, bits, frequency; the others keep the current values) must match a listed mode
// (DISP_CHANGE_BADMODE). CDS_TEST only checks; CDS_UPDATEREGISTRY also makes it the registry mode.
// A change that succeeds is recorded (see KernelGetDisplayChangeCount) even when the mode is
// the current one.
LONG ChangeDisplaySettingsExA(LPCSTR deviceName, DEVMODEA* mode, HWND window, DWORD flags, LPVOID parameter);
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// Device contexts: the display ("DISPLAY" or the monitor's name as driver or device) and any
// window's. They answer GetDeviceCaps only.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
BOOL DeleteDC(HDC dc);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int VREFRESH = 116;
// Sizes in millimetres, resolutions and bits of the current mode, 96 pixels per inch; 0 for any
// other index or an unknown device context.
int GetDeviceCaps(HDC dc, int index);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CXSIZEFRAME = 32;
inline constexpr int SM_CYSIZEFRAME = 33;
inline constexpr int SM_CMONITORS = 80;
// The metrics above and the current mode's screen size; 0 for any other index.
int GetSystemMetrics(int index);

// The 8-bit form of FormatMessageW, with the window errors above added. With
// FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is a char** that receives a LocalAlloc
// block (free it with LocalFree) and the size is a minimum.
inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments);

// Stand-in extension for tests: how many display changes succeeded since the process started
// (CDS_TEST checks not counted).
DWORD KernelGetDisplayChangeCount();

//-----------------------------------------------------------------------------
// [SECTION] User input: cursor, raw input, mouse tracking, cursors from bitmaps (KernelInput.cpp)
//-----------------------------------------------------------------------------
// Input reaches the engine as the messages above, posted or sent to its window by the host (the
// editor's toolkit) or by tests: nothing here reads a keyboard or a mouse. The cursor is a point
// in screen coordinates that SetCursorPos moves (kept inside the confinement rectangle, as on
// Windows); it starts at the centre of the monitor. All functions are thread-safe.

// The signed wheel distance of WM_MOUSEWHEEL (the high word of wParam); one notch is WHEEL_DELTA.
inline constexpr int WHEEL_DELTA = 120;
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM value)
{
    return static_cast<short>(HIWORD(value));
}
// Bit 30 of a key message's lParam: the key was already down (auto-repeat).
inline constexpr LPARAM KF_REPEAT_LPARAM = 0x40000000;

BOOL GetCursorPos(POINT* point);
// Moves the cursor, clamped into the confinement rectangle.
BOOL SetCursorPos(int x, int y);
// Confines the cursor to the rectangle (screen coordinates); null lifts the confinement.
BOOL ClipCursor(const RECT* rect);
// The confinement rectangle, or the monitor when there is none.
BOOL GetClipCursor(RECT* rect);

// Raw input: registrations are recorded (a target window that does not exist fails with
// ERROR_INVALID_WINDOW_HANDLE; null follows the focus, as on Windows); no WM_INPUT is ever
// generated.
using HRAWINPUT = void*;
struct RAWINPUTDEVICE {
    WORD usUsagePage;
    WORD usUsage;
    DWORD dwFlags;
    HWND hwndTarget;
};
inline constexpr DWORD RIDEV_REMOVE = 0x00000001;
BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size);
// Stand-in extension for tests: the registration of the usage, or false when there is none.
bool KernelFindRawInputDevice(WORD usagePage, WORD usage, RAWINPUTDEVICE* device);
// Stand-in extension for tests: the next registration fails (once), as a refusing system would.
void KernelFailNextRawInputRegistration();

// Mouse tracking: the request is recorded; WM_MOUSELEAVE is never generated (there is no pointer
// to leave the window).
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
// Stand-in extension for tests: how many tracking requests were made for the window.
int KernelGetMouseTrackCount(HWND window);

// Bitmaps and cursors. A bitmap keeps a copy of its pixels; a cursor made by CreateIconIndirect
// keeps its size, kind and active point. Both are records only; nothing is drawn.
using HBITMAP = void*;
using HGDIOBJ = void*;
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
// One plane of 1, 8, 16, 24 or 32 bits per pixel, rows of whole 16-bit words; null pixels give a
// zeroed bitmap. Anything else (or a zero size): null, ERROR_INVALID_PARAMETER.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* pixels);
// Bitmaps only; a bitmap a cursor was made from may be deleted, the cursor keeps its copy.
BOOL DeleteObject(HGDIOBJ object);
// The colour bitmap gives the size; a null mask or unknown bitmap: null, ERROR_INVALID_PARAMETER.
HICON CreateIconIndirect(ICONINFO* info);
// A monochrome cursor from an AND mask and an XOR mask of 1 bit per pixel (rows of whole 16-bit
// words); kept as a record like the others.
HCURSOR CreateCursor(HINSTANCE instance, int hotspotX, int hotspotY, int width, int height, const void* andMask,
                     const void* xorMask);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
// Stand-in extension for tests: what a cursor made by CreateIconIndirect holds.
struct KernelCursorRecord {
    bool isIcon;
    int width;
    int height;
    int hotspotX;
    int hotspotY;
};
bool KernelGetCursorRecord(HCURSOR cursor, KernelCursorRecord* record);
