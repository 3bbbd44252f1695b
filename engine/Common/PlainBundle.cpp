#include "PlainBundle.h"

#include "Diagnostics.h"
#include "TextEncoding.h"

namespace Vell {

namespace {

// Whether a normalised bundle path climbs above the root: normalising leaves ".." only at the
// front, where it cannot be resolved; the component test does not rely on that.
bool ClimbsAboveRoot(const std::string& normalized)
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

// The path as a message can show it: bytes outside printable ASCII as \xHH.
std::string Printable(const std::string& path)
{
    std::string out;
    for (char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            static const char kDigits[] = "0123456789ABCDEF";
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        }
    }
    return out;
}

FileSystem* Platform()
{
    return FileSystem::Instance();
}

} // namespace

PlainBundle::PlainBundle(const std::string& root) : Bundle(MakeRoot(root)) {}

std::string PlainBundle::MakeRoot(const std::string& directory)
{
    const std::string root = NormalizePath(directory);
    // An empty root would turn every absolute bundle path into a path from the top of the
    // file system.
    if (root.empty() || root == "./")
        return Platform()->GetCurrentDirectory();
    return root;
}

const char* PlainBundle::GetRefusal(const std::string& path)
{
    // Checked in the form the platform opens: a NUL would cut the name short there, and a byte
    // that is not well-formed UTF-8 could turn into '.', '/' or '\\' on the way to UTF-16.
    if (path.find('\0') != std::string::npos)
        return "it holds a NUL character";
    if (!IsValidUtf8(path))
        return "it is not valid UTF-8";
    const std::string normalized = NormalizePath(path);
    if (GetDrivePrefixLength(normalized) > 0)
        return "it names a drive";
    if (ClimbsAboveRoot(normalized))
        return "it leaves the bundle's root";
    return nullptr;
}

bool PlainBundle::Resolve(const std::string& path, std::string& platformPath) const
{
    if (const char* refusal = GetRefusal(path)) {
        // Any thread may ask: no shared formatting buffer.
        LogWarning("Vell::PlainBundle: the path \"" + Printable(path) + "\" is refused: " + refusal + "\n");
        return false;
    }
    platformPath = JoinPath(GetRoot(), NormalizePath(path));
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
