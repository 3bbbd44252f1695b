/*
 * Holds the parts of the file system interface that do not depend on the platform: the calling
 * thread's last error code and its text table, listing a directory after checking that it exists,
 * handle checks against the open-file table, the media error callback and closing every open file.
 * The platform's subclass supplies the file operations themselves; these methods combine them with
 * the state kept in the base class.
 */
#include "FileSystem.h"

#include "Diagnostics.h"

namespace Vell {

namespace {

const char* const kModule = "Common/FileSystem";

// The texts of the codes 0 to -24; null where a code does not exist (-11 to -16).
const char* const kErrorTexts[] = {
    "No errors",
    "One or more parameters are wrong",
    "Operation was canceled",
    "Path is too long",
    "Media was removed",
    "Wrong media was inserted",
    "Function (operation) not supported",
    "Bundle not loaded",
    "Bundle is corrupted",
    "Bundle is still in use (some files are opened)",
    "File in bundle is duplicated and is in use now",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "File or directory not found",
    "File or directory already exists",
    "Can not rename/move file or directory",
    "Directory is not empty",
    "Sharing violation error",
    "Access denied",
    "Data (CRC) error",
    "Unknown system error",
};

} // namespace

int FileSystem::GetLastError()
{
    return m_lastError.Get();
}

const char* FileSystem::GetErrorText()
{
    const int code = GetLastError();
    // Codes are zero or negative, so negating one gives its index: NotFound (-17) gives index 17,
    // "File or directory not found". A positive code, a code from -11 to -16 or one below -24
    // reaches the fatal assertion instead.
    const int index = -code;
    if (index < 0 || index >= static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]) || !kErrorTexts[index])
        AssertFailed(kModule, 126);
    return kErrorTexts[index];
}

void FileSystem::SetLastError(int code)
{
    m_lastError.Set(code);
}

std::string FileSystem::GetSystemErrorText()
{
    // The base version knows no system error, so it always reports none.
    return std::string();
}

bool FileSystem::FindFiles(std::vector<std::string>& list, const std::string& directory, int flags, bool recursive)
{
    // The list is emptied first, so a missing directory leaves it empty as well as returning
    // false.
    list.clear();
    if (!FileExists(directory, FileKind::Directory)) {
        SetLastError(FileError::NotFound);
        return false;
    }
    return FindFilesIn(list, directory, std::string(), flags, recursive);
}

bool FileSystem::IsFileAtEof(FileHandle* handle)
{
    if (!m_handles.Contains(handle))
        AssertFailed(kModule, 203, "Vell::FileSystem.IsFileAtEof(): invalid file handle");
    // Answered from the handle's own position and recorded size, without asking the system.
    return handle->position >= handle->size;
}

void FileSystem::SetMediaErrorCallback(MediaErrorCallback callback, void* userValue)
{
    m_mediaErrorCallback = callback;
    m_mediaErrorUserValue = userValue;
}

int FileSystem::CloseAllFiles()
{
    ScopedLock lock(m_lock);
    int count = 0;
    // The loop ends only when the table is empty, so it relies on CloseFile taking each handle out
    // of the table; the lock is held across every close.
    while (FileHandle* handle = m_handles.First()) {
        CloseFile(handle);
        ++count;
    }
    return count;
}

FileSystem::~FileSystem() = default;

} // namespace Vell
