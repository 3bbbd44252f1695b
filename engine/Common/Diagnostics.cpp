/*
 * Sends text to the debugger output and the application's listener, and turns assertions and
 * panics into one of two endings. While a ReadGuard is alive on the calling thread, a report is
 * formatted on the stack and thrown as a ReadError. Otherwise it is formatted into the shared
 * message buffer, logged, and passed to the listener and the hook before the process exits. The
 * per-thread guard count picks the path, so guard scopes must stay balanced.
 */
#include "Diagnostics.h"

#include "Application.h"
#include "ReadGuard.h"
#include "SpinLock.h"
#include "Strings.h"

#include <Win32Kernel.h>

namespace Vell {

namespace {

// Only the path that ends the process writes this buffer; the guarded path leaves it alone.
char g_messageBuffer[512];
FatalErrorHook g_hook = nullptr;
std::int32_t g_hookUserValue = 0;
// Serialises the debugger output between threads; the listener call after it runs outside the
// lock.
volatile std::uint8_t g_logLock = 0;
// Set while the listener's OnLog runs, so text that the listener logs itself still reaches the
// debugger output but is not passed back to the listener.
volatile std::uint8_t g_listenerGuard = 0;

// The application is reachable unless it is gone, or is being built right now: asking for it
// then would re-enter its construction, and that report would ask again, without end.
bool ApplicationReachable()
{
    return !Application::Singleton::IsDestroyed() && !Application::Singleton::IsConstructing();
}

// A text that starts with '<' followed by at least one character is written without the prefix or
// the file-and-line frame, with the '<' dropped: "<disk full" is logged as "disk full".
bool HasHiddenFrame(const char* text)
{
    return text && text[0] == '<' && text[1] != 0;
}

void LogWithPrefix(const char* prefix, const char* text)
{
    if (!text)
        return;
    if (HasHiddenFrame(text)) {
        WriteLog(text + 1);
        return;
    }
    WriteLog(prefix);
    WriteLog(text);
}

// Count of live ReadGuards on this thread; each constructor adds one and each destructor takes one
// away, so guards can nest.
thread_local int t_readGuards = 0;

// Under a ReadGuard the report becomes an exception; the shared buffer is left alone so that
// other threads' reports are not disturbed.
void ThrowIfGuarded(const char* file, int line, const char* message, bool framed, const char* frameFormat)
{
    if (t_readGuards == 0)
        return;
    char report[512];
    if (framed)
        FormatBuffer(sizeof report, report, frameFormat, file, line, message ? message : "");
    else
        FormatBuffer(sizeof report, report, "%s", message ? message : "");
    // The ReadError carries both the framed report and the bare message, together with file and
    // line.
    throw ReadError(report, message ? message : "", file, line);
}

// Logs whatever the caller has already formatted into g_messageBuffer.
[[noreturn]] void ReportFatal(const char* kind)
{
    WriteLog(g_messageBuffer);
    WriteLog("\n");
    FatalExit(kind);
}

} // namespace

void WriteLog(const char* text)
{
    if (!text)
        return;
    AcquireSpinLock(g_logLock);
    ::OutputDebugStringA(text);
    ReleaseSpinLock(g_logLock);

    if (ApplicationReachable() && g_listenerGuard == 0) {
        g_listenerGuard = 1;
        if (ApplicationListener* listener = Application::Instance()->GetListener())
            listener->OnLog(text);
        g_listenerGuard = 0;
    }
}

void LogError(const char* text)
{
    LogWithPrefix("Error: ", text);
}

void LogError(const std::string& text)
{
    LogError(text.c_str());
}

void LogWarning(const char* text)
{
    LogWithPrefix("Warning: ", text);
}

void LogWarning(const std::string& text)
{
    LogWarning(text.c_str());
}

void LogMessage(const char* text)
{
    if (text)
        WriteLog(text);
}

void LogMessage(const std::string& text)
{
    WriteLog(text.c_str());
}

void SetFatalErrorHook(FatalErrorHook hook, std::int32_t userValue)
{
    g_hook = hook;
    g_hookUserValue = userValue;
}

void AssertFailed(const char* file, int line)
{
    if (t_readGuards > 0) {
        char report[512];
        FormatBuffer(sizeof report, report, "Assertion failed in file \"%s\", line %d", file, line);
        throw ReadError(report, "", file, line);
    }
    FormatBuffer(sizeof g_messageBuffer, g_messageBuffer, "Assertion failed in file \"%s\", line %d", file, line);
    ReportFatal("Assertion failed");
}

void AssertFailed(const char* file, int line, const char* message)
{
    ThrowIfGuarded(file, line, message, true, "Assertion failed in file \"%s\", line %d:\n  %s");
    FormatBuffer(sizeof g_messageBuffer, g_messageBuffer, "Assertion failed in file \"%s\", line %d:\n  %s", file,
                 line, message ? message : "");
    ReportFatal("Assertion failed");
}

void AssertFailed(const char* file, int line, const std::string& message)
{
    AssertFailed(file, line, message.c_str());
}

void Panic(const char* file, int line, const char* message)
{
    // The hidden-frame test is made for both paths, so the thrown report and the fatal message
    // drop the '<' and the frame in the same way.
    if (HasHiddenFrame(message))
        ThrowIfGuarded(file, line, message + 1, false, nullptr);
    else
        ThrowIfGuarded(file, line, message, true, "Panic error in file \"%s\", line %d:\n  %s");
    if (HasHiddenFrame(message))
        FormatBuffer(sizeof g_messageBuffer, g_messageBuffer, "%s", message + 1);
    else
        FormatBuffer(sizeof g_messageBuffer, g_messageBuffer, "Panic error in file \"%s\", line %d:\n  %s", file, line,
                     message ? message : "");
    ReportFatal("Panic error");
}

void Panic(const char* file, int line, const std::string& message)
{
    Panic(file, line, message.c_str());
}

void FatalExit(const char* kind)
{
    // An attached debugger breaks here, before the listener and the hook see the message.
    if (::IsDebuggerPresent())
        ::DebugBreak();
    if (ApplicationReachable()) {
        if (ApplicationListener* listener = Application::Instance()->GetListener())
            listener->OnFatalError(std::string(g_messageBuffer));
    }
    if (g_hook)
        g_hook(kind, g_messageBuffer, g_hookUserValue);
    ::ExitProcess(1);
}

ReadGuard::ReadGuard()
{
    ++t_readGuards;
}

ReadGuard::~ReadGuard()
{
    --t_readGuards;
}

bool ReadGuard::IsActive()
{
    return t_readGuards > 0;
}

namespace Win32 {

void ShowFatalErrorBox(const char* kind, const char* message, std::int32_t)
{
    ::MessageBoxA(nullptr, message, kind, MB_OK | MB_ICONERROR);
}

} // namespace Win32

} // namespace Vell
