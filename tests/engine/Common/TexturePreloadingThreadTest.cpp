#include "TexturePreloadingThread.h"

#include "TextureTestSupport.h"
#include "ThreadList.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

using namespace Vell;

namespace {

bool WaitUntilDone(const TexturePreloadingThread& thread)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!thread.IsDone() && std::chrono::steady_clock::now() < deadline)
        Vell::Sleep(1);
    return thread.IsDone();
}

// How many times the thread has given up the processor of its own accord (each wake-up from a wait
// or a sleep counts one).
long VoluntarySwitches(DWORD threadId)
{
    std::ifstream status("/proc/self/task/" + std::to_string(threadId) + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

} // namespace

class TexturePreloadingThreadTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = TextureTest::MountTemporaryDirectory();
        TextureTest::PngImage picture;
        picture.width = 6;
        picture.height = 3;
        TextureTest::WriteFile(root, "preload-thread-a.png", TextureTest::EncodePng(picture));
    }
    static void TearDownTestSuite() { TextureTest::RemoveTemporaryDirectory(root); }

    static inline std::string root;
};

TEST_F(TexturePreloadingThreadTest, AnswersOneRequestAtATime)
{
    TexturePreloadingThread thread;
    EXPECT_TRUE(thread.IsDone());
    thread.Create(0, false, 0);

    thread.Request("preload-thread-a");
    ASSERT_TRUE(WaitUntilDone(thread));
    EXPECT_EQ(thread.GetRequestedName(), "preload-thread-a");
    ASSERT_NE(thread.GetResult(), nullptr);
    EXPECT_EQ(thread.GetResult()->GetImageWidth(), 6);
    EXPECT_EQ(thread.GetResult()->GetImageHeight(), 3);

    // A name without a file is answered with no name and no result.
    thread.Request("preload-thread-missing");
    EXPECT_EQ(thread.GetResult(), nullptr);
    ASSERT_TRUE(WaitUntilDone(thread));
    EXPECT_EQ(thread.GetRequestedName(), "");
    EXPECT_EQ(thread.GetResult(), nullptr);
}

TEST_F(TexturePreloadingThreadTest, DestructionWaitsUntilTheThreadHasEnded)
{
    // The done flag is set while the thread idles, and again just before it ends: neither may let
    // the object go while the thread still runs.
    ThreadTest::LogRecorder log;
    for (int i = 0; i < 20; ++i) {
        auto thread = std::make_unique<TexturePreloadingThread>();
        thread->Create(0, false, 0);
        if (i % 2)
            thread->Request("preload-thread-a");
        const DWORD id = thread->GetId();
        thread.reset();
        EXPECT_EQ(Detail::ThreadList::Get().Find(id), nullptr) << i;
    }
    EXPECT_EQ(log.Text().find("still alive"), std::string::npos) << log.Text();
}

TEST_F(TexturePreloadingThreadTest, StopEndsTheThreadAndClearsTheRequest)
{
    TexturePreloadingThread thread;
    thread.Create(0, false, 0);
    thread.Request("preload-thread-a");
    ASSERT_TRUE(WaitUntilDone(thread));
    thread.Stop();
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_EQ(thread.GetExitCode(), 0);
    EXPECT_EQ(thread.GetRequestedName(), "");
    EXPECT_EQ(thread.GetResult(), nullptr);
    EXPECT_TRUE(thread.IsDone());
}

// Test that a worker with nothing to do sleeps until asked (it used to wake every millisecond),
// and that a request made while it sleeps is answered at once.
TEST_F(TexturePreloadingThreadTest, AnIdleWorkerSleepsUntilAsked)
{
    TexturePreloadingThread thread;
    thread.Create(0, false, 0);
    Vell::Sleep(20);
    const long before = VoluntarySwitches(thread.GetId());
    ASSERT_GE(before, 0);
    Vell::Sleep(300);
    EXPECT_LE(VoluntarySwitches(thread.GetId()) - before, 5) << "woken while nothing was asked";

    const auto asked = std::chrono::steady_clock::now();
    thread.Request("preload-thread-a");
    ASSERT_TRUE(WaitUntilDone(thread));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
    ASSERT_NE(thread.GetResult(), nullptr);
}
