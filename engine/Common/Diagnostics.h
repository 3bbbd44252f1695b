// Fatal assertions and panics, and the engine's log.
//
// A fatal report formats into one 512-byte buffer, goes to the log, reaches the application's
// listener and the fatal-error hook, and ends the process with exit code 1 without running exit
// handlers.
#pragma once

#include <cstdint>
#include <string>

namespace Vell {

using FatalErrorHook = void (*)(const char* kind, const char* message, std::int32_t userValue);

[[noreturn]] void AssertFailed(const char* file, int line);
[[noreturn]] void AssertFailed(const char* file, int line, const char* message);
[[noreturn]] void AssertFailed(const char* file, int line, const std::string& message);
[[noreturn]] void Panic(const char* file, int line, const char* message);
[[noreturn]] void Panic(const char* file, int line, const std::string& message);

void LogError(const char* text);
void LogError(const std::string& text);
void LogWarning(const char* text);
void LogWarning(const std::string& text);
void LogMessage(const char* text);
void LogMessage(const std::string& text);
void WriteLog(const char* text);

void SetFatalErrorHook(FatalErrorHook hook, std::int32_t userValue);
[[noreturn]] void FatalExit(const char* kind);

namespace Win32 {
// The hook the program entry installs: a message box with the message, the kind as caption.
void ShowFatalErrorBox(const char* kind, const char* message, std::int32_t userValue);
} // namespace Win32

} // namespace Vell
