// Vell::BundleSystem: the engine's virtual file system over mounted bundles.
//
// Every engine file access by name goes through it. Reading looks for a file in the most
// recently mounted bundle first; writing (any of Write, Create, Truncate in the mode) goes to the
// write bundle; directory listings merge all bundles into one sorted list without duplicates.
// A handle remembers the bundle that opened it, and later operations on it go there.
//
// A missing file is not an error of its own: OpenFile of a name that no bundle has returns null
// and leaves the thread's last error as it was.
//
// One critical section serialises every operation except IsFileAtEof; it is taken before the
// platform file system's locks.
#pragma once

#include "Bundle.h"

#include <memory>

namespace Vell {

class BundleSystem : public Bundle {
public:
    using Singleton = SubSystemSingleton<BundleSystem, BundleSystem>;

    // The singleton, created on first use.
    static BundleSystem* Instance() { return Singleton::Instance(); }

    BundleSystem() = default;
    // Deletes every mounted bundle; there is no unmount.
    ~BundleSystem() override;

    bool FileExists(const std::string& path, int kind) override;
    bool FindFiles(std::vector<std::string>& list, const std::string& directory, int flags, bool recursive) override;
    std::int64_t GetFileSize(FileHandle* handle) override;
    // -1 when no bundle has the file.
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

    // Appends a plain bundle on the directory (its root made by PlainBundle::MakeRoot: never
    // empty). Neither its existence nor an earlier mount of it is checked.
    void Mount(const std::string& directory);
    // Null when nothing is mounted; the newest bundle while the write root is empty; otherwise
    // the first bundle in mount order whose root is the write root made the same way, or null.
    Bundle* GetWriteBundle();

    // Empty at creation: writing then goes to the newest bundle.
    void SetWriteRoot(const std::string& root);
    std::string GetWriteRoot();

    int GetBundleCount();
    // In mount order (0 is the oldest).
    Bundle* GetBundle(int index);

private:
    std::vector<std::unique_ptr<Bundle>> m_bundles;
    std::string m_writeRoot;
    Win32::CriticalSection m_lock;
};

} // namespace Vell
