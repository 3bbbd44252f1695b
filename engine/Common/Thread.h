// Vell::Thread: an engine thread that knows its own state and keeps the thread-local slots of
// its thread. The Windows implementation is Vell::Win32::Thread; a concrete thread class
// overrides Run.
//
// The main thread gets an object of its own on first need (GetCurrent, or the construction of
// the first thread object); creating it also starts the CPU-usage monitor. That object is
// never deleted by the engine. Threads the engine did not create have no object.
//
// A thread object must not be destroyed under a Run or an OnExit that still uses it: a class
// whose thread may still be running when its object goes calls Wait or Terminate in its own
// destructor. Past OnExit the object may go at any time: its destruction waits for the rest of
// the thread's way out.
#pragma once

#include "ThreadVar.h"

namespace Vell {

class Thread {
public:
    virtual ~Thread() = default;

    // Starts a thread for this object. Stack sizes up to 0xFFFF become 0x10000, larger ones are
    // rounded up to a multiple of 4096; 0 takes the system's default. Priority from -3 to 3.
    virtual void Create(unsigned int stackSize, bool suspended, int priority) = 0;
    // Ends the thread from another thread. Fatal from the thread itself and for the main thread.
    virtual void Terminate() = 0;
    virtual void Reserved() = 0;
    // Waits until the thread has ended and returns its exit code; at once when there is no
    // thread. Fatal from the thread itself.
    virtual int Wait() = 0;
    // The process-wide timer resolution in ms (0: none requested), whichever object sets it.
    virtual void SetTimerPeriod(int milliseconds) = 0;
    virtual int GetProcessorCount() = 0;
    // The process's share of all processors over the last second, 0 to 1.
    virtual float GetCpuUsage() = 0;
    // Kernel plus user time of the thread in seconds, also after it has ended.
    virtual double GetThreadTime() = 0;
    virtual int GetPriority() = 0;
    // Returns the previous priority; values beyond -3..3 are clamped.
    virtual int SetPriority(int priority) = 0;
    virtual void Resume() = 0;
    // The thread's body; its result becomes the exit code.
    virtual int Run() = 0;
    // Ends the calling thread, which must be this object's. Does not return.
    [[noreturn]] virtual void Exit(int exitCode) = 0;
    // Called on the thread as it exits, before its thread-local instances are destroyed.
    virtual void OnExit() {}

    // The calling thread's object: null for threads that the engine did not create. Creates the
    // main-thread object first when there is none.
    static Thread* GetCurrent();
    // The main-thread object, or null before it exists. It is never destroyed.
    static Thread* GetMainThread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

protected:
    Thread() = default;

    // Makes sure the main-thread object exists. Called by a thread object's construction with
    // the object under construction, and by GetCurrent with null.
    static void InitMainThread(Thread* underConstruction);

    Detail::ThreadLocalTable& GetLocals() { return m_locals; }

private:
    friend class Detail::TLSManager;

    Detail::ThreadLocalTable m_locals;
};

// Suspends the calling thread for at least the given milliseconds; 0 gives up the time slice.
void Sleep(int milliseconds);

} // namespace Vell
