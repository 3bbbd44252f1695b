/*
 * Carries out the replacement the header describes. FileOperations' default methods are thin
 * wrappers over the POSIX calls, and SystemOperations is the concrete instance returned for normal
 * use. WriteFileAtomically resolves the target, picks the permissions, then writes, sets the mode,
 * syncs, closes, renames and syncs the folder, in that order. Each step goes through whichever
 * FileOperations it is given.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds nothing of its own; FileOperations has a protected destructor, so only a derived type can
// be instantiated.
class SystemOperations : public FileOperations {};

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

int FileOperations::MakeTemporary(char* pathTemplate)
{
    // O_CLOEXEC keeps the temporary file's descriptor out of any program started while it is open.
    return ::mkostemp(pathTemplate, O_CLOEXEC);
}

ssize_t FileOperations::Write(int descriptor, const void* data, std::size_t size)
{
    return ::write(descriptor, data, size);
}

int FileOperations::Sync(int descriptor)
{
    return ::fsync(descriptor);
}

int FileOperations::ChangeMode(int descriptor, mode_t mode)
{
    return ::fchmod(descriptor, mode);
}

int FileOperations::Close(int descriptor)
{
    return ::close(descriptor);
}

int FileOperations::Rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int FileOperations::SyncFolder(const char* folder)
{
    const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const int result = ::fsync(descriptor);
    // errno from fsync is saved across close, so the caller sees why the sync failed rather than
    // close's result.
    const int saved = errno;
    ::close(descriptor);
    errno = saved;
    return result;
}

FileOperations& SystemFileOperations()
{
    static SystemOperations operations;
    return operations;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                         FileOperations& operations)
{
    // A link stays a link: its target is what gets replaced.
    std::string target = path;
    // realpath fails for a file that does not exist yet; path is then used as given.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const std::size_t slash = target.rfind('/');
    // /a/b.lvl gives folder /a and name b.lvl, /b.lvl gives folder /, and b.lvl gives folder .
    // with the name unchanged.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    // The new file gets the old one's permissions, or those a newly created file would get.
    mode_t mode;
    struct stat existing{};
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once. A mask
        // of 022 gives mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // Keeping the temporary file in the target's own folder keeps the rename within one file
    // system; MakeTemporary replaces the six X's in place.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int descriptor = operations.MakeTemporary(temporary.data());
    if (descriptor < 0) {
        error = SystemError("cannot create a file in the folder");
        return false;
    }
    // Used for failures between opening and closing the temporary file: it records the error,
    // closes the descriptor and removes the file.
    auto fail = [&](const char* what) {
        error = SystemError(what);
        if (descriptor >= 0)
            ::close(descriptor);
        ::unlink(temporary.c_str());
        return false;
    };

    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop resumes at the first unwritten byte.
    // EINTR retries, and a result of 0 is reported as EIO so the loop cannot spin.
    while (written < size) {
        const ssize_t result = operations.Write(descriptor, bytes + written, size - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write");
        }
        if (result == 0) {
            errno = EIO;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(result);
    }
    if (operations.ChangeMode(descriptor, mode) != 0)
        return fail("cannot set the permissions");
    if (operations.Sync(descriptor) != 0)
        return fail("cannot flush to the disk");
    // Once Close has been called, the descriptor is not closed again, so only the temporary file
    // is removed.
    if (operations.Close(descriptor) != 0) {
        error = SystemError("cannot close");
        ::unlink(temporary.c_str());
        return false;
    }
    // A failed rename leaves the target untouched, and the finished temporary file is removed.
    if (operations.Rename(temporary.c_str(), target.c_str()) != 0) {
        error = SystemError("cannot replace the file");
        ::unlink(temporary.c_str());
        return false;
    }
    // The new file is complete and in place; a folder that cannot be synced (some file systems
    // refuse) only leaves the rename's durability to the system.
    operations.SyncFolder(folder.c_str());
    return true;
}
