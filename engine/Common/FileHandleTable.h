// Vell::FileHandle, one open file of the platform file system, and Vell::FileHandleTable, the
// registry of every open handle through which a handle is recognised as genuine.
#pragma once

#include "Win32Mutex.h"

#include <cstdint>

namespace Vell {

class Bundle;

// Allocated by FileSystem::OpenFile and freed by FileSystem::CloseFile. Callers treat it as
// opaque except for size, position, mode and bundle.
struct FileHandle {
    // The length as this handle knows it: read at opening (0 for a created file), raised by
    // writes and extending seeks, set by SetEndOfFile.
    std::int64_t size = 0;
    std::int64_t position = 0;
    // The completed open mode (OpenMode bits): readers test Write here.
    int mode = 0;
    void* systemHandle = nullptr;
    // The bundle that opened it; null when it was opened on the file system directly.
    Bundle* bundle = nullptr;
    FileHandle* previous = nullptr;
    FileHandle* next = nullptr;
};

// 256 buckets of doubly linked handles, chosen by the handle's address; new handles go to the
// front of their bucket. Every operation takes the table's own lock.
class FileHandleTable {
public:
    static constexpr int kBucketCount = 256;

    FileHandleTable() = default;
    FileHandleTable(const FileHandleTable&) = delete;
    FileHandleTable& operator=(const FileHandleTable&) = delete;

    void Add(FileHandle* handle);
    // False when the handle is not registered.
    bool Remove(FileHandle* handle);
    bool Contains(const FileHandle* handle);
    // The front handle of the lowest non-empty bucket, or null when the table is empty.
    FileHandle* First();

    static int BucketOf(const FileHandle* handle);

private:
    Win32::FastMutex m_lock;
    FileHandle* m_buckets[kBucketCount] = {};
};

} // namespace Vell
