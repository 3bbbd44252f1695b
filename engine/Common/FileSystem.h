// Vell::FileSystem: the engine's interface to the platform's files and directories.
//
// An engine singleton, created first of all services by the program entry and destroyed last;
// Vell::Win32::FileSystem implements it. Engine code normally goes through the bundle system,
// whose plain bundles forward here; the editor's level saving and the bundle import call it
// directly.
//
// Failures are reported by the result and the calling thread's last error (FileError codes);
// nothing is thrown or retried. Misusing a handle that is not open is fatal.
//
// Locks: one critical section serialises seeking, setting the end, reading, writing and closing;
// the open-file table has its own lock, always taken after the critical section. Path operations
// take neither.
#pragma once

#include "FileHandleTable.h"
#include "PathUtils.h"
#include "SubSystemSingleton.h"
#include "ThreadVar.h"
#include "Win32CriticalSection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vell {

// Bits of the mode given to OpenFile (and, unchanged, to the bundle system and file streams).
namespace OpenMode {
inline constexpr int Read = 0x01;
inline constexpr int Write = 0x02;
inline constexpr int ShareRead = 0x04;
inline constexpr int ShareWrite = 0x08;
// Create a new file; fails when it exists unless Truncate is set too.
inline constexpr int Create = 0x10;
// Create or replace the file.
inline constexpr int Truncate = 0x20;
// Create the missing directories of the path first.
inline constexpr int CreatePath = 0x40;
} // namespace OpenMode

// The last error codes; 0 is no error. -11 to -16 do not exist.
namespace FileError {
inline constexpr int None = 0;
inline constexpr int WrongParameters = -1;
inline constexpr int Canceled = -2;
inline constexpr int PathTooLong = -3;
inline constexpr int MediaRemoved = -4;
inline constexpr int WrongMedia = -5;
inline constexpr int NotSupported = -6;
inline constexpr int BundleNotLoaded = -7;
inline constexpr int BundleCorrupted = -8;
inline constexpr int BundleInUse = -9;
inline constexpr int DuplicatedInBundle = -10;
inline constexpr int NotFound = -17;
inline constexpr int AlreadyExists = -18;
inline constexpr int CannotMove = -19;
inline constexpr int DirectoryNotEmpty = -20;
inline constexpr int SharingViolation = -21;
inline constexpr int AccessDenied = -22;
inline constexpr int DataError = -23;
inline constexpr int UnknownSystemError = -24;
} // namespace FileError

// The kind argument of FileExists; any other value asks for either.
namespace FileKind {
inline constexpr int File = 1;
inline constexpr int Directory = 2;
inline constexpr int Any = 3;
} // namespace FileKind

// The flags argument of FindFiles.
namespace FindFlags {
inline constexpr int Files = 1;
inline constexpr int Directories = 2;
} // namespace FindFlags

// Called by a platform with removable media when the medium fails; returns whether it handled it.
using MediaErrorCallback = bool (*)(void* userValue);

namespace Win32 {
class FileSystem;
}

class FileSystem {
public:
    using Singleton = SubSystemSingleton<FileSystem, Win32::FileSystem>;

    // The singleton, created on first use.
    static FileSystem* Instance();

    // The calling thread's last error code.
    virtual int GetLastError();
    // The text of the calling thread's last error code. A code outside the table is fatal.
    virtual const char* GetErrorText();
    // The state of the removable medium as an error code; 0 when ready.
    virtual int GetMediaStatus(int medium) = 0;
    // kind 1: a file, 2: a directory, other: either. Leaves the last error alone.
    virtual bool FileExists(const std::string& path, int kind) = 0;
    // Clears the list, then lists the directory (FindFilesIn with an empty prefix). A missing
    // directory: last error NotFound and false.
    virtual bool FindFiles(std::vector<std::string>& list, const std::string& directory, int flags, bool recursive);
    virtual std::int64_t GetFileSize(FileHandle* handle) = 0;
    // -1 on failure.
    virtual std::int64_t GetFileSize(const std::string& path) = 0;
    // Null on failure.
    virtual FileHandle* OpenFile(const std::string& path, int mode) = 0;
    // A null handle is ignored.
    virtual void CloseFile(FileHandle* handle) = 0;
    // origin 0: from the start, 1: from the position, 2: from the end. Seeking past the end
    // extends the file with zeros. Returns the new position or -1.
    virtual std::int64_t SeekFile(FileHandle* handle, std::int64_t offset, int origin) = 0;
    virtual bool IsFileAtEof(FileHandle* handle);
    // The file ends at the position.
    virtual bool SetEndOfFile(FileHandle* handle) = 0;
    // Bytes transferred, or -1.
    virtual int ReadFile(FileHandle* handle, void* buffer, int count) = 0;
    virtual int WriteFile(FileHandle* handle, const void* buffer, int count) = 0;
    virtual bool CopyFile(const std::string& source, const std::string& destination, bool failIfExists) = 0;
    virtual bool MoveFile(const std::string& source, const std::string& destination) = 0;
    virtual bool CreateDirectory(const std::string& path, bool recursive) = 0;
    virtual bool DeleteDirectory(const std::string& path, bool recursive) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // Normalised, ending in '/'.
    virtual std::string GetCurrentDirectory() = 0;
    virtual bool SetCurrentDirectory(const std::string& path) = 0;
    // The running executable's directory with '/' separators, ending in '/'.
    virtual std::string GetBinaryDirectory() = 0;
    virtual void SetLastError(int code);
    // The platform's text for the thread's last system error; empty when there is none.
    virtual std::string GetSystemErrorText();
    // The worker of FindFiles: appends names relative to directory (prefix + "/" + name below
    // the top), depth first in the system's order. flags: 1 files, 2 directories.
    virtual bool FindFilesIn(std::vector<std::string>& list, const std::string& directory, const std::string& prefix,
                             int flags, bool recursive) = 0;
    virtual ~FileSystem();

    void SetMediaErrorCallback(MediaErrorCallback callback, void* userValue);
    MediaErrorCallback GetMediaErrorCallback() const { return m_mediaErrorCallback; }
    void* GetMediaErrorUserValue() const { return m_mediaErrorUserValue; }

    // Closes every open handle; returns how many there were.
    int CloseAllFiles();

    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

protected:
    FileSystem() = default;

    CriticalSection& GetLock() { return m_lock; }
    FileHandleTable& GetHandleTable() { return m_handles; }

private:
    Win32::CriticalSection m_lock;
    FileHandleTable m_handles;
    MediaErrorCallback m_mediaErrorCallback = nullptr;
    void* m_mediaErrorUserValue = nullptr;
    ThreadVar<int> m_lastError{0};
};

} // namespace Vell
