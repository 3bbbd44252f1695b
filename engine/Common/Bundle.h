// Vell::Bundle: a source of files under a root, seen through the engine's virtual file system.
//
// Paths are relative to the root and use the file-system operations' arguments and results
// (FileSystem.h). The bundle system is itself a bundle, so callers use one interface.
#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vell {

class Bundle {
public:
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    virtual ~Bundle();
    // kind 1: a file, 2: a directory, other: either.
    virtual bool FileExists(const std::string& path, int kind) = 0;
    // flags: 1 files, 2 directories.
    virtual bool FindFiles(std::vector<std::string>& list, const std::string& directory, int flags, bool recursive) = 0;
    virtual std::int64_t GetFileSize(FileHandle* handle) = 0;
    virtual std::int64_t GetFileSize(const std::string& path) = 0;
    virtual FileHandle* OpenFile(const std::string& path, int mode) = 0;
    virtual void CloseFile(FileHandle* handle) = 0;
    virtual std::int64_t SeekFile(FileHandle* handle, std::int64_t offset, int origin) = 0;
    // position >= size, read from the handle without checks or lock.
    virtual bool IsFileAtEof(FileHandle* handle);
    virtual bool SetEndOfFile(FileHandle* handle) = 0;
    virtual int ReadFile(FileHandle* handle, void* buffer, int count) = 0;
    virtual int WriteFile(FileHandle* handle, const void* buffer, int count) = 0;
    virtual bool CreateDirectory(const std::string& path, bool recursive) = 0;
    virtual bool DeleteDirectory(const std::string& path, bool recursive) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // Copies a file of the platform file system into this bundle (created or replaced). True
    // when every byte arrived.
    virtual bool ImportFile(const std::string& platformPath, const std::string& bundlePath);

    // A normalised engine path, absolute or relative to the current directory.
    const std::string& GetRoot() const { return m_root; }

protected:
    explicit Bundle(std::string root = std::string()) : m_root(std::move(root)) {}

private:
    std::string m_root;
};

} // namespace Vell
