// What every fuzz target shares.
//
// Linking FuzzSupport.cpp installs a fatal-error hook that aborts: a fatal report that escapes
// every Vell::ReadGuard would otherwise end the process quietly with exit code 1 (the engine's
// own exit skips libFuzzer's handlers), leaving no input behind; an abort is a crash, and
// libFuzzer saves the input that caused it.
#pragma once

#include <string>

namespace Vell {
class ReadError;
}

namespace FuzzSupport {

// A directory under /tmp made on first use and removed, with everything in it, at exit.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const char* name);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Absolute, without a trailing '/'.
    const std::string& Path() const { return m_path; }
    // Writes the bytes to the relative path, making its directories; fatal (abort) on failure.
    void Put(const std::string& relative, const std::string& bytes) const;
    // Removes the relative file when it exists.
    void Remove(const std::string& relative) const;

private:
    std::string m_path;
};

// An input the reader refused; with VELL_FUZZ_VERBOSE set, its message goes to stderr (to see
// what seeds reach).
void NoteRefused(const Vell::ReadError& error);

// Prints the text and aborts: a property of the target does not hold.
[[noreturn]] void Fail(const std::string& text);

} // namespace FuzzSupport
