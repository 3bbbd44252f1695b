// Threads, thread-local storage and synchronisation over pthreads.
//
// A thread handle is a reference-counted record shared by the handle and the running thread,
// so a handle may be closed while its thread runs and a thread may end while handles remain.
#include "Win32Kernel.h"

#include "KernelFileHandles.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct ThreadRecord {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<int> references{1};
    pthread_t thread{};
    DWORD id = 0;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    bool ours = false;       // created by CreateThread: joinable
    bool resumed = false;    // the start gate is open
    bool ended = false;      // the start routine returned or the thread exited
    bool joined = false;     // pthread_join has completed
    bool joining = false;    // a waiter is inside pthread_join
    bool terminated = false; // TerminateThread was called: the thread ends at its next Sleep
    DWORD terminateCode = 0;
    DWORD exitCode = STILL_ACTIVE;
    LONGLONG cpuNanoseconds = 0; // the thread's CPU time when it ended
    int priority = THREAD_PRIORITY_NORMAL;
};

// Records are the kernel's own objects, not the program's: they come from the C library, so a
// program that replaces the allocation operators (the engine's memory manager does) neither
// pays for them nor finds them in its leak reports.
ThreadRecord* NewRecord()
{
    void* memory = std::malloc(sizeof(ThreadRecord));
    return memory ? new (memory) ThreadRecord : nullptr;
}

void DeleteRecord(ThreadRecord* record)
{
    record->~ThreadRecord();
    std::free(record);
}

#define kCurrentThreadPseudo (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)))
#define kCurrentProcessPseudo (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

thread_local ThreadRecord* t_self = nullptr;
thread_local DWORD t_exitCode = 0;

void Release(ThreadRecord* record)
{
    if (record->references.fetch_sub(1) != 1)
        return;
    // The last reference: a created thread that nobody joined is detached so it leaves no zombie.
    if (record->ours && !record->joined)
        pthread_detach(record->thread);
    DeleteRecord(record);
}

LONGLONG ThreadCpuNanoseconds(pthread_t thread)
{
    clockid_t clock;
    timespec value;
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &value) != 0)
        return -1;
    return static_cast<LONGLONG>(value.tv_sec) * 1000000000LL + value.tv_nsec;
}

void ToFileTime(LONGLONG hundredNs, FILETIME* out)
{
    if (!out)
        return;
    out->dwLowDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(hundredNs) & 0xFFFFFFFFu);
    out->dwHighDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(hundredNs) >> 32);
}

// Marks the record ended however the thread leaves: return, ExitThread or cancellation
// (both unwind the stack on glibc, running this destructor).
struct EndMarker {
    ThreadRecord* record;
    ~EndMarker()
    {
        LONGLONG cpu = ThreadCpuNanoseconds(pthread_self());
        {
            std::lock_guard<std::mutex> guard(record->lock);
            record->ended = true;
            record->exitCode = record->terminated ? record->terminateCode : t_exitCode;
            record->cpuNanoseconds = cpu < 0 ? 0 : cpu;
        }
        record->changed.notify_all();
        t_self = nullptr;
        Release(record);
    }
};

// Threads of CreateThread can be cancelled (TerminateThread) only while they sleep: anywhere
// else a cancellation could strike inside a lock (the log's, the memory manager's, a condition
// wait of the C++ library), which would stay held for ever or abort the process.
void* Trampoline(void* argument)
{
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    auto* record = static_cast<ThreadRecord*>(argument);
    EndMarker marker{record};
    t_self = record;
    {
        std::unique_lock<std::mutex> guard(record->lock);
        record->id = static_cast<DWORD>(::syscall(SYS_gettid));
        record->changed.notify_all();
        record->changed.wait(guard, [record] { return record->resumed; });
        if (record->terminated) // terminated before it ever ran
            return nullptr;
    }
    t_exitCode = record->start(record->parameter);
    return nullptr;
}

ThreadRecord* FromHandle(HANDLE handle)
{
    if (handle == kCurrentThreadPseudo)
        return t_self;
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return static_cast<ThreadRecord*>(handle);
}

// The system priority for a Windows one: raising needs a right on Linux, which is why a refused
// raise is accepted (the thread keeps running at the default level).
int NiceFor(int priority)
{
    if (priority <= THREAD_PRIORITY_IDLE)
        return 19;
    if (priority >= THREAD_PRIORITY_TIME_CRITICAL)
        return -15;
    return -priority * 2;
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* record = NewRecord();
    if (!record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    record->start = start;
    record->parameter = parameter;
    record->ours = true;
    record->resumed = (creationFlags & CREATE_SUSPENDED) == 0;
    record->references = 2; // the handle and the thread

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0) {
        if (stackSize < static_cast<SIZE_T>(PTHREAD_STACK_MIN))
            stackSize = PTHREAD_STACK_MIN;
        pthread_attr_setstacksize(&attributes, stackSize);
    }
    int error = pthread_create(&record->thread, &attributes, Trampoline, record);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        DeleteRecord(record);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The id is the kernel's thread id, known once the thread has started.
    std::unique_lock<std::mutex> guard(record->lock);
    record->changed.wait(guard, [record] { return record->id != 0; });
    if (threadId)
        *threadId = record->id;
    return record;
}

DWORD ResumeThread(HANDLE handle)
{
    ThreadRecord* record = FromHandle(handle);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> guard(record->lock);
    DWORD previous = record->resumed ? 0 : 1;
    record->resumed = true;
    record->changed.notify_all();
    return previous;
}

void ExitThread(DWORD exitCode)
{
    t_exitCode = exitCode;
    pthread_exit(nullptr);
}

BOOL TerminateThread(HANDLE handle, DWORD exitCode)
{
    ThreadRecord* record = FromHandle(handle);
    if (!record || !record->ours) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(record->lock);
        if (record->ended || record->terminated)
            return TRUE;
        record->terminated = true;
        record->terminateCode = exitCode;
        // A thread still behind its start gate is let through; it ends there without running.
        record->resumed = true;
        record->changed.notify_all();
    }
    return pthread_cancel(record->thread) == 0 ? TRUE : FALSE;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    ThreadRecord* record = FromHandle(handle);
    if (!record || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(record->lock);
    *exitCode = record->ended ? record->exitCode : STILL_ACTIVE;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    ThreadRecord* record = FromHandle(handle);
    if (!record || !record->ours) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (record == t_self) // waiting for oneself never ends
        return milliseconds == INFINITE ? WAIT_FAILED : WAIT_TIMEOUT;
    std::unique_lock<std::mutex> guard(record->lock);
    if (milliseconds != INFINITE) {
        auto ended = [record] { return record->ended; };
        if (!record->changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ended))
            return WAIT_TIMEOUT;
    }
    // Join, so that a successful wait means the thread is truly gone.
    while (!record->joined) {
        if (record->joining) {
            record->changed.wait(guard);
            continue;
        }
        record->joining = true;
        guard.unlock();
        int error = pthread_join(record->thread, nullptr);
        guard.lock();
        record->joining = false;
        record->joined = error == 0;
        record->changed.notify_all();
        if (error != 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == kCurrentThreadPseudo || handle == kCurrentProcessPseudo)
        return TRUE;
    if (KernelCloseFileHandle(handle))
        return TRUE;
    ThreadRecord* record = FromHandle(handle);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Release(record);
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    static thread_local DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

HANDLE GetCurrentThread()
{
    return kCurrentThreadPseudo;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcessPseudo;
}

HANDLE OpenThread(DWORD, BOOL, DWORD threadId)
{
    // Only the calling thread can be opened by id (the engine opens the main thread this way);
    // such a handle cannot be waited for, since nothing may join a thread it did not create.
    if (threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (t_self) {
        t_self->references.fetch_add(1);
        return t_self;
    }
    auto* record = NewRecord();
    if (!record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    record->thread = pthread_self();
    record->id = threadId;
    record->resumed = true;
    return record;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    ThreadRecord* record = FromHandle(handle);
    DWORD tid = record ? record->id : GetCurrentThreadId();
    if (handle != kCurrentThreadPseudo && !record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // setpriority on a thread id sets that thread's nice value on Linux. EACCES/EPERM mean a
    // raise needs a right this process lacks: the request is accepted all the same.
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(priority)) != 0 && errno != EACCES &&
        errno != EPERM) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (record) {
        std::lock_guard<std::mutex> guard(record->lock);
        record->priority = priority;
    }
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    ThreadRecord* record = FromHandle(handle);
    if (!record)
        return handle == kCurrentThreadPseudo ? THREAD_PRIORITY_NORMAL : THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard<std::mutex> guard(record->lock);
    return record->priority;
}

BOOL GetThreadTimes(HANDLE handle, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user)
{
    LONGLONG nanoseconds = -1;
    if (handle == kCurrentThreadPseudo) {
        nanoseconds = ThreadCpuNanoseconds(pthread_self());
    } else if (ThreadRecord* record = FromHandle(handle)) {
        std::lock_guard<std::mutex> guard(record->lock);
        nanoseconds = record->ended ? record->cpuNanoseconds : ThreadCpuNanoseconds(record->thread);
    }
    if (nanoseconds < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Linux reports one CPU time per thread: it is given as user time.
    ToFileTime(0, creation);
    ToFileTime(0, exit);
    ToFileTime(0, kernel);
    ToFileTime(nanoseconds / 100, user);
    return TRUE;
}

BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user)
{
    if (process != kCurrentProcessPseudo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    rusage usage;
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return FALSE;
    auto hundreds = [](const timeval& t) { return static_cast<LONGLONG>(t.tv_sec) * 10000000LL + t.tv_usec * 10; };
    ToFileTime(0, creation);
    ToFileTime(0, exit);
    ToFileTime(hundreds(usage.ru_stime), kernel);
    ToFileTime(hundreds(usage.ru_utime), user);
    return TRUE;
}

// The one place where a terminated thread ends (see Trampoline).
void Sleep(DWORD milliseconds)
{
    int previous = PTHREAD_CANCEL_ENABLE;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &previous);
    if (milliseconds == 0) {
        pthread_testcancel();
        sched_yield();
    } else {
        timespec delay{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
        while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
        }
    }
    pthread_setcancelstate(previous, nullptr);
}

void YieldProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

DWORD TlsAlloc()
{
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0)
        return TLS_OUT_OF_INDEXES;
    return static_cast<DWORD>(key);
}

BOOL TlsFree(DWORD index)
{
    return pthread_key_delete(static_cast<pthread_key_t>(index)) == 0 ? TRUE : FALSE;
}

LPVOID TlsGetValue(DWORD index)
{
    SetLastError(ERROR_SUCCESS);
    return pthread_getspecific(static_cast<pthread_key_t>(index));
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    return pthread_setspecific(static_cast<pthread_key_t>(index), value) == 0 ? TRUE : FALSE;
}

// Constant-initialised: operator new reads it from the first allocation on, static
// initialisers included, and it needs no thread-local wrapper call.
constinit thread_local int KernelDetail::t_foreignCodeDepth = 0;

void KernelEnterForeignCode()
{
    ++KernelDetail::t_foreignCodeDepth;
}

void KernelLeaveForeignCode()
{
    // An unmatched leave must not leave the thread outside the engine's heaps for good.
    if (KernelDetail::t_foreignCodeDepth > 0)
        --KernelDetail::t_foreignCodeDepth;
}

static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= 16);

static std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque));
}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    new (section->opaque) std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return MutexOf(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).unlock();
}

LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedIncrement(volatile LONG* addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* addend)
{
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
