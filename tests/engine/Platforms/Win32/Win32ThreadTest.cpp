/*
 * Tests Vell::Win32::Thread, with FunctionThread from the support header supplying a lambda as
 * Run. Covered are the main thread's object, create, resume, wait and the result, waiting for a
 * thread that is still leaving, Exit and OnExit, escaping exceptions, priority clamping,
 * stack-size rounding, thread time, termination, destroying objects while their threads exit, and
 * the ThreadList count. The ThreadList reached through List() must hold a running thread under its
 * id and lose it once the thread ends or is ended. Fatal misuse runs in death tests, where each
 * child process must exit with code 1 and a matching panic message.
 */
#include "../../Common/ThreadTestSupport.h"

#include "Strings.h"
#include "ThreadList.h"
#include "ThreadVar.h"
#include "Win32Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

using ThreadTest::FunctionThread;
using ThreadTest::LogRecorder;
using ThreadTest::ThreadGone;
using Vell::Win32::Thread;

Vell::Detail::ThreadList& List()
{
    return Vell::Detail::ThreadList::Get();
}

TEST(Win32Thread, TheMainThreadHasAnObjectAndForeignThreadsHaveNone)
{
    // The current thread's object is the main thread's object, cast to the Win32 type.
    auto* main = static_cast<Thread*>(Vell::Thread::GetCurrent());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Vell::Thread::GetCurrent(), main);
    EXPECT_TRUE(main->IsCreated());
    EXPECT_TRUE(main->IsRunning());
    EXPECT_EQ(main->GetId(), ::GetCurrentThreadId());
    EXPECT_EQ(List().Find(::GetCurrentThreadId()), main);

    Vell::Thread* seen = main;
    // A thread started outside Thread has no object, so GetCurrent gives null there.
    std::thread([&] { seen = Vell::Thread::GetCurrent(); }).join();
    EXPECT_EQ(seen, nullptr);

    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    EXPECT_EQ(main->GetProcessorCount(), static_cast<int>(info.dwNumberOfProcessors));
    // CPU usage is a fraction between 0 and 1.
    float usage = main->GetCpuUsage();
    EXPECT_GE(usage, 0.0f);
    EXPECT_LE(usage, 1.0f);
    EXPECT_GT(main->GetThreadTime(), 0.0);
}

TEST(Win32Thread, RunsOnlyWhenResumedAndWaitReturnsTheResult)
{
    LogRecorder log;
    std::atomic<bool> ran{false};
    Vell::Thread* current = nullptr;
    FunctionThread thread([&] {
        ran = true;
        current = Vell::Thread::GetCurrent();
        return 7;
    });
    // Arguments as the tests use them: stack size, start suspended, priority. Created suspended,
    // the thread is listed but not running.
    thread.Create(0, true, 0);
    DWORD id = thread.GetId();
    EXPECT_TRUE(thread.IsCreated());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(List().Find(id), &thread);
    EXPECT_NE(log.Text().find(Vell::Sprintf("New thread is created, Id == 0x%04x, handle == 0x", id)),
              std::string::npos)
        << log.Text();
    // A 20 ms pause shows that a suspended thread does not run before Resume.
    Vell::Sleep(20);
    EXPECT_FALSE(ran);

    thread.Resume();
    // Wait returns Run's result.
    EXPECT_EQ(thread.Wait(), 7);
    EXPECT_TRUE(ran);
    EXPECT_EQ(current, &thread);
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_FALSE(thread.IsRunning());
    // Once the thread has ended, the id reads 0 and the list no longer holds it.
    EXPECT_EQ(thread.GetId(), 0u);
    EXPECT_EQ(List().Find(id), nullptr);
    // An ended thread: answered at once, as often as asked.
    EXPECT_EQ(thread.Wait(), 7);

    // The object can start a thread again.
    thread.Create(0, false, 0);
    // The same object can run its Run again after a previous thread has ended.
    EXPECT_EQ(thread.Wait(), 7);
}

// Thread-local objects of the C++ kind die after the thread has left Exit, on its way out.
struct SlowToLeave {
    static inline std::atomic<int> left{0};
    ~SlowToLeave()
    {
        // The delay keeps the thread alive after Exit, long enough for an early return from Wait
        // to be seen.
        Vell::Sleep(20);
        ++left;
    }
};
thread_local SlowToLeave t_slowToLeave;

TEST(Win32Thread, WaitReturnsOnlyOnceTheThreadIsGone)
{
    // Once Exit has run the object says the thread has ended, but the thread is still running
    // its way out: Wait must not return (and let the caller delete the object) before it is gone.
    FunctionThread thread([&] {
        // Taking the address constructs the thread_local in this thread, so its destructor runs as
        // the thread leaves.
        SlowToLeave* touch = &t_slowToLeave;
        (void)touch;
        return 3;
    });
    SlowToLeave::left = 0;
    thread.Create(0, false, 0);
    // IsCreated turns false before the thread has gone; Wait must still block until the destructor
    // has run, which makes left 1.
    while (thread.IsCreated())
        Vell::Sleep(1);
    EXPECT_EQ(thread.Wait(), 3);
    EXPECT_EQ(SlowToLeave::left, 1);

    // The same holds when Wait comes first.
    for (int i = 2; i < 7; ++i) {
        thread.Create(0, false, 0);
        ASSERT_EQ(thread.Wait(), 3);
        ASSERT_EQ(SlowToLeave::left, i);
    }
}

TEST(Win32Thread, ExitFromRunEndsTheThreadAfterOnExit)
{
    struct Exiting : Thread {
        std::atomic<int> onExit{0};
        std::atomic<bool> afterExit{false};
        int Run() override
        {
            // Exit does not return: afterExit stays false, and Wait yields 5, not Run's 1.
            Exit(5);
            afterExit = true;
            return 1;
        }
        void OnExit() override
        {
            ++onExit;
            // An exception from OnExit does not stop the thread from ending with the code passed
            // to Exit.
            throw std::runtime_error("swallowed");
        }
    } thread;
    thread.Create(0, false, 0);
    EXPECT_EQ(thread.Wait(), 5);
    EXPECT_EQ(thread.onExit, 1);
    EXPECT_FALSE(thread.afterExit);
}

TEST(Win32Thread, AnExceptionEscapingRunIsLoggedAndEndsWithZero)
{
    LogRecorder log;
    FunctionThread thread([]() -> int { throw std::runtime_error("lost"); });
    thread.Create(0, true, 0);
    // This message prints the id with %08X, unlike the %04x of the creation message.
    std::string expected = Vell::Sprintf("Error: unhandled exception were thrown in thread (Id == 0x%08X, handle == 0x",
                                         thread.GetId());
    thread.Resume();
    // A thread ended by an escaping exception yields 0 from Wait.
    EXPECT_EQ(thread.Wait(), 0);
    std::string text = log.Text();
    std::size_t at = text.find(expected);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("). Thread execution will be terminated now\n", at), std::string::npos) << text;
}

TEST(Win32Thread, PrioritiesAreClampedStoredAndApplied)
{
    struct Case {
        int asked;
        int stored;
        int system;
    };
    // Requests are clamped to -3..3 and then mapped to a system level: 3 time critical, 2 highest,
    // 1 above normal, -1 below normal, -2 lowest, -3 idle. So 7 stores 3 and -9 stores -3.
    const Case cases[] = {
        {7, 3, THREAD_PRIORITY_TIME_CRITICAL}, {3, 3, THREAD_PRIORITY_TIME_CRITICAL},
        {2, 2, THREAD_PRIORITY_HIGHEST},       {1, 1, THREAD_PRIORITY_ABOVE_NORMAL},
        {-1, -1, THREAD_PRIORITY_BELOW_NORMAL}, {-2, -2, THREAD_PRIORITY_LOWEST},
        {-3, -3, THREAD_PRIORITY_IDLE},        {-9, -3, THREAD_PRIORITY_IDLE},
    };
    for (const Case& c : cases) {
        FunctionThread thread([] { return ::GetThreadPriority(::GetCurrentThread()); });
        // Before the thread exists the priority is only stored.
        EXPECT_EQ(thread.SetPriority(c.asked), 0);
        EXPECT_EQ(thread.GetPriority(), c.stored);
        thread.Create(0, true, 0);
        EXPECT_EQ(thread.SetPriority(c.asked), 0) << c.asked;
        EXPECT_EQ(thread.GetPriority(), c.stored) << c.asked;
        thread.Resume();
        // Run returns the priority the system reports from inside the thread, so Wait shows what
        // was applied.
        EXPECT_EQ(thread.Wait(), c.system) << c.asked;

        // Create applies its own argument, clamped the same way.
        thread.Create(0, false, c.asked);
        // The priority passed to Create replaces the stored one and is clamped the same way.
        EXPECT_EQ(thread.GetPriority(), c.stored);
        EXPECT_EQ(thread.Wait(), c.system) << c.asked;
    }
}

TEST(Win32Thread, RaisingAPriorityWithoutTheRightIsNotFatal)
{
    // Linux lets only privileged processes raise a thread's priority; the request is accepted
    // all the same (the thread keeps its level) rather than being the fatal "Failed to set
    // thread priority".
    EXPECT_EXIT(
        {
            if (::getuid() == 0 && ::setuid(65534) != 0)
                ::_exit(3);
            FunctionThread thread([] { return 0; });
            thread.Create(0, true, -3);
            thread.SetPriority(3);
            thread.Resume();
            thread.Wait();
            ::_exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Win32Thread, StackSizesAreRoundedUp)
{
    struct Case {
        unsigned int asked;
        // Rules shown by the cases: 0 stays 0; anything else becomes at least 0x10000, then rounds
        // up to a multiple of 0x1000 (0x10001 becomes 0x11000). 0xFFFFFFFF becomes 0x100000000,
        // which needs a 64-bit SIZE_T.
        SIZE_T given;
    };
    for (Case c : {Case{0, 0}, Case{1, 0x10000}, Case{100, 0x10000}, Case{0xFFFF, 0x10000}, Case{0x10000, 0x10000},
                   Case{0x10001, 0x11000}, Case{0x12000, 0x12000}, Case{0xFFFFFFFFu, 0x100000000ull}})
        EXPECT_EQ(Thread::GetStackSizeFor(c.asked), c.given) << c.asked;

    // And the thread really gets that stack.
    FunctionThread thread([] {
        // Reads the stack size the running thread was given, so asking for 0x20001 must yield
        // 0x21000.
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        std::size_t size = 0;
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
        return static_cast<int>(size);
    });
    thread.Create(0x20001, false, 0);
    EXPECT_EQ(thread.Wait(), 0x21000);
}

TEST(Win32Thread, ThreadTimeIsKeptAfterTheThreadEnded)
{
    FunctionThread thread([] {
        // The volatile sink keeps the loop from being optimized away, so the thread spends
        // measurable CPU time.
        volatile double sink = 0;
        for (int i = 0; i < 5000000; ++i)
            sink = sink + i;
        return 0;
    });
    // Thread time is 0 before any thread has run, and it stays readable after the thread has
    // ended.
    EXPECT_EQ(thread.GetThreadTime(), 0.0);
    thread.Create(0, false, 0);
    thread.Wait();
    EXPECT_GT(thread.GetThreadTime(), 0.0);
}

//-----------------------------------------------------------------------------
// Termination
//-----------------------------------------------------------------------------
struct CountingSlot {
    static inline std::atomic<int> destroyed{0};
    // Registers an int-sized thread-local slot whose last callback counts how many times a
    // thread's data is destroyed.
    int index = Vell::Detail::TLSManager::RegisterVar(
        sizeof(int), nullptr, nullptr, [](void*, std::size_t) { ++destroyed; });
    // Each instance resets the shared counter so that every test counts from zero.
    CountingSlot() { destroyed = 0; }
    ~CountingSlot() { Vell::Detail::TLSManager::FreeVar(index); }
};

TEST(Win32Thread, TerminateEndsASleepingThreadAndDestroysItsSlots)
{
    CountingSlot slot;
    std::atomic<DWORD> id{0};
    FunctionThread thread([&] {
        // Touching the slot gives this thread data, which its end must destroy.
        Vell::Detail::TLSManager::GetData(slot.index);
        id = ::GetCurrentThreadId();
        for (;;)
            Vell::Sleep(1);
        return 1;
    });
    thread.Create(0, false, 0);
    // Waits until the thread is inside its endless loop before ending it.
    while (id == 0)
        Vell::Sleep(1);
    thread.Terminate();
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_EQ(thread.GetId(), 0u);
    EXPECT_EQ(List().Find(id), nullptr);
    EXPECT_TRUE(ThreadGone(id));
    // Termination still destroys the thread's slot data, exactly once.
    EXPECT_EQ(CountingSlot::destroyed, 1);
    // A terminated thread yields 0 from Wait.
    EXPECT_EQ(thread.Wait(), 0);
    // A second Terminate, with no thread left, must not be fatal.
    thread.Terminate(); // nothing left to end
}

TEST(Win32Thread, TerminatingASuspendedThreadNeverRunsIt)
{
    std::atomic<bool> ran{false};
    FunctionThread thread([&] {
        ran = true;
        return 1;
    });
    thread.Create(0, true, 0);
    // Terminated while suspended, Run never starts, and Wait yields 0.
    thread.Terminate();
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_EQ(thread.Wait(), 0);
    EXPECT_FALSE(ran);
}

TEST(Win32Thread, DestroyingALiveThreadWarnsAndEndsIt)
{
    LogRecorder log;
    std::atomic<DWORD> id{0};
    auto* thread = new FunctionThread([&] {
        id = ::GetCurrentThreadId();
        for (;;)
            Vell::Sleep(1);
        return 0;
    });
    thread->Create(0, false, 0);
    while (id == 0)
        Vell::Sleep(1);
    // Deleting an object whose thread still runs logs the warning, ends the thread and removes it
    // from the list.
    delete thread;
    EXPECT_NE(log.Text().find("Warning: thread and its object are destroyed but thread was still alive\n"),
              std::string::npos);
    EXPECT_TRUE(ThreadGone(id));
    EXPECT_EQ(List().Find(id), nullptr);
}

// OnExit sets this flag, which tells the test the thread has reached Exit.
std::atomic<bool> g_quickExiting{false};

struct QuickThread : Thread {
    int Run() override { return 0; }
    void OnExit() override { g_quickExiting = true; }
};

TEST(Win32Thread, DestroyingAnObjectWhileItsThreadExitsIsSafe)
{
    // The object may go while its thread is anywhere in Exit once its OnExit has been called:
    // holding the object's lock, or past it. (A thread class must not be destroyed under a Run
    // or an OnExit that still uses it.)
    const int threadsBefore = List().GetCount();
    for (int i = 0; i < 50; ++i) {
        g_quickExiting = false;
        auto* thread = new QuickThread;
        thread->Create(0, false, 0);
        // Busy-waits; on odd rounds the extra Sleep(0) shifts the point of deletion within Exit.
        while (!g_quickExiting)
            ;
        if (i % 2)
            Vell::Sleep(0);
        delete thread;
    }
    // No deleted object may leave an entry behind in the list.
    EXPECT_EQ(List().GetCount(), threadsBefore);
}

// The threads of this process as the system lists them.
int ProcessThreadCount()
{
    // Each entry under /proc/self/task is one thread of the process.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// An object whose thread ends on its own: the owner sees the end (the object says it is no
// longer created) and deletes the object without waiting, while the thread may still be
// releasing the object's lock in Exit.
TEST(Win32Thread, ManyShortThreadsDestroyedAnywhereInTheirExitLeaveNothingBehind)
{
    const int listBefore = List().GetCount();
    const int systemBefore = ProcessThreadCount();
    for (int i = 0; i < 300; ++i) {
        g_quickExiting = false;
        auto* thread = new QuickThread;
        thread->Create(0, false, 0);
        // Its OnExit has been called; every other time the thread has also left its object.
        while (!g_quickExiting)
            ;
        // On odd rounds the object is deleted only after it reports not created; on even rounds it
        // may be deleted earlier.
        if (i % 2)
            while (thread->IsCreated())
                ;
        delete thread;
    }
    EXPECT_EQ(List().GetCount(), listBefore);
    // Every thread was joined: none is left for the system to list.
    int systemAfter = ProcessThreadCount();
    // Threads may take a moment to disappear from the system's listing, so the count is polled for
    // up to about a second.
    for (int i = 0; i < 1000 && systemAfter > systemBefore; ++i) {
        Vell::Sleep(1);
        systemAfter = ProcessThreadCount();
    }
    EXPECT_EQ(systemAfter, systemBefore);
}

TEST(Win32Thread, TheListCountIsReadUnderItsLockWhileThreadsComeAndGo)
{
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            // While threads come and go, every count read must stay between 1 and kCapacity.
            const int count = List().GetCount();
            EXPECT_GE(count, 1);
            EXPECT_LE(count, Vell::Detail::ThreadList::kCapacity);
        }
    });
    for (int i = 0; i < 100; ++i) {
        FunctionThread thread([] { return 0; });
        thread.Create(0, false, 0);
        thread.Wait();
    }
    stop = true;
    reader.join();
}

//-----------------------------------------------------------------------------
// Misuse
//-----------------------------------------------------------------------------
using Win32ThreadDeathTest = testing::Test;

// The source path that the panic patterns expect.
const std::string kFile = ".\\Platforms\\Win32\\Win32Thread";

TEST_F(Win32ThreadDeathTest, MisuseIsFatal)
{
    using ThreadTest::PanicPattern;
    EXPECT_EXIT(
        {
            FunctionThread thread([] { return 0; });
            thread.Create(0, true, 0);
            thread.Create(0, true, 0);
        },
        testing::ExitedWithCode(1), PanicPattern(kFile, 142, "Vell::Win32::Thread.Create(): thread is already created"));
    // Resume on an object that never created a thread is fatal.
    EXPECT_EXIT(
        {
            FunctionThread thread([] { return 0; });
            thread.Resume();
        },
        testing::ExitedWithCode(1),
        PanicPattern(kFile, 365, "Vell::Win32::Thread.Resume(): thread was not created, was terminated or has finished"));
    // The thread calling Wait on its own object is fatal; the sleep keeps the child alive until
    // the panic ends it.
    EXPECT_EXIT(
        {
            Thread* self = nullptr;
            FunctionThread thread([&] { return self->Wait(); });
            self = &thread;
            thread.Create(0, false, 0);
            Vell::Sleep(5000);
        },
        testing::ExitedWithCode(1),
        PanicPattern(kFile, 489, "Vell::Win32::Thread.Wait(): function can only be called from other context"));
    EXPECT_EXIT(
        {
            Thread* self = nullptr;
            FunctionThread thread([&] {
                // Terminate called from the thread's own context is fatal.
                self->Terminate();
                return 0;
            });
            self = &thread;
            thread.Create(0, false, 0);
            Vell::Sleep(5000);
        },
        testing::ExitedWithCode(1),
        PanicPattern(kFile, 431, "Vell::Win32::Thread.Terminate(): function can only be called from other context"));
    // Terminating the main thread's object from another thread is fatal.
    EXPECT_EXIT(
        {
            Vell::Thread* main = Vell::Thread::GetCurrent();
            std::thread([main] { main->Terminate(); }).join();
        },
        testing::ExitedWithCode(1),
        PanicPattern(kFile, 435, "Vell::Win32::Thread.Terminate(): main thread can not be terminated"));
    // Exit called from a thread other than the object's own is fatal.
    EXPECT_EXIT(
        {
            FunctionThread thread([] { return 0; });
            thread.Create(0, true, 0);
            thread.Exit(1);
        },
        testing::ExitedWithCode(1),
        PanicPattern(kFile, 191, "Vell::Win32::Thread.Exit(): function can not be called from other context"));
}

TEST_F(Win32ThreadDeathTest, TheMainThreadObjectCannotBeMadeAgain)
{
    // Once the main thread's object is deleted, constructing any thread object is asserted
    // against.
    EXPECT_EXIT(
        {
            delete Vell::Thread::GetCurrent();
            FunctionThread thread([] { return 0; });
        },
        testing::ExitedWithCode(1),
        ThreadTest::AssertPattern(".\\Common\\Thread", 96,
                                  "Trying to initialize main thread singleton but it was already destructed"));
}

} // namespace
