// The wide Win32 file API over POSIX: files, directories, searches, the current directory and
// the system's error messages.
//
// Names are resolved by KernelFileNames.cpp. Windows behaviour that POSIX lacks is kept here:
// sharing modes among this process's handles, the read-only attribute (which binds even a
// privileged user, as on Windows) and the Windows error numbers.
#include "KernelFileHandles.h"
#include "KernelFileNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using KernelFiles::ErrorFromErrno;
using KernelFiles::ResolvedPath;
using KernelFiles::ResolvePath;
using KernelFiles::ToUtf16;
using KernelFiles::ToUtf8;

// One per handle returned by CreateFileW; the handle value is this record's address. fd is owned
// by the record and closed by KernelCloseFileHandle. access and share keep the caller's GENERIC_*
// and FILE_SHARE_* bits for later checks.
struct OpenFileRecord {
    int fd = -1;
    DWORD access = 0;
    DWORD share = 0;
    // Device and inode identify the file itself, so sharing and delete checks also catch another
    // spelling of the name or a hard link to the same file.
    dev_t device = 0;
    ino_t inode = 0;
};

// One per FindFirstFileW handle: every matching entry is captured when the search starts, so later
// changes to the directory are not seen. next is the index FindNextFileW returns next.
struct SearchRecord {
    std::vector<WIN32_FIND_DATAW> entries;
    std::size_t next = 0;
};

// Guards the handle sets and every decision that depends on which files are open.
std::mutex g_lock;
// Membership in these sets is what makes a handle valid. A HANDLE is cast to a record pointer and
// accepted only if the set holds it, so a stale or foreign value is rejected before use.
std::unordered_set<OpenFileRecord*> g_files;
std::unordered_set<SearchRecord*> g_searches;

// Sets the last error and returns FALSE, so a caller can fail with "return Fail(code);". Helpers
// returning bool use it too, since FALSE converts to false.
BOOL Fail(DWORD error)
{
    ::SetLastError(error);
    return FALSE;
}

HANDLE FailHandle(DWORD error)
{
    ::SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// The lock is released before the pointer is returned, so it guards only the membership test.
OpenFileRecord* FindFile(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto* record = static_cast<OpenFileRecord*>(handle);
    return g_files.count(record) ? record : nullptr;
}

// The open file a synchronous read or write of count bytes may go to with this access; null,
// with the last error set, when the handle, the arguments or the handle's access do not allow it.
OpenFileRecord* TransferFile(HANDLE handle, LPCVOID buffer, DWORD count, LPOVERLAPPED overlapped, DWORD access)
{
    OpenFileRecord* record = FindFile(handle);
    if (!record) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Overlapped I/O is not supported and is refused. A null buffer is accepted only when no bytes
    // are to move.
    if (overlapped || (!buffer && count > 0)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // access is one GENERIC_* bit. A handle opened for writing only fails a read here with
    // ERROR_ACCESS_DENIED, before any system call.
    if (!(record->access & access)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return record;
}

// Whether opening the file with this access and sharing collides with a handle already open on
// it: each side must allow what the other does. Called under g_lock.
bool SharingConflicts(dev_t device, ino_t inode, DWORD access, DWORD share)
{
    // For example, if a handle is open with GENERIC_READ and FILE_SHARE_READ, a new GENERIC_WRITE
    // open conflicts because the first does not share writing. A new GENERIC_READ open with share
    // 0 also conflicts, because it would not admit the reader already there.
    for (const OpenFileRecord* open : g_files) {
        if (open->device != device || open->inode != inode)
            continue;
        if ((access & GENERIC_READ) && !(open->share & FILE_SHARE_READ))
            return true;
        if ((access & GENERIC_WRITE) && !(open->share & FILE_SHARE_WRITE))
            return true;
        if ((open->access & GENERIC_READ) && !(share & FILE_SHARE_READ))
            return true;
        if ((open->access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
            return true;
    }
    return false;
}

// Whether a handle keeps the file from being deleted or renamed. Called under g_lock.
bool OpenWithoutShareDelete(dev_t device, ino_t inode)
{
    // Any single handle on the same device and inode that lacks FILE_SHARE_DELETE is enough to
    // block the operation.
    for (const OpenFileRecord* open : g_files) {
        if (open->device == device && open->inode == inode && !(open->share & FILE_SHARE_DELETE))
            return true;
    }
    return false;
}

// Only the owner's write bit counts. Directories are never read-only here, so their mode bits
// never produce FILE_ATTRIBUTE_READONLY.
bool IsReadOnly(const struct stat& info)
{
    return !S_ISDIR(info.st_mode) && !(info.st_mode & S_IWUSR);
}

// The name as it stands on disk (the resolved last component).
std::string DiskName(const ResolvedPath& resolved)
{
    // The resolved path ends with the on-disk spelling of the last component, after the directory
    // prefix. Taking the rest gives that spelling, for example "Readme.TXT" where the caller wrote
    // "readme.txt".
    return resolved.path.substr(resolved.directory.size());
}

DWORD AttributesOf(const std::string& name, const struct stat& info)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
        if (IsReadOnly(info))
            attributes |= FILE_ATTRIBUTE_READONLY;
    }
    // Names beginning with a dot count as hidden, for example ".profile". "." is excluded by the
    // length test and ".." explicitly.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

// stat, or lstat for a link that leads nowhere (it is still an entry that can be listed).
bool StatEntry(const std::string& path, struct stat& info)
{
    // stat follows a symbolic link. When the target is missing, lstat describes the link itself,
    // so the entry still appears in a listing.
    return ::stat(path.c_str(), &info) == 0 || ::lstat(path.c_str(), &info) == 0;
}

// Worked example: tv_sec 0 and tv_nsec 250 give 116444736000000002 ticks, since integer division
// drops the last 50 ns. That splits into dwHighDateTime 27111902 and dwLowDateTime 3577643008.
void ToFileTime(const timespec& time, FILETIME& out)
{
    // 100 ns units since 1601-01-01.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(time.tv_sec) + 11644473600ULL) * 10000000ULL +
                            static_cast<ULONGLONG>(time.tv_nsec) / 100;
    out.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    out.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// Returns false for a name whose UTF-16 form leaves no room for the terminator in cFileName.
// Callers skip such entries rather than truncate them.
bool FillFindData(const std::string& name, const struct stat& info, WIN32_FIND_DATAW& data)
{
    std::u16string wide = ToUtf16(name);
    if (wide.size() >= MAX_PATH)
        return false;
    // Zeroing first also supplies the terminator after the copied name and leaves the size zero
    // for directories.
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = AttributesOf(name, info);
    ToFileTime(info.st_ctim, data.ftCreationTime);
    ToFileTime(info.st_atim, data.ftLastAccessTime);
    ToFileTime(info.st_mtim, data.ftLastWriteTime);
    if (!S_ISDIR(info.st_mode)) {
        const ULONGLONG size = static_cast<ULONGLONG>(info.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    std::copy(wide.begin(), wide.end(), data.cFileName);
    return true;
}

// Loops because write may take fewer bytes than asked, and retries on EINTR. A write that returns
// zero ends the loop as a failure.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies the contents and permissions of one file to a path (created or replaced). Sets the
// last error and returns false on failure, leaving no partial destination behind.
bool CopyContents(const std::string& source, const std::string& destination)
{
    // The source permissions are read from the open descriptor. The destination is created with
    // 0600 and only receives those permissions after every byte is written.
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail(ErrorFromErrno(errno));
    struct stat info;
    if (::fstat(in, &info) != 0) {
        int error = errno;
        ::close(in);
        return Fail(ErrorFromErrno(error));
    }
    int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        int error = errno;
        ::close(in);
        return Fail(ErrorFromErrno(error));
    }
    char buffer[65536];
    int error = 0;
    for (;;) {
        ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            break;
        }
        if (count == 0)
            break;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(count))) {
            // WriteAll may fail without setting errno. EIO then stands in so that the destination
            // is still removed and an error reported.
            error = errno ? errno : EIO;
            break;
        }
    }
    // The mask 07777 keeps permission, setuid, setgid and sticky bits and drops the file-type bits
    // of st_mode.
    if (error == 0 && ::fchmod(out, info.st_mode & 07777) != 0)
        error = errno;
    // An error from close counts only when nothing failed earlier, so the first error is the one
    // reported.
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0) {
        ::unlink(destination.c_str());
        return Fail(ErrorFromErrno(error));
    }
    return true;
}

// The name of an existing file or directory. Sets the last error and returns false otherwise.
bool ResolveExisting(LPCWSTR path, ResolvedPath& resolved)
{
    // A null name gives ERROR_INVALID_PARAMETER. Otherwise the resolver's error is passed on as
    // is, so a missing last component gives ERROR_FILE_NOT_FOUND and a missing directory
    // ERROR_PATH_NOT_FOUND.
    if (!path)
        return Fail(ERROR_INVALID_PARAMETER);
    resolved = ResolvePath(ToUtf8(path));
    if (resolved.error != ERROR_SUCCESS)
        return Fail(resolved.error);
    return true;
}

// The names of a move or copy: an existing source and a destination that exists or can be
// created, neither a root nor the current directory. Sets the last error and returns false
// otherwise.
bool ResolveSourceAndDestination(LPCWSTR source, LPCWSTR destination, ResolvedPath& from, ResolvedPath& to)
{
    if (!source || !destination)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!ResolveExisting(source, from))
        return false;
    to = ResolvePath(ToUtf8(destination));
    // ERROR_FILE_NOT_FOUND for the destination is accepted: it means the parent directory exists
    // and the name can be created there.
    if (to.error != ERROR_SUCCESS && to.error != ERROR_FILE_NOT_FOUND)
        return Fail(to.error);
    // An empty name means a root or the current directory, which can be neither moved nor
    // overwritten.
    if (from.name.empty() || to.name.empty())
        return Fail(ERROR_ACCESS_DENIED);
    return true;
}

struct SystemMessage {
    DWORD number;
    const char* text;
};

// Entries are keyed by Windows error number, and FormatMessageW searches this table by that
// number.
const SystemMessage kMessages[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {23, "Data error (cyclic redundancy check)."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {131, "An attempt was made to move the file pointer before the beginning of the file."},
    {145, "The directory is not empty."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The filename or extension is too long."},
    {267, "The directory name is invalid."},
    {1460, "This operation returned because the timeout period expired."},
};

} // namespace

// Returns false, without setting the last error, for a handle that is not an open file. The record
// is removed under the lock but closed and freed outside it.
bool KernelCloseFileHandle(HANDLE handle)
{
    OpenFileRecord* record = static_cast<OpenFileRecord*>(handle);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_files.erase(record))
            return false;
    }
    ::close(record->fd);
    delete record;
    return true;
}

HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    // The range test relies on the dispositions being consecutive from CREATE_NEW to
    // TRUNCATE_EXISTING.
    if (!path || creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
        return FailHandle(ERROR_INVALID_PARAMETER);
    if (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE))
        return FailHandle(ERROR_INVALID_PARAMETER);
    ResolvedPath resolved = ResolvePath(ToUtf8(path));
    if (resolved.error != ERROR_SUCCESS && resolved.error != ERROR_FILE_NOT_FOUND)
        return FailHandle(resolved.error);
    if (resolved.name.empty())
        return FailHandle(ERROR_ACCESS_DENIED); // a root or the current directory
    const bool exists = resolved.error == ERROR_SUCCESS;
    // OPEN_EXISTING and TRUNCATE_EXISTING need the file. ERROR_FILE_NOT_FOUND here means only the
    // last component is missing, and a missing directory has already failed above.
    if (!exists && (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING))
        return FailHandle(ERROR_FILE_NOT_FOUND);
    if (exists && creationDisposition == CREATE_NEW)
        return FailHandle(ERROR_FILE_EXISTS);

    const bool truncating = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    // The lock is held from the checks through the insertion of the new record. No other open in
    // this process can then slip in between the sharing check and registration.
    std::lock_guard<std::mutex> guard(g_lock);
    if (exists) {
        struct stat info;
        if (::stat(resolved.path.c_str(), &info) != 0)
            return FailHandle(ErrorFromErrno(errno));
        if (S_ISDIR(info.st_mode))
            return FailHandle(ERROR_ACCESS_DENIED);
        // Read-only binds even when the process could write the file. Truncating counts as
        // writing, whatever access was asked for.
        if (IsReadOnly(info) && ((desiredAccess & GENERIC_WRITE) || truncating))
            return FailHandle(ERROR_ACCESS_DENIED);
        if (SharingConflicts(info.st_dev, info.st_ino, desiredAccess, shareMode))
            return FailHandle(ERROR_SHARING_VIOLATION);
    }

    int flags = O_CLOEXEC;
    // Access 0, or read alone, opens read-only.
    if ((desiredAccess & GENERIC_READ) && (desiredAccess & GENERIC_WRITE))
        flags |= O_RDWR;
    else if (desiredAccess & GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (creationDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        break;
    }
    // Applies only when open creates the file. The umask still clears bits from 0444 or 0666.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = ::open(resolved.path.c_str(), flags, mode);
    if (fd < 0)
        return FailHandle(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
        int error = errno;
        ::close(fd);
        return FailHandle(ErrorFromErrno(error));
    }
    // The identity is taken from the open descriptor, so a newly created file is recorded as well
    // as an existing one.
    auto* record = new OpenFileRecord{fd, desiredAccess, shareMode, opened.st_dev, opened.st_ino};
    g_files.insert(record);
    // An existing file opened with CREATE_ALWAYS or OPEN_ALWAYS succeeds with ERROR_ALREADY_EXISTS
    // as the last error. Every other success clears the last error.
    const bool found = exists && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    ::SetLastError(found ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return record;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    OpenFileRecord* record = TransferFile(file, buffer, count, overlapped, GENERIC_READ);
    if (!record)
        return FALSE;
    DWORD total = 0;
    char* out = static_cast<char*>(buffer);
    // Reads until count bytes arrive or end of file. A short total with TRUE means end of file,
    // and a failure still reports the bytes read before it.
    while (total < count) {
        ssize_t got = ::read(record->fd, out + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            if (read)
                *read = total;
            return Fail(ErrorFromErrno(errno));
        }
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (read)
        *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    OpenFileRecord* record = TransferFile(file, buffer, count, overlapped, GENERIC_WRITE);
    if (!record)
        return FALSE;
    DWORD total = 0;
    const char* in = static_cast<const char*>(buffer);
    while (total < count) {
        ssize_t put = ::write(record->fd, in + total, count - total);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that accepts zero bytes of a nonzero remainder is taken as a full disk.
        if (put <= 0) {
            if (written)
                *written = total;
            return Fail(put < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
        }
        total += static_cast<DWORD>(put);
    }
    if (written)
        *written = total;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod)
{
    OpenFileRecord* record = FindFile(file);
    if (!record)
        return Fail(ERROR_INVALID_HANDLE);
    LONGLONG base = 0;
    // The base position is the current offset, the size for FILE_END, or zero for FILE_BEGIN.
    if (moveMethod == FILE_CURRENT) {
        off_t current = ::lseek(record->fd, 0, SEEK_CUR);
        if (current < 0)
            return Fail(ErrorFromErrno(errno));
        base = current;
    } else if (moveMethod == FILE_END) {
        struct stat info;
        if (::fstat(record->fd, &info) != 0)
            return Fail(ErrorFromErrno(errno));
        base = info.st_size;
    } else if (moveMethod != FILE_BEGIN) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // Only a positive distance can overflow. A negative one gives a target that is checked below.
    if (distance.QuadPart > 0 && base > LLONG_MAX - distance.QuadPart)
        return Fail(ERROR_INVALID_PARAMETER);
    const LONGLONG target = base + distance.QuadPart;
    // For example, FILE_END on a 100-byte file with distance -150 gives target -50 and
    // ERROR_NEGATIVE_SEEK. Seeking past the end is allowed.
    if (target < 0)
        return Fail(ERROR_NEGATIVE_SEEK);
    off_t moved = ::lseek(record->fd, static_cast<off_t>(target), SEEK_SET);
    if (moved < 0)
        return Fail(ErrorFromErrno(errno));
    if (newPosition)
        newPosition->QuadPart = moved;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    OpenFileRecord* record = FindFile(file);
    if (!record)
        return Fail(ERROR_INVALID_HANDLE);
    if (!size)
        return Fail(ERROR_INVALID_PARAMETER);
    struct stat info;
    if (::fstat(record->fd, &info) != 0)
        return Fail(ErrorFromErrno(errno));
    size->QuadPart = info.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    OpenFileRecord* record = FindFile(file);
    if (!record)
        return Fail(ERROR_INVALID_HANDLE);
    if (!(record->access & GENERIC_WRITE))
        return Fail(ERROR_ACCESS_DENIED);
    // The file is cut, or extended with zeros, to the current offset, and the offset itself does
    // not move.
    off_t position = ::lseek(record->fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(record->fd, position) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    if (!path) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    ResolvedPath resolved = ResolvePath(ToUtf8(path));
    struct stat info;
    // A resolution failure keeps its own error, and a stat failure on a resolved path is mapped
    // from errno.
    if (resolved.error == ERROR_SUCCESS && ::stat(resolved.path.c_str(), &info) != 0)
        resolved.error = ErrorFromErrno(errno);
    if (resolved.error != ERROR_SUCCESS) {
        ::SetLastError(resolved.error);
        return INVALID_FILE_ATTRIBUTES;
    }
    // The on-disk spelling decides the hidden attribute, not the caller's spelling.
    return AttributesOf(DiskName(resolved), info);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    ResolvedPath resolved;
    if (!ResolveExisting(path, resolved))
        return FALSE;
    struct stat info;
    if (::stat(resolved.path.c_str(), &info) != 0)
        return Fail(ErrorFromErrno(errno));
    // Directories carry no read-only bit here, so the request succeeds without changing anything.
    if (S_ISDIR(info.st_mode))
        return TRUE;
    mode_t mode = info.st_mode & 07777;
    // Setting read-only clears every write bit, and clearing it restores only the owner's. For
    // example, 0664 becomes 0444, then 0644.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (::chmod(resolved.path.c_str(), mode) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data)
        return FailHandle(ERROR_INVALID_PARAMETER);
    const std::string text = ToUtf8(pattern);
    // The pattern splits at its last separator of either kind. For example, "docs\*.txt" gives
    // directory "docs\" and name pattern "*.txt", and "*.txt" alone searches the current
    // directory.
    const std::size_t cut = text.find_last_of("/\\");
    const std::string directoryText = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    const std::string namePattern = cut == std::string::npos ? text : text.substr(cut + 1);
    // The whole text may hold wildcards, but the directory part may not, so wildcards are allowed
    // only in the last component.
    if (KernelFiles::HasInvalidNameCharacters(text, true) ||
        KernelFiles::HasInvalidNameCharacters(directoryText, false))
        return FailHandle(ERROR_INVALID_NAME);
    // A pattern ending in a separator names no entries.
    if (namePattern.empty())
        return FailHandle(ERROR_FILE_NOT_FOUND);

    std::string directory = ".";
    if (!directoryText.empty()) {
        ResolvedPath resolved = ResolvePath(directoryText);
        // Here the missing component is the directory itself, so it is reported as a missing path
        // rather than a missing file.
        if (resolved.error == ERROR_FILE_NOT_FOUND)
            return FailHandle(ERROR_PATH_NOT_FOUND);
        if (resolved.error != ERROR_SUCCESS)
            return FailHandle(resolved.error);
        directory = resolved.path;
    }
    struct stat info;
    // Catches a directory part that resolves to a file.
    if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return FailHandle(ERROR_PATH_NOT_FOUND);

    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return FailHandle(ErrorFromErrno(errno));
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        // The system's own "." and ".." are dropped and put back at the front after sorting. Every
        // listing then starts with them in that order, and the rest follow sorted by byte value.
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), {".", ".."});

    // Avoids a doubled slash when the directory is the root.
    const std::string prefix = directory == "/" ? "/" : directory + "/";
    auto* search = new SearchRecord;
    for (const std::string& name : names) {
        if (!KernelFiles::MatchesPattern(name, namePattern))
            continue;
        struct stat entryInfo;
        WIN32_FIND_DATAW entryData;
        // An entry that disappears before stat, or whose name is too long, is skipped rather than
        // failing the search.
        if (StatEntry(prefix + name, entryInfo) && FillFindData(name, entryInfo, entryData))
            search->entries.push_back(entryData);
    }
    // No match gives ERROR_FILE_NOT_FOUND and no handle.
    if (search->entries.empty()) {
        delete search;
        return FailHandle(ERROR_FILE_NOT_FOUND);
    }
    *data = search->entries[0];
    search->next = 1;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_searches.insert(search);
    }
    ::SetLastError(ERROR_SUCCESS);
    return search;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    // The lock covers the whole step, so the membership test and the advance of next cannot
    // interleave with FindClose.
    std::lock_guard<std::mutex> guard(g_lock);
    auto* search = static_cast<SearchRecord*>(handle);
    if (!g_searches.count(search))
        return Fail(ERROR_INVALID_HANDLE);
    if (!data)
        return Fail(ERROR_INVALID_PARAMETER);
    if (search->next >= search->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    *data = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    auto* search = static_cast<SearchRecord*>(handle);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_searches.erase(search))
            return Fail(ERROR_INVALID_HANDLE);
    }
    delete search;
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path)
        return Fail(ERROR_INVALID_PARAMETER);
    ResolvedPath resolved = ResolvePath(ToUtf8(path));
    // Any existing entry, file or directory, gives ERROR_ALREADY_EXISTS. ERROR_FILE_NOT_FOUND is
    // the only other error that proceeds, because it means the parent exists.
    if (resolved.error == ERROR_SUCCESS)
        return Fail(ERROR_ALREADY_EXISTS);
    if (resolved.error != ERROR_FILE_NOT_FOUND)
        return Fail(resolved.error);
    // The umask limits 0777.
    if (::mkdir(resolved.path.c_str(), 0777) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    ResolvedPath resolved;
    if (!ResolveExisting(path, resolved))
        return FALSE;
    if (resolved.name.empty())
        return Fail(ERROR_SHARING_VIOLATION); // the current directory or a root is in use
    struct stat info;
    // lstat, so a symbolic link to a directory counts as a non-directory and gives
    // ERROR_DIRECTORY.
    if (::lstat(resolved.path.c_str(), &info) != 0)
        return Fail(ErrorFromErrno(errno));
    if (!S_ISDIR(info.st_mode))
        return Fail(ERROR_DIRECTORY);
    if (::rmdir(resolved.path.c_str()) != 0)
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    ResolvedPath resolved;
    if (!ResolveExisting(path, resolved))
        return FALSE;
    if (resolved.name.empty())
        return Fail(ERROR_ACCESS_DENIED);
    // Held through the unlink so that no handle without FILE_SHARE_DELETE can open between the
    // check and the removal.
    std::lock_guard<std::mutex> guard(g_lock);
    struct stat info;
    // lstat, so a symbolic link is removed itself, and the read-only rule applies only to regular
    // files.
    if (::lstat(resolved.path.c_str(), &info) != 0)
        return Fail(ErrorFromErrno(errno));
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && IsReadOnly(info)))
        return Fail(ERROR_ACCESS_DENIED);
    if (OpenWithoutShareDelete(info.st_dev, info.st_ino))
        return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(resolved.path.c_str()) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL MoveFileW(LPCWSTR source, LPCWSTR destination)
{
    ResolvedPath from;
    ResolvedPath to;
    if (!ResolveSourceAndDestination(source, destination, from, to))
        return FALSE;

    std::lock_guard<std::mutex> guard(g_lock);
    struct stat fromInfo;
    if (::lstat(from.path.c_str(), &fromInfo) != 0)
        return Fail(ErrorFromErrno(errno));
    std::string target = to.path;
    if (to.error == ERROR_SUCCESS) {
        struct stat toInfo;
        // An existing destination is refused unless it is the source itself, reached under a
        // spelling that differs in case.
        const bool same = ::lstat(to.path.c_str(), &toInfo) == 0 && toInfo.st_dev == fromInfo.st_dev &&
                          toInfo.st_ino == fromInfo.st_ino;
        if (!same)
            return Fail(ERROR_ALREADY_EXISTS);
        // The same entry under another case: the new spelling is what the caller asked for.
        target = to.directory + to.name;
    }
    if (OpenWithoutShareDelete(fromInfo.st_dev, fromInfo.st_ino))
        return Fail(ERROR_SHARING_VIOLATION);
    // Nothing to do when the name on disk is already the one asked for.
    if (target == from.path)
        return TRUE;
    if (to.error != ERROR_SUCCESS) {
        // The destination must not appear between the check and the rename.
        if (::renameat2(AT_FDCWD, from.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return TRUE;
        // These three errors leave the plain rename below to try. EXDEV fails there too and leads
        // to the copy.
        if (errno != EINVAL && errno != ENOSYS && errno != EXDEV)
            return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
    }
    if (::rename(from.path.c_str(), target.c_str()) == 0)
        return TRUE;
    if (errno != EXDEV)
        return Fail(ErrorFromErrno(errno));
    // Directories are not copied across file systems. Only files fall back to copying the contents
    // and then unlinking the source.
    if (S_ISDIR(fromInfo.st_mode))
        return Fail(ERROR_NOT_SAME_DEVICE);
    if (!CopyContents(from.path, target))
        return FALSE;
    if (::unlink(from.path.c_str()) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL CopyFileW(LPCWSTR source, LPCWSTR destination, BOOL failIfExists)
{
    ResolvedPath from;
    ResolvedPath to;
    if (!ResolveSourceAndDestination(source, destination, from, to))
        return FALSE;

    std::lock_guard<std::mutex> guard(g_lock);
    struct stat fromInfo;
    // stat follows links, so the copy reads the file a link points to.
    if (::stat(from.path.c_str(), &fromInfo) != 0)
        return Fail(ErrorFromErrno(errno));
    if (S_ISDIR(fromInfo.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    // The copy reads the source and lets others only read it, so any handle writing the source, or
    // not sharing reads, blocks the copy.
    if (SharingConflicts(fromInfo.st_dev, fromInfo.st_ino, GENERIC_READ, FILE_SHARE_READ))
        return Fail(ERROR_SHARING_VIOLATION);
    if (to.error == ERROR_SUCCESS) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        struct stat toInfo;
        if (::stat(to.path.c_str(), &toInfo) != 0)
            return Fail(ErrorFromErrno(errno));
        if (S_ISDIR(toInfo.st_mode) || IsReadOnly(toInfo))
            return Fail(ERROR_ACCESS_DENIED);
        // Copying a file onto itself is refused. So is overwriting a destination that any handle
        // reads or writes, or that a handle holds without sharing writes.
        if ((toInfo.st_dev == fromInfo.st_dev && toInfo.st_ino == fromInfo.st_ino) ||
            SharingConflicts(toInfo.st_dev, toInfo.st_ino, GENERIC_WRITE, 0))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    return CopyContents(from.path, to.path) ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    char path[PATH_MAX];
    if (!::getcwd(path, sizeof path)) {
        ::SetLastError(ErrorFromErrno(errno));
        return 0;
    }
    std::u16string wide = ToUtf16(path);
    // Too small or null: returns the needed size including the terminator. For example, "/home"
    // with size 5 returns 6, and with size 6 it is copied and 5 is returned.
    if (!buffer || wide.size() + 1 > size)
        return static_cast<DWORD>(wide.size() + 1);
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR path)
{
    ResolvedPath resolved;
    if (!ResolveExisting(path, resolved))
        return FALSE;
    struct stat info;
    if (::stat(resolved.path.c_str(), &info) != 0)
        return Fail(ErrorFromErrno(errno));
    if (!S_ISDIR(info.st_mode))
        return Fail(ERROR_DIRECTORY);
    if (::chdir(resolved.path.c_str()) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*)
{
    // Only system messages into a caller's buffer are supported, and other sources are refused.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const SystemMessage* found = nullptr;
    // The search runs to the end, so if a number appeared twice, its last entry would win.
    for (const SystemMessage& message : kMessages) {
        if (message.number == messageId)
            found = &message;
    }
    if (!found) {
        ::SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::u16string text = ToUtf16(found->text);
    // Any maximum-width flag ends the text with a space instead of a line break.
    text += (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) ? u" " : u"\r\n";
    // The terminator must fit too. For example, number 5 gives 17 characters plus "\r\n", which
    // needs size 20, and 19 is returned.
    if (text.size() + 1 > size) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}
