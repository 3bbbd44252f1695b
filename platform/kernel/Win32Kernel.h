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
//  [ ] Everything else of Win32 (files, windows, ...) lives in later sections or other stand-ins.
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

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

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
// Ends another thread. Linux has no safe forced end: the thread is cancelled at its next
// cancellation point (sleeps, waits); see docs/platform.md.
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
void Sleep(DWORD milliseconds);
// The pause of a spin loop (the CPU's pause instruction); it does not leave the time slice.
void YieldProcessor();
inline constexpr DWORD STILL_ACTIVE = 259;

// Windows thread-local storage: 1088 indexes, values start null in every thread,
// including threads that this library did not create.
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
