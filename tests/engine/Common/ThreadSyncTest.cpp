/*
 * Tests the engine's recursive locks, the scoped holder and the byte spin lock. Both recursive
 * lock types run the same typed tests: re-entry by the owner, exclusion across threads,
 * destruction while held, and fatal Unlock by a thread that does not own the lock. LockTraits
 * supplies each type's expected panic text. ScopedLock is checked to hold only for its block and
 * to assert on null, and the spin lock is checked for exclusion and for ending at zero.
 */
#include "ThreadTestSupport.h"

#include "SpinLock.h"
#include "Thread.h"
#include "ThreadSync.h"
#include "Win32CriticalSection.h"
#include "Win32Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The recursive locks share one contract; each has its own message for a foreign Unlock.
template <typename Lock>
struct LockTraits;
template <>
struct LockTraits<Vell::Win32::CriticalSection> {
    static constexpr const char* kFile = ".\\Platforms\\Win32\\Win32CriticalSection";
    static constexpr int kLine = 73;
    static constexpr const char* kMessage = "This thread has not entered into critical section";
};
template <>
struct LockTraits<Vell::Win32::FastMutex> {
    static constexpr const char* kFile = ".\\Platforms\\Win32\\Win32Mutex";
    static constexpr int kLine = 205;
    static constexpr const char* kMessage = "Mutex is not owned by this thread";
};

template <typename Lock>
class RecursiveLock : public testing::Test {};
using LockTypes = testing::Types<Vell::Win32::CriticalSection, Vell::Win32::FastMutex>;
TYPED_TEST_SUITE(RecursiveLock, LockTypes);

bool TryFromOtherThread(Vell::Detail::ThreadSync& lock)
{
    bool got = false;
    std::thread([&] {
        // A successful probe gives the lock back at once, so the lock is never left held by a
        // thread that has ended.
        got = lock.TryLock();
        if (got)
            lock.Unlock();
    }).join();
    return got;
}

TYPED_TEST(RecursiveLock, TheOwnerTakesItAgainAndUnlocksAsOften)
{
    TypeParam lock;
    lock.Lock();
    lock.Lock();
    // Two Locks plus this TryLock by the owner give a depth of 3.
    EXPECT_TRUE(lock.TryLock());
    EXPECT_EQ(lock.GetOwner(), ::GetCurrentThreadId());
    EXPECT_EQ(lock.GetRecursionCount(), 3);
    EXPECT_FALSE(TryFromOtherThread(lock));
    // Unlock returns true while the caller still holds the lock (depths 2 and 1). The third Unlock
    // returns false and clears the owner to 0.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.Unlock());
    EXPECT_EQ(lock.GetOwner(), 0u);
    EXPECT_TRUE(TryFromOtherThread(lock));
}

TYPED_TEST(RecursiveLock, ExcludesOtherThreads)
{
    TypeParam lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // The counter is read, sometimes a yield follows, then the counter is written, so
                // any lapse in exclusion would lose updates. With 4 threads of 2000 rounds each,
                // the total is 8000. Here ScopedLock takes a reference; the test below passes a
                // pointer.
                Vell::ScopedLock hold(lock);
                int seen = counter;
                if (i % 256 == 0)
                    Vell::Sleep(0);
                counter = seen + 1;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8000);
}

TYPED_TEST(RecursiveLock, DestroyingALockHeldElsewhereWaitsForItsOwner)
{
    auto* lock = new TypeParam;
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::thread owner([&] {
        lock->Lock();
        held = true;
        // The owner keeps the lock for 50 ms so that delete runs while the lock is held. released
        // being true afterwards shows that delete waited for this Unlock.
        Vell::Sleep(50);
        released = true;
        lock->Unlock();
    });
    while (!held)
        Vell::Sleep(1);
    // held is set only after Lock returns, so delete starts while the other thread owns the lock.
    delete lock;
    EXPECT_TRUE(released);
    owner.join();

    // Held by the destroying thread itself: given back first, whatever the depth.
    auto* mine = new TypeParam;
    mine->Lock();
    mine->Lock();
    delete mine;
}

TYPED_TEST(RecursiveLock, UnlockByANonOwnerIsFatal)
{
    using Traits = LockTraits<TypeParam>;
    std::string pattern = ThreadTest::PanicPattern(Traits::kFile, Traits::kLine, Traits::kMessage);
    EXPECT_EXIT(
        {
            TypeParam lock;
            lock.Unlock();
        },
        testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT(
        {
            TypeParam lock;
            lock.Lock();
            std::thread([&] { lock.Unlock(); }).join();
        },
        testing::ExitedWithCode(1), pattern);
}

TEST(ScopedLock, HoldsForTheBlock)
{
    Vell::Win32::FastMutex lock;
    {
        Vell::ScopedLock hold(&lock);
        EXPECT_EQ(lock.GetOwner(), ::GetCurrentThreadId());
    }
    EXPECT_EQ(lock.GetOwner(), 0u);
}

TEST(ScopedLock, ANullLockIsFatal)
{
    EXPECT_EXIT(Vell::ScopedLock(static_cast<Vell::Detail::ThreadSync*>(nullptr)), testing::ExitedWithCode(1),
                ThreadTest::AssertPattern("Common/ThreadSync", 118) + "\n");
}

TEST(SpinLock, ExcludesOtherThreads)
{
    // The byte is zero while the lock is free, and after every thread has joined it must be zero
    // again.
    volatile std::uint8_t lock = 0;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                Vell::AcquireSpinLock(lock);
                int seen = counter;
                if (i % 256 == 0)
                    Vell::Sleep(0);
                counter = seen + 1;
                Vell::ReleaseSpinLock(lock);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8000);
    EXPECT_EQ(lock, 0);
}

} // namespace
