/*
 * Checks how log lines and fatal reports reach the host through the application listener, stderr,
 * the fatal error hook and the exit code. A leading '<' on a message drops the usual frame, and
 * the cases trace this for each entry point. While a ReadGuard lives, Panic and AssertFailed throw
 * ReadError instead of exiting. Without one they print a framed report, cut to 511 characters, and
 * exit with code 1.
 */
#include "Application.h"
#include "Diagnostics.h"
#include "ReadGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vell::AssertFailed;
using Vell::Panic;

// Records what the log and the fatal path hand to the host.
struct RecordingListener : Vell::ApplicationListener {
    std::vector<std::string> lines;
    std::string fatal;
    void OnLog(const char* text) override { lines.emplace_back(text); }
    void OnFatalError(std::string message) override { fatal = message; }
};

struct ListenerScope {
    RecordingListener listener;
    // Installs the listener for the scope's lifetime and removes it on destruction, so no later
    // log reaches a destroyed listener.
    ListenerScope() { Vell::Application::Instance()->SetListener(&listener); }
    ~ListenerScope() { Vell::Application::Instance()->SetListener(nullptr); }
};

TEST(Diagnostics, LogLinesFollowTheHiddenFrameRule)
{
    struct Case {
        void (*log)(const char*);
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Vell::LogError, "disk", {"Error: ", "disk"}},
        {Vell::LogError, "<", {"Error: ", "<"}},
        {Vell::LogError, "<Disk full", {"Disk full"}},
        {Vell::LogWarning, "slow", {"Warning: ", "slow"}},
        {Vell::LogWarning, "<raw", {"raw"}},
        {Vell::LogMessage, "<kept", {"<kept"}},
        {Vell::LogError, nullptr, {}},
        {Vell::LogMessage, nullptr, {}},
    };
    for (const Case& c : cases) {
        ListenerScope scope;
        testing::internal::CaptureStderr();
        c.log(c.text);
        std::string written = testing::internal::GetCapturedStderr();
        std::string joined;
        for (auto& s : c.expected)
            joined += s;
        // The listener gets the prefix and the text as separate calls, while stderr gets them
        // joined: "disk" gives "Error: " and "disk" there and "Error: disk" here. A '<' followed
        // by text drops both prefix and '<' for errors and warnings, a lone "<" keeps both,
        // LogMessage keeps the '<', and null logs nothing.
        EXPECT_EQ(scope.listener.lines, c.expected) << (c.text ? c.text : "(null)");
        EXPECT_EQ(written, joined);
    }
}

TEST(Diagnostics, ListenerLogLinesDoNotReenterTheListener)
{
    struct Echo : Vell::ApplicationListener {
        int calls = 0;
        void OnLog(const char*) override
        {
            ++calls;
            Vell::LogMessage("from listener\n"); // reaches the debugger output only
        }
    } echo;
    Vell::Application::Instance()->SetListener(&echo);
    testing::internal::CaptureStderr();
    Vell::LogMessage("outer\n");
    std::string written = testing::internal::GetCapturedStderr();
    Vell::Application::Instance()->SetListener(nullptr);
    // The listener runs once: the line logged from inside it is still written to stderr but does
    // not call OnLog again.
    EXPECT_EQ(echo.calls, 1);
    EXPECT_EQ(written, "outer\nfrom listener\n");
}

TEST(ReadGuard, TurnsFatalReportsIntoReadErrorsWhileItLives)
{
    struct Case {
        void (*raise)();
        const char* report;
        const char* message;
    };
    const Case cases[] = {
        {[] { Panic("Common/Lexer", 12, "Unexpected end of file"); },
         "Panic error in file \"Common/Lexer\", line 12:\n  Unexpected end of file", "Unexpected end of file"},
        {[] { Panic("x", 1, "<bare text"); }, "bare text", "bare text"},
        {[] { AssertFailed("y", 2, "bad item"); }, "Assertion failed in file \"y\", line 2:\n  bad item", "bad item"},
        {[] { AssertFailed("z", 3); }, "Assertion failed in file \"z\", line 3", ""},
    };
    for (const Case& c : cases) {
        Vell::ReadGuard guard;
        try {
            c.raise();
            ADD_FAILURE() << "no exception";
        } catch (const Vell::ReadError& error) {
            EXPECT_STREQ(error.what(), c.report);
            EXPECT_EQ(error.Message(), c.message);
        }
    }
    // Each guard is destroyed at the end of its iteration, so none is left active.
    EXPECT_FALSE(Vell::ReadGuard::IsActive());
}

using DiagnosticsDeathTest = testing::Test;

TEST_F(DiagnosticsDeathTest, WithoutAGuardReportsStayFatal)
{
    auto body = [] {
        { Vell::ReadGuard guard; }
        Panic("f", 1, "after the guard");
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1), "after the guard");
}

TEST_F(DiagnosticsDeathTest, FatalReportsAreFramedAndExitWithOne)
{
    // (^|\n) anchors the report at the start of a line of stderr. AssertFailed keeps a leading
    // '<', while Panic with "<Disk full" prints the bare text and a lone "<" is framed.
    EXPECT_EXIT(AssertFailed("Common/CoreUtils", 253), testing::ExitedWithCode(1),
                "(^|\n)Assertion failed in file \"Common/CoreUtils\", line 253\n");
    EXPECT_EXIT(AssertFailed("a/b", 7, "<kept"), testing::ExitedWithCode(1),
                "(^|\n)Assertion failed in file \"a/b\", line 7:\n  <kept\n");
    EXPECT_EXIT(Panic("a/b", 9, std::string("broken")), testing::ExitedWithCode(1),
                "(^|\n)Panic error in file \"a/b\", line 9:\n  broken\n");
    EXPECT_EXIT(Panic("a/b", 9, "<Disk full"), testing::ExitedWithCode(1), "(^|\n)Disk full\n");
    EXPECT_EXIT(Panic("a/b", 9, "<"), testing::ExitedWithCode(1), "(^|\n)Panic error in file \"a/b\", line 9:\n  <\n");
}

TEST_F(DiagnosticsDeathTest, LongMessagesAreCutTo511Characters)
{
    std::string message(600, 'm');
    std::string prefix = "Panic error in file \"f\", line 1:\n  ";
    // The prefix is 35 characters, so 476 of the 600 'm's survive, making 511 in all.
    std::string expected = "(^|\n)" + prefix + std::string(511 - prefix.size(), 'm') + "\n";
    EXPECT_EXIT(Panic("f", 1, message), testing::ExitedWithCode(1), expected);
}

TEST_F(DiagnosticsDeathTest, FatalReportReachesListenerAndHook)
{
    auto body = [] {
        // Static so the captureless hook lambda can read it.
        static RecordingListener listener;
        Vell::Application::Instance()->SetListener(&listener);
        Vell::SetFatalErrorHook(
            [](const char* kind, const char* message, std::int32_t value) {
                // The hook runs after the listener: both must have the same text.
                std::fprintf(stderr, "[hook %s|%d|%s|%s]", kind, value, message, listener.fatal.c_str());
            },
            42);
        Panic("x", 3, "<boom");
    };
    // The hook gets the kind "Panic error", the value 42 passed with it, and the text with its '<'
    // removed. listener.fatal already holding "boom" shows the listener ran first.
    EXPECT_EXIT(body(), testing::ExitedWithCode(1), "\\[hook Panic error\\|42\\|boom\\|boom\\]");
}

} // namespace
