// Errors, debug output, process end, the fatal message box and the module name.
#include "Win32Kernel.h"

#include "KernelFileNames.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Each thread keeps its own last error, and a new thread starts at ERROR_SUCCESS, so SetLastError
// on one thread never changes what GetLastError returns on another.
thread_local DWORD t_lastError = ERROR_SUCCESS;
// Atomic so that one thread can install the callback while MessageBoxA reads it on another, with
// no lock; null means messages only go to stderr.
std::atomic<KernelMessageBoxPresenter> g_presenter{nullptr};

// Loops because write() may accept fewer bytes than asked. On an error or a zero return it stops
// and the rest of the text is dropped without a report.
void WriteAll(int fd, const char* text, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

void OutputDebugStringA(LPCSTR text)
{
    // One write() per call keeps lines of different threads from interleaving mid-text.
    if (text)
        WriteAll(STDERR_FILENO, text, std::strlen(text));
}

// A nonzero TracerPid in /proc/self/status means some process is ptrace-attached. Without procfs
// the file cannot be opened and the answer is FALSE.
BOOL IsDebuggerPresent()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return FALSE;
    char line[256];
    BOOL traced = FALSE;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            // atoi skips the tab or spaces that follow the colon.
            traced = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

// Under a debugger the signal stops the process there; with no handler and no debugger, the
// default action of SIGTRAP ends the process with a core dump.
void DebugBreak()
{
    std::raise(SIGTRAP);
}

// A parent that reads the status through wait() sees only its low 8 bits, so exit code 256 reads
// as 0.
void ExitProcess(UINT exitCode)
{
    // Flush what the C library buffered (test output), then end without exit handlers.
    std::fflush(nullptr);
    ::_exit(static_cast<int>(exitCode));
}

void KernelSetMessageBoxPresenter(KernelMessageBoxPresenter presenter)
{
    g_presenter.store(presenter);
}

// Always writes "caption: text" as one stderr line first, then hands the same strings to the
// presenter if one is set. The owner and the type's buttons are ignored, and IDOK is returned
// whatever was asked. Null text or caption become empty strings: caption "Error" with null text
// prints "Error: ".
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    std::string line = caption ? caption : "";
    line += ": ";
    line += text ? text : "";
    line += "\n";
    WriteAll(STDERR_FILENO, line.data(), line.size());
    if (KernelMessageBoxPresenter presenter = g_presenter.load())
        presenter(text ? text : "", caption ? caption : "", type);
    return IDOK;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // A null wide string converts to an empty string, so MessageBoxA gets valid pointers either
    // way.
    std::string narrowText = KernelFiles::ToUtf8(text);
    std::string narrowCaption = KernelFiles::ToUtf8(caption);
    return MessageBoxA(owner, narrowText.c_str(), narrowCaption.c_str(), type);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    // Only the running executable (module nullptr) can be named; any other module is rejected.
    if (module != nullptr || buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char path[4096];
    // readlink does not add a terminator, so one byte is held back for it.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // Uses >= because the terminator needs its own slot. With size 10 and a 20-byte path, 9 bytes
    // and a NUL are stored and 10 is returned.
    if (static_cast<DWORD>(length) >= size) {
        std::memcpy(buffer, path, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path, static_cast<std::size_t>(length));
    buffer[length] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(length);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (module != nullptr || buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char path[4096];
    // Reuses the narrow version to get the UTF-8 path, then decodes it here.
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0)
        return 0;
    // The path is UTF-8; widen it unit by unit (surrogate pairs for planes above 0).
    DWORD out = 0;
    for (DWORD i = 0; i < length;) {
        unsigned char lead = static_cast<unsigned char>(path[i]);
        std::uint32_t cp = lead;
        // Decoding is lenient: the lead byte alone sets the count of continuation bytes, and stray
        // bytes of 0x80 and above pass through as code points. For "é" (C3 A9), extra is 1 and cp
        // starts as 3; then (3 << 6) | 0x29 gives 0xE9.
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0x80)
            cp = lead & (0x3F >> extra);
        ++i;
        // The i < length check stops a sequence that is cut off at the end of the path.
        for (int k = 0; k < extra && i < length; ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(path[i]) & 0x3F);
        WCHAR units[2];
        int count = 1;
        if (cp >= 0x10000) {
            units[0] = static_cast<WCHAR>(0xD800 + ((cp - 0x10000) >> 10));
            units[1] = static_cast<WCHAR>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            count = 2;
        } else {
            units[0] = static_cast<WCHAR>(cp);
        }
        for (int k = 0; k < count; ++k) {
            // out + 1 keeps one slot for the terminator. On overflow, size is returned, just as in
            // the narrow version.
            if (out + 1 >= size) {
                buffer[out] = 0;
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return size;
            }
            buffer[out++] = units[k];
        }
    }
    buffer[out] = 0;
    SetLastError(ERROR_SUCCESS);
    return out;
}
