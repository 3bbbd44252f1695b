/*
 * Implements the engine file system over the wide-character Windows API, converting every UTF-8
 * path through Wide first. Each open file is a FileHandle that records its mode, a tracked
 * position and a tracked size, and sits in the handle table from OpenFile until CloseFile. Seek,
 * read, write, end-of-file and close take the lock and then check the handle against the table.
 * Every failure records the raw system code next to the engine code it maps to, so
 * GetSystemErrorText can describe the latest one.
 */
#include "Win32FileSystem.h"

#include "Diagnostics.h"
#include "Strings.h"
#include "TextEncoding.h"

#include <algorithm>

namespace Vell {

// The engine-wide accessor returns the shared singleton.
FileSystem* FileSystem::Instance()
{
    return Singleton::Instance();
}

namespace Win32 {

namespace {

// Source name passed to Panic and AssertFailed.
const char* const kModule = "Platforms/Win32/Win32FileSystem";

// Both directory queries are limited to this many UTF-16 units, terminator included.
constexpr DWORD kPathBufferSize = 1024;

// Extending seeks write zeros from here, at most this many bytes per call.
constexpr DWORD kZeroChunk = 32768;
// Never written; extending seeks copy from it.
const char kZeros[kZeroChunk] = {};

// A path that is not well-formed UTF-8 or holds a NUL (which would cut it short) becomes a
// name that no file can have, and the system refuses it as an invalid name: every path the
// system opens is then exactly the text the caller checked. ('|' is no wildcard either.)
std::u16string Wide(const std::string& path)
{
    // "a\0b" or a stray UTF-8 continuation byte gives "|", which the system rejects as an invalid
    // name, reported as NotFound.
    if (path.find('\0') != std::string::npos || !IsValidUtf8(path))
        return u"|";
    return Utf8ToWide(path);
}

} // namespace

FileSystem::~FileSystem()
{
    // Any file still open is closed here, and a warning gives the count.
    const int count = CloseAllFiles();
    if (count > 0)
        LogWarning(Sprintf("%d file(s) were closed automatically at program termination (OS FS)\n", count));
}

// ERROR_INVALID_NAME maps to NotFound, so a path rejected by Wide reads as a missing file.
int FileSystem::MapSystemError(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return FileError::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return FileError::NotFound;
    case ERROR_ACCESS_DENIED:
        return FileError::AccessDenied;
    case ERROR_CRC:
        return FileError::DataError;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileError::SharingViolation;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return FileError::AlreadyExists;
    case ERROR_DIR_NOT_EMPTY:
        return FileError::DirectoryNotEmpty;
    default:
        return FileError::UnknownSystemError;
    }
}

void FileSystem::RecordError(DWORD error)
{
    // Both codes are kept: the raw one for GetSystemErrorText, the mapped one for callers.
    m_systemError.Set(static_cast<int>(error));
    Vell::FileSystem::SetLastError(MapSystemError(error));
}

void FileSystem::SetLastError(int code)
{
    Vell::FileSystem::SetLastError(code);
    // An engine-side error clears the system code, so an older system message is not shown for it.
    m_systemError.Set(0);
}

int FileSystem::GetMediaStatus(int)
{
    // Every medium reports no error.
    return FileError::None;
}

bool FileSystem::FileExists(const std::string& path, int kind)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    // A missing or unreadable path counts as absent for every kind.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Any kind other than File or Directory accepts both.
    if (kind == FileKind::File)
        return !directory;
    if (kind == FileKind::Directory)
        return directory;
    return true;
}

std::int64_t FileSystem::GetFileSize(FileHandle* handle)
{
    if (!GetHandleTable().Contains(handle))
        AssertFailed(kModule, 206, "Vell::Win32::FileSystem.GetFileSize(): invalid file handle");
    // The tracked size, not a fresh query: it includes writes made through this handle.
    return handle->size;
}

std::int64_t FileSystem::GetFileSize(const std::string& path)
{
    // No access asked and everything shared: the size can be read whoever has the file open.
    HANDLE file = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // -1 for a missing file, with the error recorded.
    if (file == INVALID_HANDLE_VALUE) {
        RecordError(::GetLastError());
        return -1;
    }
    LARGE_INTEGER size{};
    const BOOL ok = ::GetFileSizeEx(file, &size);
    if (!ok)
        RecordError(::GetLastError());
    ::CloseHandle(file);
    // -1 also when the size query fails; the handle is closed either way.
    return ok ? size.QuadPart : -1;
}

FileHandle* FileSystem::OpenFile(const std::string& path, int mode)
{
    // Implied flags: Truncate or CreatePath add Create, Read and Write; Create alone adds Read and
    // Write; a mode with neither Read nor Write reads. A mode of just Truncate becomes Create |
    // Read | Write | Truncate.
    if (mode & (OpenMode::Truncate | OpenMode::CreatePath))
        mode |= OpenMode::Create | OpenMode::Read | OpenMode::Write;
    else if (mode & OpenMode::Create)
        mode |= OpenMode::Read | OpenMode::Write;
    else if (!(mode & (OpenMode::Read | OpenMode::Write)))
        mode |= OpenMode::Read;
    // Read-only opens share reading, so several readers can hold one file.
    if ((mode & (OpenMode::Read | OpenMode::Write)) == OpenMode::Read)
        mode |= OpenMode::ShareRead;

    const DWORD access = ((mode & OpenMode::Read) ? GENERIC_READ : 0) | ((mode & OpenMode::Write) ? GENERIC_WRITE : 0);
    const DWORD share =
        ((mode & OpenMode::ShareRead) ? FILE_SHARE_READ : 0) | ((mode & OpenMode::ShareWrite) ? FILE_SHARE_WRITE : 0);
    // Create with Truncate replaces any file (CREATE_ALWAYS); Create without it fails on an
    // existing file (CREATE_NEW, reported as AlreadyExists). CreatePath does not add Truncate, so
    // it also uses CREATE_NEW.
    DWORD disposition = OPEN_EXISTING;
    if (mode & OpenMode::Create)
        disposition = (mode & OpenMode::Truncate) ? CREATE_ALWAYS : CREATE_NEW;

    if (mode & OpenMode::CreatePath) {
        // A file in the current directory has no directory to create.
        const std::string directory = GetDirectory(path);
        // The directory is created, recursively, only when nothing of that name exists.
        if (!directory.empty() && !FileExists(directory, FileKind::Any) && !CreateDirectory(directory, true))
            return nullptr;
    }

    HANDLE file = ::CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        RecordError(::GetLastError());
        return nullptr;
    }
    std::int64_t size = 0;
    // A created file starts at size 0, so only an existing file's size is asked for.
    if (!(mode & OpenMode::Create)) {
        LARGE_INTEGER systemSize{};
        if (!::GetFileSizeEx(file, &systemSize)) {
            RecordError(::GetLastError());
            ::CloseHandle(file);
            return nullptr;
        }
        size = systemSize.QuadPart;
    }
    // Owned through the handle table until CloseFile deletes it.
    auto* handle = new FileHandle;
    handle->size = size;
    handle->position = 0;
    handle->mode = mode;
    handle->systemHandle = file;
    GetHandleTable().Add(handle);
    return handle;
}

void FileSystem::CloseFile(FileHandle* handle)
{
    // Null is a no-op; any other handle not in the table is a panic.
    if (!handle)
        return;
    ScopedLock lock(GetLock());
    if (!GetHandleTable().Remove(handle))
        Panic(kModule, 298, "Vell::Win32::FileSystem.CloseFile(): file handle is wrong or file is not opened");
    ::CloseHandle(handle->systemHandle);
    delete handle;
}

std::int64_t FileSystem::SeekFile(FileHandle* handle, std::int64_t offset, int origin)
{
    ScopedLock lock(GetLock());
    if (!GetHandleTable().Contains(handle))
        Panic(kModule, 323, "Vell::Win32::FileSystem.SeekFile(): file handle is wrong or file is not opened");

    std::int64_t target;
    // Origin 1 counts from the tracked position, 2 from the tracked size, anything else from the
    // start; a zero move from the position returns it without a system call.
    if (origin == 1) {
        if (offset == 0)
            return handle->position;
        target = handle->position + offset;
    } else if (origin == 2) {
        target = handle->size + offset;
    } else {
        target = offset;
    }

    // Within the file, negative targets clamp to 0: size 100, origin 2, offset -150 gives -50,
    // then 0.
    if (target <= handle->size) {
        if (target < 0)
            target = 0;
        LARGE_INTEGER distance{};
        LARGE_INTEGER reached{};
        distance.QuadPart = target;
        // The reached position must equal the target, or the seek fails with -1.
        if (!::SetFilePointerEx(handle->systemHandle, distance, &reached, FILE_BEGIN) || reached.QuadPart != target) {
            RecordError(::GetLastError());
            return -1;
        }
        handle->position = target;
        return target;
    }

    // Extending: from the end, zeros up to the target.
    LARGE_INTEGER none{};
    LARGE_INTEGER end{};
    if (!::SetFilePointerEx(handle->systemHandle, none, &end, FILE_END)) {
        RecordError(::GetLastError());
        return -1;
    }
    // Position and size are resynced from the system's end of file before writing.
    handle->position = handle->size = end.QuadPart;
    while (handle->position < target) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::int64_t>(target - handle->position, kZeroChunk));
        DWORD written = 0;
        const BOOL ok = ::WriteFile(handle->systemHandle, kZeros, chunk, &written, nullptr);
        // Bytes written are counted before the failure check, so the tracked size matches what
        // reached the disk.
        handle->size += written;
        handle->position += written;
        if (!ok || written == 0) {
            // A write that succeeds with no bytes counts as a full disk, which also ends the loop.
            RecordError(ok ? ERROR_DISK_FULL : ::GetLastError());
            return -1;
        }
    }
    return handle->position;
}

bool FileSystem::SetEndOfFile(FileHandle* handle)
{
    ScopedLock lock(GetLock());
    if (!GetHandleTable().Contains(handle))
        Panic(kModule, 389, "Vell::Win32::FileSystem.SetEndOfFile(): file handle is wrong or file is not opened");
    if (!::SetEndOfFile(handle->systemHandle)) {
        RecordError(::GetLastError());
        return false;
    }
    // Truncates at the tracked position, which becomes the size.
    handle->size = handle->position;
    return true;
}

int FileSystem::ReadFile(FileHandle* handle, void* buffer, int count)
{
    // Checked before the lock and the handle check; a count of 0 is allowed.
    if (!buffer || count < 0) {
        SetLastError(FileError::WrongParameters);
        return -1;
    }
    ScopedLock lock(GetLock());
    if (!GetHandleTable().Contains(handle))
        Panic(kModule, 417, "Vell::Win32::FileSystem.ReadFile(): file handle is wrong or file is not opened");
    DWORD read = 0;
    const BOOL ok = ::ReadFile(handle->systemHandle, buffer, static_cast<DWORD>(count), &read, nullptr);
    // The position moves by the bytes actually read, even when the read fails.
    handle->position += read;
    if (!ok) {
        RecordError(::GetLastError());
        return -1;
    }
    // Fewer than count near the end of file, and 0 at the end.
    return static_cast<int>(read);
}

int FileSystem::WriteFile(FileHandle* handle, const void* buffer, int count)
{
    if (!buffer || count < 0) {
        SetLastError(FileError::WrongParameters);
        return -1;
    }
    ScopedLock lock(GetLock());
    if (!GetHandleTable().Contains(handle))
        Panic(kModule, 446, "Vell::Win32::FileSystem.WriteFile(): file handle is wrong or file is not opened");
    DWORD written = 0;
    const BOOL ok = ::WriteFile(handle->systemHandle, buffer, static_cast<DWORD>(count), &written, nullptr);
    handle->position += written;
    // Writing past the tracked end grows the size: size 10, position 8, 5 bytes written gives 13.
    if (handle->position > handle->size)
        handle->size = handle->position;
    if (!ok) {
        RecordError(::GetLastError());
        return -1;
    }
    return static_cast<int>(written);
}

bool FileSystem::CopyFile(const std::string& source, const std::string& destination, bool failIfExists)
{
    // With failIfExists, an existing destination makes the copy fail.
    if (::CopyFileW(Wide(source).c_str(), Wide(destination).c_str(), failIfExists ? TRUE : FALSE))
        return true;
    RecordError(::GetLastError());
    return false;
}

bool FileSystem::MoveFile(const std::string& source, const std::string& destination)
{
    if (::MoveFileW(Wide(source).c_str(), Wide(destination).c_str()))
        return true;
    RecordError(::GetLastError());
    return false;
}

bool FileSystem::CreateDirectory(const std::string& path, bool recursive)
{
    if (::CreateDirectoryW(Wide(path).c_str(), nullptr))
        return true;
    const DWORD error = ::GetLastError();
    // An existing directory counts as created.
    if (error == ERROR_ALREADY_EXISTS)
        return true;
    RecordError(error);
    // Only a missing parent is retried: for "a/b/c" with no "a", it creates "a", then "a/b", then
    // "a/b/c".
    if (!recursive || error != ERROR_PATH_NOT_FOUND)
        return false;
    const std::string parent = GetDirectory(path);
    // The length check stops the recursion when GetDirectory no longer shortens the path.
    if (!parent.empty() && parent.size() < path.size() && !CreateDirectory(parent, true))
        return false;
    return CreateDirectory(path, false);
}

bool FileSystem::DeleteDirectory(const std::string& path, bool recursive)
{
    const std::u16string widePath = Wide(path);
    if (::RemoveDirectoryW(widePath.c_str()))
        return true;
    RecordError(::GetLastError());
    // Without recursion, a directory with contents fails here; with it, the contents go first.
    if (!recursive)
        return false;

    WIN32_FIND_DATAW entry;
    // "*.*" matches every entry, with or without an extension.
    HANDLE search = ::FindFirstFileW(Wide(NormalizePath(path + "/*.*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        RecordError(::GetLastError());
        return false;
    }
    do {
        const std::string name = WideToUtf8(entry.cFileName);
        if (name == "." || name == "..")
            continue;
        const std::string full = NormalizePath(path + "/" + name);
        bool deleted;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            deleted = DeleteDirectory(full, true);
        } else {
            // Read-only and system files are reset to plain archive files so DeleteFile can remove
            // them.
            if (entry.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM))
                ::SetFileAttributesW(Wide(full).c_str(), FILE_ATTRIBUTE_ARCHIVE);
            deleted = DeleteFile(full);
        }
        // The first entry that cannot be deleted stops the walk; entries already gone stay gone.
        if (!deleted) {
            ::FindClose(search);
            return false;
        }
    } while (::FindNextFileW(search, &entry));
    // FindNextFileW ends the walk by failing with ERROR_NO_MORE_FILES; any other code is a real
    // error.
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_SUCCESS && error != ERROR_NO_MORE_FILES) {
        RecordError(error);
        return false;
    }
    // The directory is empty now, so this second remove can succeed.
    if (::RemoveDirectoryW(widePath.c_str()))
        return true;
    RecordError(::GetLastError());
    return false;
}

bool FileSystem::DeleteFile(const std::string& path)
{
    if (::DeleteFileW(Wide(path).c_str()))
        return true;
    RecordError(::GetLastError());
    return false;
}

std::string FileSystem::QueryCurrentDirectory(int line, const char* message)
{
    WCHAR buffer[kPathBufferSize];
    const DWORD length = ::GetCurrentDirectoryW(kPathBufferSize, buffer);
    // When the buffer is too small, GetCurrentDirectoryW returns the size needed, which is at
    // least the buffer size, so that is a panic; 0 is a failure and gives an empty string.
    if (length >= kPathBufferSize)
        Panic(kModule, line, message);
    if (length == 0)
        return std::string();
    return WideToUtf8(std::u16string(buffer, length));
}

std::string FileSystem::GetCurrentDirectory()
{
    // The trailing "/" marks the result as a directory before NormalizePath.
    return NormalizePath(
        QueryCurrentDirectory(590, "Vell::Win32::FileSystem.GetCurrentDirectory(): size of buffer is insufficient") + "/");
}

bool FileSystem::SetCurrentDirectory(const std::string& path)
{
    if (::SetCurrentDirectoryW(Wide(path).c_str()))
        return true;
    RecordError(::GetLastError());
    return false;
}

std::string FileSystem::GetBinaryDirectory()
{
    WCHAR buffer[kPathBufferSize];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, kPathBufferSize);
    // A name longer than the buffer is cut to the buffer size, so a length equal to it is a panic.
    if (length >= kPathBufferSize)
        Panic(kModule, 566, "Vell::Win32::FileSystem.GetBinaryDirectory(): size of buffer is insufficient");
    return GetDirectory(WideToUtf8(std::u16string(buffer, length)));
}

std::string FileSystem::GetSystemErrorText()
{
    const int error = GetSystemError();
    // Code 0 means no system error, and gives empty text.
    if (error == 0)
        return std::string();
    WCHAR buffer[512] = {};
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr,
        static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 512, nullptr);
    std::string message = WideToUtf8(std::u16string(buffer, length));
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    // Not Sprintf: this may run on any thread.
    char text[600];
    // Produces "OS[<code>]: <message>" in a fixed buffer.
    FormatBuffer(sizeof text, text, "OS[%d]: %s", error, message.c_str());
    return text;
}

bool FileSystem::FindFilesIn(std::vector<std::string>& list, const std::string& directory, const std::string& prefix,
                             int flags, bool recursive)
{
    // Results are paths relative to directory; prefix is the subdirectory reached so far.
    const std::string pattern = NormalizePath(directory + "/" + prefix + "/*.*");
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileW(Wide(pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        RecordError(::GetLastError());
        return false;
    }
    do {
        // Hidden entries are skipped with their whole subtree.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
            continue;
        const std::string name = WideToUtf8(entry.cFileName);
        if (name == "." || name == "..")
            continue;
        // In "data", the folder "maps" lists as "maps" and a file in it as "maps/a.map".
        const std::string relative = prefix.empty() ? name : prefix + "/" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (flags & FindFlags::Directories)
                list.push_back(relative);
            // The nested call's result is not used, so only an error in the directory being listed
            // here makes the call return false.
            if (recursive)
                FindFilesIn(list, directory, relative, flags, true);
        } else if (flags & FindFlags::Files) {
            list.push_back(relative);
        }
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_SUCCESS && error != ERROR_NO_MORE_FILES) {
        RecordError(error);
        return false;
    }
    return true;
}

std::string FileSystem::GetFullPath(const std::string& path)
{
    // Three cases: rooted (first character a slash or backslash), starting with a drive prefix, or
    // relative.
    const std::size_t separator = path.find_first_of("\\/");
    if (separator == 0) {
        // Rooted: on a system with drives, the current directory's drive goes in front.
        const std::string current =
            QueryCurrentDirectory(627, "Vell::Win32::FileSystem.GetFullPath(): size of buffer is insufficient");
        // With the current directory "C:\game", "/data" becomes "C:" + "/data" before normalising.
        if (current.size() >= 2 && current[1] == ':')
            return NormalizePath(current.substr(0, 2) + path);
        return NormalizePath(path);
    }
    // A path whose first separator sits right after what GetDrivePrefixLength counts as its drive
    // prefix is already full.
    if (separator != std::string::npos && separator == GetDrivePrefixLength(path) && separator > 0)
        return NormalizePath(path);
    const std::string current =
        QueryCurrentDirectory(627, "Vell::Win32::FileSystem.GetFullPath(): size of buffer is insufficient");
    // Anything else is relative and is joined to the current directory.
    return NormalizePath(current + "/" + path);
}

} // namespace Win32

} // namespace Vell
