// libFuzzer target: whatever path a scene or level names, the bundle system opens only files
// that lie inside a mounted root.
//
// The scratch directory holds files inside the root and around it:
//     <scratch>/outside.txt, <scratch>/a/outside.txt, <scratch>/a/k:/s, <scratch>/a/b/k:/s
//     <scratch>/a/b/root/inside.txt, <scratch>/a/b/root/sub/inside.txt   (the mounted root)
// and the process works in the root while the bundle system opens the path (libFuzzer's own
// relative paths need the directory it started in). The input's first byte chooses how the root
// is mounted (its absolute path, "." or "../root"); the rest is the path, opened for reading. When
// a handle comes back, the file the process actually holds open (the kernel's name for the
// descriptor) must lie under the root, both resolved by the real file system.
#include "BundleSystem.h"
#include "FileSystem.h"
#include "FuzzSupport.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct Sandbox {
    FuzzSupport::ScratchDirectory directory{"paths"};

    Sandbox()
    {
        directory.Put("outside.txt", "outside");
        directory.Put("a/outside.txt", "outside");
        directory.Put("a/k:/s", "outside");
        directory.Put("a/b/k:/s", "outside");
        directory.Put("a/b/root/inside.txt", "inside");
        directory.Put("a/b/root/sub/inside.txt", "inside");
        root = directory.Path() + "/a/b/root";
        char resolved[PATH_MAX];
        if (!::realpath(root.c_str(), resolved))
            FuzzSupport::Fail("cannot resolve " + root);
        realRoot = resolved;
        start = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (start < 0)
            FuzzSupport::Fail("cannot open the current directory");
    }

    std::string root;
    std::string realRoot;
    // The directory the process started in.
    int start = -1;
};

// Works in the root while it lives.
class InRoot {
public:
    explicit InRoot(const Sandbox& sandbox) : m_sandbox(sandbox)
    {
        if (::chdir(sandbox.realRoot.c_str()) != 0)
            FuzzSupport::Fail("cannot enter " + sandbox.realRoot);
    }
    ~InRoot()
    {
        if (::fchdir(m_sandbox.start) != 0)
            FuzzSupport::Fail("cannot return to the start directory");
    }
    InRoot(const InRoot&) = delete;
    InRoot& operator=(const InRoot&) = delete;

private:
    const Sandbox& m_sandbox;
};

const Sandbox& GetSandbox()
{
    static Sandbox sandbox;
    return sandbox;
}

// The lowest free descriptor: the one the next open receives.
int NextDescriptor()
{
    const int probe = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (probe < 0)
        FuzzSupport::Fail("no descriptor left");
    ::close(probe);
    return probe;
}

std::string OpenedName(int descriptor)
{
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length < 0)
        FuzzSupport::Fail("the bundle system returned a handle, but descriptor " + std::to_string(descriptor) +
                          " is not open");
    return std::string(target, static_cast<std::size_t>(length));
}

std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Sandbox& sandbox = GetSandbox();
    if (size == 0)
        return 0;
    const char* const mounts[] = {sandbox.root.c_str(), ".", "../root"};
    const std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string opened;
    {
        const InRoot inRoot(sandbox);
        Vell::BundleSystem bundles;
        bundles.Mount(mounts[data[0] % 3]);
        const int descriptor = NextDescriptor();
        Vell::FileHandle* file = bundles.OpenFile(path, Vell::OpenMode::Read | Vell::OpenMode::ShareRead);
        if (!file)
            return 0;
        opened = OpenedName(descriptor);
        bundles.CloseFile(file);
    }
    if (opened != sandbox.realRoot && opened.compare(0, sandbox.realRoot.size() + 1, sandbox.realRoot + "/") != 0)
        FuzzSupport::Fail("the path \"" + Printable(path) + "\" on the root \"" + mounts[data[0] % 3] +
                          "\" opened " + opened + ", outside the root " + sandbox.realRoot);
    return 0;
}
