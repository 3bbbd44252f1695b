#include "Win32Thread.h"

#include "Diagnostics.h"
#include "MemoryManager.h"
#include "Strings.h"
#include "ThreadList.h"
#include "ThreadVar.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>

namespace Vell {

namespace {

constexpr const char* kFile = ".\\Platforms\\Win32\\Win32Thread";
constexpr int kSampleCount = 4;

// Stands for the main thread, which the engine did not start; its Run is never called.
class EmptyThread : public Win32::Thread {
public:
    int Run() override { return 0; }
};

struct ProcessState {
    std::atomic<Vell::Thread*> mainThread{nullptr};
    bool mainDestroyed = false;
    bool mainInitStarted = false;
    // The system's thread-local slot that holds each engine thread's object.
    DWORD tlsIndex = TLS_OUT_OF_INDEXES;
    int timerPeriod = 0;
    std::atomic<int> processorCount{0};

    // The CPU monitor runs while its handle is set. Only the monitor writes its samples.
    std::atomic<HANDLE> monitorHandle{nullptr};
    ULONGLONG lastProcessTime = 0;
    DWORD lastWallTime = 0;
    int samples[kSampleCount] = {};
    unsigned int sampleCounter = 0;
    std::atomic<int> sampleSum{0};
};

constinit ProcessState g_state;

ULONGLONG ToHundredNs(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG ProcessTime()
{
    FILETIME creation, exit, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return g_state.lastProcessTime;
    return ToHundredNs(kernel) + ToHundredNs(user);
}

// Each sample is the process's share of one processor over the last 250 ms, scaled by 0x20000.
DWORD MonitorCpu(LPVOID)
{
    g_state.lastProcessTime = ProcessTime();
    g_state.lastWallTime = ::timeGetTime();
    while (g_state.monitorHandle.load()) {
        ::Sleep(250);
        if (!g_state.monitorHandle.load())
            break;
        ULONGLONG processTime = ProcessTime();
        DWORD wallTime = ::timeGetTime();
        DWORD wallMs = wallTime - g_state.lastWallTime;
        if (wallMs != 0) {
            int sample = static_cast<int>((processTime - g_state.lastProcessTime) * 0x20000 /
                                          (static_cast<ULONGLONG>(wallMs) * 10000));
            int& slot = g_state.samples[++g_state.sampleCounter % kSampleCount];
            g_state.sampleSum.fetch_add(sample - slot);
            slot = sample;
        }
        g_state.lastProcessTime = processTime;
        g_state.lastWallTime = wallTime;
    }
    return 0;
}

int ClampPriority(int priority)
{
    return std::clamp(priority, -3, 3);
}

unsigned int LowBits(HANDLE handle)
{
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(handle));
}

} // namespace

//-----------------------------------------------------------------------------
// The main-thread object and the current thread
//-----------------------------------------------------------------------------
void Thread::InitMainThread(Thread* underConstruction)
{
    if (g_state.mainDestroyed)
        AssertFailed(".\\Common\\Thread", 96, "Trying to initialize main thread singleton but it was already destructed");
    if (g_state.mainInitStarted) {
        // The call comes from the main-thread object's own construction.
        if (underConstruction)
            static_cast<Win32::Thread*>(underConstruction)->BecomeMainThread();
        return;
    }
    g_state.mainInitStarted = true;
    // Never deleted: it becomes the main-thread object as it is built. It lives as long as the
    // process by design, so the final leak report leaves it out.
    MemoryManager::ExcludeFromLeakReport(new EmptyThread);
}

Thread* Thread::GetMainThread()
{
    return g_state.mainThread.load(std::memory_order_acquire);
}

Thread* Thread::GetCurrent()
{
    if (!g_state.mainThread.load(std::memory_order_acquire))
        InitMainThread(nullptr);
    return static_cast<Thread*>(::TlsGetValue(g_state.tlsIndex));
}

namespace Win32 {

// Taken by polling, so that a thread being terminated while it waits for its own object's lock
// ends in the wait (the stand-in ends terminated threads when they sleep).
class Thread::ObjectLock {
public:
    explicit ObjectLock(CriticalSection& lock) : m_lock(&lock)
    {
        if (m_lock->TryLock())
            return;
        ::YieldProcessor();
        while (!m_lock->TryLock())
            ::Sleep(1);
    }
    ~ObjectLock() { Release(); }

    void Release()
    {
        if (m_lock)
            m_lock->Unlock();
        m_lock = nullptr;
    }

    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

private:
    CriticalSection* m_lock;
};

Thread::Thread()
{
    if (!g_state.mainThread.load(std::memory_order_acquire))
        InitMainThread(this);
}

void Thread::BecomeMainThread()
{
    g_state.tlsIndex = ::TlsAlloc();
    if (g_state.tlsIndex == TLS_OUT_OF_INDEXES)
        Panic(kFile, 68, "Failed to allocate Win32 TLS index");
    m_created = true;
    m_running = true;
    m_id = ::GetCurrentThreadId();
    m_handle = ::OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION | THREAD_SET_INFORMATION | THREAD_SUSPEND_RESUME,
                            FALSE, m_id);
    if (!m_handle)
        Panic(kFile, 77, "Failed to get main thread's handle");
    ::TlsSetValue(g_state.tlsIndex, static_cast<Vell::Thread*>(this));
    Detail::ThreadList::Get().AddToList(m_id, this);
    g_state.mainThread.store(this, std::memory_order_release);

    // Started behind the gate so that the monitor finds its handle set when it begins.
    HANDLE monitor = ::CreateThread(nullptr, 0x10000, &MonitorCpu, nullptr, CREATE_SUSPENDED, nullptr);
    if (monitor) {
        g_state.monitorHandle = monitor;
        ::SetThreadPriority(monitor, THREAD_PRIORITY_TIME_CRITICAL);
        ::ResumeThread(monitor);
    }
}

Thread::~Thread()
{
    if (g_state.mainThread.load() == this) {
        if (g_state.timerPeriod > 0)
            ::timeEndPeriod(static_cast<UINT>(g_state.timerPeriod));
        g_state.timerPeriod = 0;
        ::CloseHandle(m_handle);
        m_handle = nullptr;
        Detail::ThreadList::Get().DeleteFromList(m_id);
        g_state.mainDestroyed = true;
        g_state.mainThread = nullptr;
        if (HANDLE monitor = g_state.monitorHandle.exchange(nullptr))
            ::CloseHandle(monitor);
        ::TlsFree(g_state.tlsIndex);
    } else {
        // The thread may be anywhere in Exit: its state is read under the lock that it holds
        // there, so that a thread past ForgetEndedThread has also left its handle behind.
        ObjectLock lock(m_lock);
        const bool alive = m_created;
        lock.Release();
        if (alive) {
            LogWarning("thread and its object are destroyed but thread was still alive\n");
            Terminate();
        }
        ObjectLock handleLock(m_lock);
        HANDLE previous = m_previousHandle;
        m_previousHandle = nullptr;
        handleLock.Release();
        // Joined before the memory goes: an exiting thread may still be releasing the lock.
        if (previous) {
            ::WaitForSingleObject(previous, INFINITE);
            ::CloseHandle(previous);
        }
    }
    Detail::TLSManager::DestroyThreadData(this);
}

//-----------------------------------------------------------------------------
// Life of a thread
//-----------------------------------------------------------------------------
SIZE_T Thread::GetStackSizeFor(unsigned int requested)
{
    if (requested == 0)
        return 0;
    if (requested <= 0xFFFF)
        return 0x10000;
    return (static_cast<SIZE_T>(requested) + 4095) & ~static_cast<SIZE_T>(4095);
}

int Thread::GetSystemPriority(int priority)
{
    static constexpr int kSystemPriorities[] = {
        THREAD_PRIORITY_IDLE,   THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
        THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
        THREAD_PRIORITY_TIME_CRITICAL,
    };
    return kSystemPriorities[ClampPriority(priority) + 3];
}

void Thread::Create(unsigned int stackSize, bool suspended, int priority)
{
    ObjectLock lock(m_lock);
    if (m_previousHandle)
        ::CloseHandle(m_previousHandle);
    m_previousHandle = nullptr;
    if (m_created)
        Panic(kFile, 142, "Vell::Win32::Thread.Create(): thread is already created");

    DWORD id = 0;
    HANDLE handle = ::CreateThread(nullptr, GetStackSizeFor(stackSize), &Entry, this, CREATE_SUSPENDED, &id);
    if (!handle)
        Panic(kFile, 153, "Failed to create thread");
    m_id = id;
    m_handle = handle;
    Detail::ThreadList::Get().AddToList(id, this);
    m_created = true;

    // Formatted into a local buffer: any thread may create threads.
    char line[96];
    FormatBuffer(sizeof line, line, "New thread is created, Id == 0x%04x, handle == 0x%04x\n", id, LowBits(handle));
    LogMessage(line);

    m_priority = ClampPriority(priority);
    if (!::SetThreadPriority(handle, GetSystemPriority(m_priority)))
        Panic(kFile, 167, "Failed to set thread priority");
    if (!suspended) {
        m_running = true;
        if (::ResumeThread(handle) == static_cast<DWORD>(-1)) {
            m_running = false;
            Panic(kFile, 175, "Failed to resume thread");
        }
    }
}

DWORD Thread::Entry(LPVOID object)
{
    auto* self = static_cast<Thread*>(object);
    ::TlsSetValue(g_state.tlsIndex, static_cast<Vell::Thread*>(self));
    int result = 0;
    try {
        result = self->Run();
    } catch (abi::__forced_unwind&) {
        throw; // the thread is ending (ExitThread, Terminate): let it
    } catch (...) {
        char line[160];
        FormatBuffer(sizeof line, line,
                     "unhandled exception were thrown in thread (Id == 0x%08X, handle == 0x%08X). Thread execution "
                     "will be terminated now\n",
                     self->m_id.load(), LowBits(self->m_handle));
        LogError(line);
        result = 0;
    }
    // Not a virtual call: once Run has returned, the owner may be destroying the object.
    self->Win32::Thread::Exit(result);
    return 0; // not reached: Exit ends the thread
}

void Thread::Exit(int exitCode)
{
    ObjectLock lock(m_lock);
    if (::GetCurrentThreadId() != m_id)
        Panic(kFile, 191, "Vell::Win32::Thread.Exit(): function can not be called from other context");
    if (!m_created || !m_running)
        AssertFailed(kFile, 193);
    m_exitCode = exitCode;
    try {
        OnExit();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
    ForgetEndedThread();
    lock.Release();
    ::ExitThread(static_cast<DWORD>(exitCode));
}

int Thread::Wait()
{
    bool created;
    DWORD id;
    HANDLE handle;
    {
        ObjectLock lock(m_lock);
        created = m_created;
        id = m_id;
        // A thread that has called Exit may still be on its way out: its handle is the previous
        // one, and joining it makes sure it is gone before the caller may delete this object.
        handle = created ? m_handle : m_previousHandle;
    }
    if (created && id == ::GetCurrentThreadId())
        Panic(kFile, 489, "Vell::Win32::Thread.Wait(): function can only be called from other context");
    if (handle && ::WaitForSingleObject(handle, INFINITE) != WAIT_OBJECT_0 && created)
        Panic(kFile, 494, "Failed to wait for thread termination");
    return m_exitCode;
}

void Thread::Terminate()
{
    if (!m_created)
        return;
    if (::GetCurrentThreadId() == m_id)
        Panic(kFile, 431, "Vell::Win32::Thread.Terminate(): function can only be called from other context");
    if (g_state.mainThread.load() == this)
        Panic(kFile, 435, "Vell::Win32::Thread.Terminate(): main thread can not be terminated");
    ObjectLock lock(m_lock);
    if (!m_created)
        return; // it exited while we waited for the lock
    m_exitCode = 0;
    if (!::TerminateThread(m_handle, 0))
        Panic(kFile, 443, "Failed to terminate thread");
    // The stand-in ends the thread only when it next sleeps; its instances and this object must
    // outlive it.
    ::WaitForSingleObject(m_handle, INFINITE);
    ForgetEndedThread();
}

void Thread::ForgetEndedThread()
{
    Detail::TLSManager::DestroyThreadData(this);
    m_created = false;
    m_running = false;
    Detail::ThreadList::Get().DeleteFromList(m_id);
    m_id = 0;
    m_previousHandle = m_handle;
    m_handle = nullptr;
}

void Thread::Resume()
{
    ObjectLock lock(m_lock);
    if (!m_created)
        Panic(kFile, 365, "Vell::Win32::Thread.Resume(): thread was not created, was terminated or has finished");
    if (!m_running) {
        ::ResumeThread(m_handle);
        m_running = true;
    }
}

int Thread::SetPriority(int priority)
{
    ObjectLock lock(m_lock);
    int previous = m_priority;
    if (priority != previous) {
        m_priority = ClampPriority(priority);
        if (m_created && !::SetThreadPriority(m_handle, GetSystemPriority(m_priority)))
            Panic(kFile, 394, "Failed to set thread priority");
    }
    return previous;
}

//-----------------------------------------------------------------------------
// Process-wide figures
//-----------------------------------------------------------------------------
void Thread::SetTimerPeriod(int milliseconds)
{
    ObjectLock lock(m_lock);
    if (g_state.timerPeriod > 0)
        ::timeEndPeriod(static_cast<UINT>(g_state.timerPeriod));
    g_state.timerPeriod = milliseconds;
    if (milliseconds > 0)
        ::timeBeginPeriod(static_cast<UINT>(milliseconds));
}

int Thread::GetProcessorCount()
{
    if (g_state.processorCount.load() == 0) {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        g_state.processorCount = static_cast<int>(info.dwNumberOfProcessors);
    }
    return g_state.processorCount;
}

float Thread::GetCpuUsage()
{
    return static_cast<float>(g_state.sampleSum.load()) / static_cast<float>(GetProcessorCount() * 0x80000);
}

double Thread::GetThreadTime()
{
    ObjectLock lock(m_lock);
    HANDLE handle = m_handle ? m_handle : m_previousHandle;
    FILETIME creation, exit, kernel, user;
    if (!handle || !::GetThreadTimes(handle, &creation, &exit, &kernel, &user))
        return 0.0;
    return static_cast<double>(ToHundredNs(kernel) + ToHundredNs(user)) * 1e-7;
}

} // namespace Win32
} // namespace Vell
