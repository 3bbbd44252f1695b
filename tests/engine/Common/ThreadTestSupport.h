// Helpers of the thread and lock tests: a thread object running a function, the exact text of
// a fatal report as a death-test pattern, and a recorder of log lines.
#pragma once

#include "Application.h"
#include "Thread.h"
#include "Win32Thread.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace ThreadTest {

class FunctionThread : public Vell::Win32::Thread {
public:
    explicit FunctionThread(std::function<int()> body) : m_body(std::move(body)) {}
    int Run() override { return m_body(); }

private:
    std::function<int()> m_body;
};

// True when the system has let go of the thread within a second. (A joined thread can stay
// listed for a moment while the kernel finishes with it.)
inline bool ThreadGone(DWORD id)
{
    std::string path = "/proc/self/task/" + std::to_string(id);
    for (int i = 0; i < 1000 && std::filesystem::exists(path); ++i)
        Vell::Sleep(1);
    return !std::filesystem::exists(path);
}

inline std::string EscapeRegex(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

inline std::string PanicPattern(const std::string& file, int line, const std::string& message)
{
    return EscapeRegex("Panic error in file \"" + file + "\", line " + std::to_string(line) + ":\n  " + message);
}

inline std::string AssertPattern(const std::string& file, int line, const std::string& message = {})
{
    std::string text = "Assertion failed in file \"" + file + "\", line " + std::to_string(line);
    if (!message.empty())
        text += ":\n  " + message;
    return EscapeRegex(text);
}

// Collects every log line (from any thread) while it exists.
class LogRecorder : public Vell::ApplicationListener {
public:
    LogRecorder() { Vell::Application::Instance()->SetListener(this); }
    ~LogRecorder() { Vell::Application::Instance()->SetListener(nullptr); }

    void OnLog(const char* text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_text += text;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }

private:
    std::mutex m_lock;
    std::string m_text;
};

} // namespace ThreadTest
