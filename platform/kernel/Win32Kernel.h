// Win32Kernel.h - the kernel stand-in: the part of the Win32 kernel, user
// interface and WinMM interface that the engine calls, supplied over POSIX.
//
// Supplies:
//  [X] Virtual memory: reserve and commit address ranges (VirtualAlloc/VirtualFree over mmap/mprotect)
//  [X] System information: page size, processor count (GetSystemInfo)
//  [X] Threads: created suspended behind a start gate, resumed, waited for, ended (pthreads)
//  [X] Thread priorities (a refused raise is treated as success: Linux needs a right for it)
//  [X] Windows thread-local storage indexes (TlsAlloc and friends, over pthread keys)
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
//  [ ] Everything else of Win32 (windows, ...) lives in later sections or other stand-ins.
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
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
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
inline constexpr DWORD PAGE_NOACCESS = 0x01;
inline constexpr DWORD PAGE_READWRITE = 0x04;

// Reserve: maps the range inaccessible (PROT_NONE, MAP_NORESERVE). Commit: makes pages inside a
// reserved range read-write; the pages read as zero the first time they are committed.
// Returns the range's base, or null with the last error set.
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
