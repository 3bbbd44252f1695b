// Vell::Win32::Thread: an engine thread over the Windows thread interface.
//
// Every operation runs under the object's own critical section, except Wait, GetPriority,
// GetProcessorCount, GetCpuUsage and the checks that Terminate makes before it locks. A thread
// that ends (Exit, Terminate) keeps its handle as the previous handle, for GetThreadTime and
// Wait, until the next Create or the object's destruction.
//
// On Linux (the kernel stand-in) Terminate cannot stop a thread at an arbitrary point: the
// thread ends when it next sleeps (Sleep), and Terminate waits for that; see docs/platform.md.
#pragma once

#include "Thread.h"
#include "Win32CriticalSection.h"

#include <Win32Kernel.h>

#include <atomic>

namespace Vell::Win32 {

class Thread : public Vell::Thread {
public:
    Thread();
    // A thread that still exists is terminated, with a warning; one on its way out of Exit is
    // waited for, so that the object outlives every use its thread makes of it. The main-thread
    // object also ends the timer period, stops the CPU monitor and frees the system's slot of
    // the current-thread pointer.
    ~Thread() override;

    void Create(unsigned int stackSize, bool suspended, int priority) override;
    void Terminate() override;
    void Reserved() override {}
    int Wait() override;
    void SetTimerPeriod(int milliseconds) override;
    int GetProcessorCount() override;
    float GetCpuUsage() override;
    double GetThreadTime() override;
    int GetPriority() override { return m_priority; }
    int SetPriority(int priority) override;
    void Resume() override;
    [[noreturn]] void Exit(int exitCode) override;

    // The thread's id, 0 when there is no thread.
    DWORD GetId() const { return m_id; }
    bool IsCreated() const { return m_created; }
    bool IsRunning() const { return m_running; }
    int GetExitCode() const { return m_exitCode; }

    // The stack size Create asks the system for.
    static SIZE_T GetStackSizeFor(unsigned int requested);
    // The Windows priority of an engine priority (clamped to -3..3).
    static int GetSystemPriority(int priority);

private:
    friend class Vell::Thread;
    class ObjectLock;

    static DWORD Entry(LPVOID object);
    void BecomeMainThread();
    // With m_lock held, once the thread has ended or is about to: drops its thread-local
    // instances and its place in the thread list. Its handle stays, as the previous one, for Wait.
    void ForgetEndedThread();

    // Atomic where other threads read them without the lock (Wait, Terminate's checks, the
    // accessors).
    std::atomic<DWORD> m_id{0};
    std::atomic<bool> m_created{false};
    std::atomic<bool> m_running{false};
    CriticalSection m_lock;
    HANDLE m_handle = nullptr;
    HANDLE m_previousHandle = nullptr;
    std::atomic<int> m_priority{0};
    std::atomic<int> m_exitCode{0};
};

} // namespace Vell::Win32
