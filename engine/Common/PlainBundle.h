// Vell::PlainBundle: a bundle over a directory of the platform file system.
//
// Every path is normalised and joined to the root; a path that could leave the root is refused
// with a warning, without asking the platform (see GetRefusal). Operations on handles go to the
// platform file system unchanged.
#pragma once

#include "Bundle.h"

namespace Vell {

class PlainBundle : public Bundle {
public:
    // The root is made by MakeRoot.
    explicit PlainBundle(const std::string& root);

    // The normalised directory; the current directory (absolute) when that is empty or "./",
    // so that a root is never empty.
    static std::string MakeRoot(const std::string& directory);
    // Why a bundle path is refused, or null when it is not: it holds a NUL, it is not valid
    // UTF-8, it names a drive, or once normalised it starts with "./" or holds a ".." component.
    static const char* GetRefusal(const std::string& path);

    bool FileExists(const std::string& path, int kind) override;
    bool FindFiles(std::vector<std::string>& list, const std::string& directory, int flags, bool recursive) override;
    std::int64_t GetFileSize(FileHandle* handle) override;
    // 0 for a refused path.
    std::int64_t GetFileSize(const std::string& path) override;
    FileHandle* OpenFile(const std::string& path, int mode) override;
    void CloseFile(FileHandle* handle) override;
    std::int64_t SeekFile(FileHandle* handle, std::int64_t offset, int origin) override;
    bool SetEndOfFile(FileHandle* handle) override;
    int ReadFile(FileHandle* handle, void* buffer, int count) override;
    int WriteFile(FileHandle* handle, const void* buffer, int count) override;
    bool CreateDirectory(const std::string& path, bool recursive) override;
    bool DeleteDirectory(const std::string& path, bool recursive) override;
    bool DeleteFile(const std::string& path) override;

    // The platform path of a bundle path, or false when the path is refused.
    bool Resolve(const std::string& path, std::string& platformPath) const;
};

} // namespace Vell
