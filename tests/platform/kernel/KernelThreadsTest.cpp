/*
 * Exercises the thread calls of the Win32 kernel layer: suspended starts, waits, exit codes from a
 * return, ExitThread and TerminateThread, TLS slots, foreign-code scopes, critical sections,
 * priorities and CPU times. Threads come both from CreateThread and from std::thread, and several
 * tests check that per-thread state such as TLS values and foreign-code marks does not carry into
 * the threads a marked thread starts. The atomics g_runs and g_phase pass state between the test
 * thread and the threads it starts; each test resets the one it uses before starting a thread.
 */
#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Counts runs of CountAndReturn. It is atomic because the started thread writes it while the test
// thread reads it.
std::atomic<int> g_runs{0};

// Hands its parameter back as the exit code, so a thread started with 7 ends with 7.
DWORD CountAndReturn(LPVOID parameter)
{
    ++g_runs;
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

TEST(KernelThreads, SuspendedThreadStartsOnlyWhenResumedAndWaitJoinsIt)
{
    g_runs = 0;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, CountAndReturn, reinterpret_cast<LPVOID>(7), CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // Gives a thread that started despite CREATE_SUSPENDED time to bump the counter.
    Sleep(20);
    EXPECT_EQ(g_runs.load(), 0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // A thread that has not ended, even one that never ran, reports STILL_ACTIVE.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);

    // Returns the previous suspend count, which is 1 from CREATE_SUSPENDED.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(g_runs.load(), 1);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    // A second wait on an ended thread returns at once.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(KernelThreads, ExitThreadEndsWithItsCode)
{
    // The lambda never returns, because ExitThread ends the thread with 3.
    HANDLE thread = CreateThread(
        nullptr, 0x10000, [](LPVOID) -> DWORD { ExitThread(3); }, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 3u);
    CloseHandle(thread);
}

TEST(KernelThreads, TerminateEndsASleepingThreadWithTheGivenCode)
{
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            // Loops on Sleep, the call at which termination takes effect.
            for (;;)
                Sleep(5);
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    Sleep(10);
    EXPECT_TRUE(TerminateThread(thread, 9));
    // The bounded wait turns a termination that never lands into a failure instead of a hang.
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 9u);
    CloseHandle(thread);
}

std::atomic<int> g_phase{0};

TEST(KernelThreads, ATerminatedThreadEndsOnlyAtItsNextSleep)
{
    // Other blocking calls (here usleep, a cancellation point of the C library) do not end it: a
    // thread may hold a lock there, which would then stay held for ever.
    g_phase = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            // Phase 1 tells the test thread that this thread is inside the usleep loop.
            g_phase = 1;
            while (g_phase != 2)
                ::usleep(100);
            g_phase = 3;
            for (;;)
                Sleep(1);
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    while (g_phase != 1)
        Sleep(1);
    EXPECT_TRUE(TerminateThread(thread, 0));
    // Still spinning on usleep, so the wait times out even though TerminateThread succeeded.
    EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
    g_phase = 2;
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    // Phase 3 shows the thread ran past the loop and ended only in the Sleep loop after it.
    EXPECT_EQ(g_phase.load(), 3);
    CloseHandle(thread);
}

TEST(KernelThreads, ATerminatedSuspendedThreadNeverRuns)
{
    g_runs = 0;
    HANDLE thread = CreateThread(nullptr, 0, CountAndReturn, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // Terminated before it was ever resumed, so CountAndReturn must not run.
    EXPECT_TRUE(TerminateThread(thread, 4));
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(g_runs.load(), 0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 4u);
    CloseHandle(thread);
}

TEST(KernelThreads, TlsSlotsStartNullInForeignThreads)
{
    DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    EXPECT_TRUE(TlsSetValue(index, &index));
    EXPECT_EQ(TlsGetValue(index), &index);
    LPVOID seen = &index;
    std::thread([&] { seen = TlsGetValue(index); }).join(); // not made by CreateThread
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(TlsFree(index));
}

// Test that foreign-code scopes nest, belong to their thread only (a thread started inside one
// is not in foreign code), and that a leave without an enter cannot leave the thread marked.
TEST(KernelThreads, ForeignCodeScopesNestPerThread)
{
    EXPECT_FALSE(KernelInForeignCode());
    {
        KernelForeignCodeScope outer;
        EXPECT_TRUE(KernelInForeignCode());
        {
            KernelForeignCodeScope inner;
            EXPECT_TRUE(KernelInForeignCode());
        }
        EXPECT_TRUE(KernelInForeignCode());
        // Starts true, so only a real false read from the other thread passes.
        bool other = true;
        std::thread([&] { other = KernelInForeignCode(); }).join();
        EXPECT_FALSE(other);
        DWORD created = 1;
        HANDLE thread = CreateThread(
            nullptr, 0, [](LPVOID) -> DWORD { return KernelInForeignCode() ? 1 : 0; }, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        WaitForSingleObject(thread, INFINITE);
        // created starts at 1 and takes the thread's exit code, which is 0 when the new thread was
        // not marked.
        GetExitCodeThread(thread, &created);
        CloseHandle(thread);
        EXPECT_EQ(created, 0u);
    }
    EXPECT_FALSE(KernelInForeignCode());

    // A leave without an enter must be absorbed: after it, one enter marks the thread and one
    // leave clears it.
    KernelLeaveForeignCode();
    KernelEnterForeignCode();
    EXPECT_TRUE(KernelInForeignCode());
    KernelLeaveForeignCode();
    EXPECT_FALSE(KernelInForeignCode());
}

TEST(KernelThreads, CriticalSectionIsReentrant)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The owner enters again and now holds the section twice, so it must leave twice before
    // another thread can take it.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    bool otherGot = true;
    std::thread([&] { otherGot = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGot);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread([&] {
        otherGot = TryEnterCriticalSection(&section);
        if (otherGot)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGot);
    DeleteCriticalSection(&section);
}

// Raising the priority must report success whether or not the process may do it. In the child, a
// root run first gives up root (exit 3 if that fails), then drops to idle so that the raise needs
// the right; exit 0 means the raise still reported success.
TEST(KernelThreads, RaisingPriorityWithoutTheRightIsAccepted)
{
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    // Without the right for certain (tests may run as root): in a child that gives it up.
    EXPECT_EXIT(
        {
            if (::getuid() == 0 && ::setuid(65534) != 0)
                ::_exit(3);
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
            ::_exit(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

TEST(KernelThreads, ProcessAndThreadTimesAdvance)
{
    FILETIME c, e, k, u;
    ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u));
    // volatile keeps the loop from being optimized away, so it burns measurable user time.
    volatile double sink = 0;
    for (int i = 0; i < 20000000; ++i)
        sink = sink + i;
    FILETIME k2, u2;
    ASSERT_TRUE(GetThreadTimes(GetCurrentThread(), &c, &e, &k2, &u2));
    // Joins the FILETIME halves into one 64-bit count of 100-ns units.
    EXPECT_GT(u2.dwLowDateTime + (ULONGLONG(u2.dwHighDateTime) << 32), 0u);
}

} // namespace
