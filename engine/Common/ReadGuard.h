// Vell::ReadGuard: reading damaged data without losing the process.
//
// Malformed input is fatal in the engine's readers (lexer errors, unknown classes or fields,
// stream failures), which is right for the game's own data but would let one damaged level file
// end an editor holding unsaved work in other levels. While a ReadGuard lives on the calling
// thread, every assertion and panic raised on that thread throws a Vell::ReadError carrying the
// report instead of ending the process. Outside a guard nothing changes.
//
// Objects half-read when the error is thrown are destroyed by their owners' unwinding, so
// readers must own what they create (hold new objects in owning pointers until they are linked).
#pragma once

#include "Diagnostics.h"

#include <stdexcept>
#include <string>

namespace Vell {

class ReadError : public std::runtime_error {
public:
    // report: the framed text a fatal report would show; message: the bare message.
    ReadError(const std::string& report, std::string message, const char* file, int line)
        : std::runtime_error(report), m_message(std::move(message)), m_file(file ? file : ""), m_line(line)
    {
    }

    const std::string& Message() const { return m_message; }
    // The message, or for an assertion without one the report, which says what failed.
    std::string Describe() const { return m_message.empty() ? std::string(what()) : m_message; }
    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }

private:
    std::string m_message;
    std::string m_file;
    int m_line;
};

class ReadGuard {
public:
    ReadGuard();
    ~ReadGuard();
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

    // True while a guard lives on the calling thread.
    static bool IsActive();
};

// For files read on demand (from a paint or a timer, where no guard usually lives): runs read
// and answers true. Under an active guard its errors go to that guard's owner, their message
// and report preceded by failure + ": " (the owner learns which file it was); outside one it
// runs under a guard of its own, and a read error is logged as failure + ": " + the report, with
// false answered, in place of ending the program.
template <typename Read>
bool ReadOrLogError(const std::string& failure, Read&& read)
{
    if (ReadGuard::IsActive()) {
        try {
            read();
        } catch (const ReadError& error) {
            throw ReadError(failure + ": " + error.what(), failure + ": " + error.Describe(), error.File().c_str(),
                            error.Line());
        }
        return true;
    }
    try {
        ReadGuard guard;
        read();
        return true;
    } catch (const ReadError& error) {
        LogError(failure + ": " + error.what() + "\n");
        return false;
    }
}

} // namespace Vell
