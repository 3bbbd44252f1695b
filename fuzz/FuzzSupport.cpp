/*
 * Turns fatal reports into aborts, makes scratch directories under /tmp with mkdtemp and removes
 * them recursively, optionally logs refused inputs, and provides Fail, which prints and aborts.
 */
#include "FuzzSupport.h"

#include "Diagnostics.h"
#include "ReadGuard.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace FuzzSupport {

namespace {

// A null kind or message prints as empty, and stderr is flushed first because abort is not
// guaranteed to flush streams.
void AbortOnFatalReport(const char* kind, const char* message, std::int32_t)
{
    std::fprintf(stderr, "fatal report outside a read guard (%s): %s\n", kind ? kind : "", message ? message : "");
    std::fflush(stderr);
    std::abort();
}

// Installed during static initialisation, before libFuzzer runs the first input.
const bool g_hookInstalled = (Vell::SetFatalErrorHook(&AbortOnFatalReport, 0), true);

} // namespace

ScratchDirectory::ScratchDirectory(const char* name)
{
    // mkdtemp replaces the six X's in place with a unique suffix and creates the directory with
    // mode 0700, so afterwards pattern holds the path.
    std::string pattern = std::string("/tmp/vell-fuzz-") + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        Fail("cannot make a scratch directory " + pattern);
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDirectory::Put(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path = m_path + "/" + relative;
    std::error_code error;
    // An existing parent is no error, and a real failure shows up in the stream check below.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write " + path.string());
}

void ScratchDirectory::Remove(const std::string& relative) const
{
    std::error_code ignored;
    std::filesystem::remove(m_path + "/" + relative, ignored);
}

void NoteRefused(const Vell::ReadError& error)
{
    // Read once, on the first refused input.
    static const bool verbose = std::getenv("VELL_FUZZ_VERBOSE") != nullptr;
    if (verbose)
        std::fprintf(stderr, "refused: %s\n", error.Message().c_str());
}

void Fail(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzSupport
