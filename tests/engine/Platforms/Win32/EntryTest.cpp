#include "ChildProcess.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::RunChild;

TEST(Entry, ExitCodeIsWhatHostMainReturned)
{
    auto result = RunChild(ENTRY_HOST_PATH, {"return5"});
    EXPECT_EQ(result.exitCode, 5) << result.err;
}

TEST(Entry, CommandLineReachesHostMainUnchanged)
{
    auto result = RunChild(ENTRY_HOST_PATH, {"args", "-level", "Data/Levels/a b.lml"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string("[") + ENTRY_HOST_PATH + "][args][-level][Data/Levels/a b.lml]");
}

TEST(Entry, EscapingExceptionsAreShownAndExitWithOne)
{
    struct Case {
        const char* mode;
        const char* box;
    };
    for (Case c : {Case{"throw-std", "Unhandled exception: x\n"},
                   Case{"throw-int", "Unhandled exception: Unknown exception has occurred.\n"}}) {
        auto result = RunChild(ENTRY_HOST_PATH, {c.mode});
        EXPECT_EQ(result.exitCode, 1) << c.mode;
        EXPECT_NE(result.err.find(c.box), std::string::npos) << result.err;
        // The box ends the process at once: no shut-down reports follow it.
        EXPECT_EQ(result.err.find("closed automatically"), std::string::npos);
    }
}

} // namespace
