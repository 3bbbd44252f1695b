// Vell::Win32::FileSystem: the file system over the wide-character Win32 file API.
//
// Engine paths (8-bit, UTF-8) are converted to UTF-16 for every system call. A failed call
// records its Windows error number as the thread's system error and the mapped code as the
// thread's last error:
//   0 -> 0; 2, 3, 123 -> NotFound; 5 -> AccessDenied; 23 -> DataError; 32, 33 -> SharingViolation;
//   80, 183 -> AlreadyExists; 145 -> DirectoryNotEmpty; anything else -> UnknownSystemError.
#pragma once

#include "FileSystem.h"

#include <Win32Kernel.h>

namespace Vell::Win32 {

class FileSystem : public Vell::FileSystem {
public:
    FileSystem() = default;
    // Closes every file still open and reports how many there were.
    ~FileSystem() override;

    int GetMediaStatus(int medium) override;
    bool FileExists(const std::string& path, int kind) override;
    std::int64_t GetFileSize(FileHandle* handle) override;
    std::int64_t GetFileSize(const std::string& path) override;
    FileHandle* OpenFile(const std::string& path, int mode) override;
    void CloseFile(FileHandle* handle) override;
    std::int64_t SeekFile(FileHandle* handle, std::int64_t offset, int origin) override;
    bool SetEndOfFile(FileHandle* handle) override;
    int ReadFile(FileHandle* handle, void* buffer, int count) override;
    int WriteFile(FileHandle* handle, const void* buffer, int count) override;
    bool CopyFile(const std::string& source, const std::string& destination, bool failIfExists) override;
    bool MoveFile(const std::string& source, const std::string& destination) override;
    bool CreateDirectory(const std::string& path, bool recursive) override;
    bool DeleteDirectory(const std::string& path, bool recursive) override;
    bool DeleteFile(const std::string& path) override;
    std::string GetCurrentDirectory() override;
    bool SetCurrentDirectory(const std::string& path) override;
    std::string GetBinaryDirectory() override;
    // Also clears the thread's system error.
    void SetLastError(int code) override;
    // "OS[%d]: %s" with the system error number and the system's message for it.
    std::string GetSystemErrorText() override;
    bool FindFilesIn(std::vector<std::string>& list, const std::string& directory, const std::string& prefix, int flags,
                     bool recursive) override;
    // The absolute, normalised form of a path.
    virtual std::string GetFullPath(const std::string& path);

    // The calling thread's last Windows error number.
    int GetSystemError() { return m_systemError.Get(); }
    // The error code of a Windows error number.
    static int MapSystemError(DWORD error);

private:
    void RecordError(DWORD error);
    // The system's current directory as it reports it; fatal (with the caller's message) when
    // it is 1024 characters or longer.
    std::string QueryCurrentDirectory(int line, const char* message);

    ThreadVar<int> m_systemError{0};
};

} // namespace Vell::Win32
