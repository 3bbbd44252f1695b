// The test support's child runs: what a child started is ended with it on a timeout.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The process is gone, or only waits to be reaped (an orphan is reaped by init, maybe not yet).
bool Ended(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The state follows the command's name, which is in parentheses and may hold spaces.
    const std::size_t name = text.rfind(')');
    return name != std::string::npos && text.compare(name, 3, ") Z") == 0;
}

// Test that a child that outlives its timeout is killed with the processes it started (a
// virtual display and a window manager, say), which would otherwise live on after the test.
TEST(ChildProcess, ATimeoutEndsWhatTheChildStartedToo)
{
    const TestSupport::ChildResult result =
        TestSupport::RunChild("/bin/sh", {"-c", "sleep 60 & echo $!; wait"}, {}, 1);
    EXPECT_EQ(result.signal, SIGKILL);
    ASSERT_FALSE(result.out.empty()) << result.err;
    const pid_t grandchild = static_cast<pid_t>(std::stol(result.out));
    ASSERT_GT(grandchild, 1) << result.out;
    // Killed at once, but reaped by whoever adopted it: a short while is left for that.
    bool ended = Ended(grandchild);
    for (int tries = 0; !ended && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = Ended(grandchild);
    }
    if (!ended)
        kill(grandchild, SIGKILL);
    EXPECT_TRUE(ended) << "process " << grandchild << " outlived the timeout";
}

} // namespace
