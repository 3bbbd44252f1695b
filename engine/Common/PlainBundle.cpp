#include "PlainBundle.h"

namespace Vell {

namespace {

// Whether a normalised bundle path may leave the root: normalising leaves ".." only where it
// cannot be resolved, but a component test also covers what a drive prefix keeps.
bool IsRefused(const std::string& normalized)
{
    if (normalized.compare(0, 2, "./") == 0 || normalized.compare(0, 2, "..") == 0)
        return true;
    std::size_t start = 0;
    while (start <= normalized.size()) {
        std::size_t end = normalized.find('/', start);
        if (end == std::string::npos)
            end = normalized.size();
        if (normalized.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

FileSystem* Platform()
{
    return FileSystem::Instance();
}

} // namespace

PlainBundle::PlainBundle(const std::string& root) : Bundle(NormalizePath(root)) {}

bool PlainBundle::Resolve(const std::string& path, std::string& platformPath) const
{
    const std::string normalized = NormalizePath(path);
    if (IsRefused(normalized))
        return false;
    platformPath = JoinPath(GetRoot(), normalized);
    return true;
}

bool PlainBundle::FileExists(const std::string& path, int kind)
{
    std::string platformPath;
    return Resolve(path, platformPath) && Platform()->FileExists(platformPath, kind);
}

bool PlainBundle::FindFiles(std::vector<std::string>& list, const std::string& directory, int flags, bool recursive)
{
    std::string platformPath;
    return Resolve(directory, platformPath) && Platform()->FindFiles(list, platformPath, flags, recursive);
}

std::int64_t PlainBundle::GetFileSize(FileHandle* handle)
{
    return Platform()->GetFileSize(handle);
}

std::int64_t PlainBundle::GetFileSize(const std::string& path)
{
    std::string platformPath;
    return Resolve(path, platformPath) ? Platform()->GetFileSize(platformPath) : 0;
}

FileHandle* PlainBundle::OpenFile(const std::string& path, int mode)
{
    std::string platformPath;
    return Resolve(path, platformPath) ? Platform()->OpenFile(platformPath, mode) : nullptr;
}

void PlainBundle::CloseFile(FileHandle* handle)
{
    Platform()->CloseFile(handle);
}

std::int64_t PlainBundle::SeekFile(FileHandle* handle, std::int64_t offset, int origin)
{
    return Platform()->SeekFile(handle, offset, origin);
}

bool PlainBundle::SetEndOfFile(FileHandle* handle)
{
    return Platform()->SetEndOfFile(handle);
}

int PlainBundle::ReadFile(FileHandle* handle, void* buffer, int count)
{
    return Platform()->ReadFile(handle, buffer, count);
}

int PlainBundle::WriteFile(FileHandle* handle, const void* buffer, int count)
{
    return Platform()->WriteFile(handle, buffer, count);
}

bool PlainBundle::CreateDirectory(const std::string& path, bool recursive)
{
    std::string platformPath;
    return Resolve(path, platformPath) && Platform()->CreateDirectory(platformPath, recursive);
}

bool PlainBundle::DeleteDirectory(const std::string& path, bool recursive)
{
    std::string platformPath;
    return Resolve(path, platformPath) && Platform()->DeleteDirectory(platformPath, recursive);
}

bool PlainBundle::DeleteFile(const std::string& path)
{
    std::string platformPath;
    return Resolve(path, platformPath) && Platform()->DeleteFile(platformPath);
}

} // namespace Vell
