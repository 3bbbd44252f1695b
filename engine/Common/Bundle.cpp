/*
 * Gives every bundle a default end-of-file test and a whole-file import. The import reads a
 * platform file into memory through the platform file system, then writes it out through this
 * bundle's own virtual open, write and close.
 */
#include "Bundle.h"

#include <climits>
#include <memory>
#include <new>

namespace Vell {

Bundle::~Bundle() = default;

bool Bundle::IsFileAtEof(FileHandle* handle)
{
    return handle->position >= handle->size;
}

bool Bundle::ImportFile(const std::string& platformPath, const std::string& bundlePath)
{
    FileSystem* fileSystem = FileSystem::Instance();
    FileHandle* source = fileSystem->OpenFile(platformPath, OpenMode::Read);
    if (!source)
        return false;
    const std::int64_t size = fileSystem->GetFileSize(source);
    // One read moves at most INT_MAX bytes; a larger file cannot be imported whole.
    if (size > INT_MAX) {
        fileSystem->CloseFile(source);
        return false;
    }
    const int count = static_cast<int>(size);
    // An empty file still gets a one-byte buffer, so the pointer is not null. A failed allocation
    // sets read to -1, which is below any count, including 0, so the import returns false.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[count > 0 ? count : 1]);
    const int read = buffer ? fileSystem->ReadFile(source, buffer.get(), count) : -1;
    fileSystem->CloseFile(source);
    if (read < count)
        return false;

    FileHandle* destination = OpenFile(bundlePath, OpenMode::Truncate);
    if (!destination)
        return false;
    const int written = WriteFile(destination, buffer.get(), count);
    CloseFile(destination);
    return written == count;
}

} // namespace Vell
