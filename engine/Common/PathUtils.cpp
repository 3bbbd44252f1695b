/*
 * String-only path helpers that accept '/' and '\\' alike and write '/' in what they return.
 * NormalizePath resolves "." and ".." lexically while keeping an uppercased drive prefix, a
 * leading "./" and the root of an absolute path; JoinPath feeds it. GetFileName and
 * GetFileExtension read the text as given, whereas RemoveFileExtension and GetDirectory first run
 * CollapseSeparators and use the drive prefix helpers so that a root is never cut off.
 */
#include "PathUtils.h"

#include "StringUtils.h"

namespace Vell {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Whether the text written after floor ends in a whole ".." component ("x/.." or "..", not "a..").
bool EndsWithParentComponent(const std::string& out, std::size_t floor)
{
    const std::size_t size = out.size();
    if (size < floor + 2 || out[size - 1] != '.' || out[size - 2] != '.')
        return false;
    return size - 2 == floor || out[size - 3] == '/';
}

// The length of the drive prefix ("C:") and the one separator after it, 0 without a drive.
std::size_t DrivePrefixLength(const std::string& collapsed)
{
    std::size_t length = GetDrivePrefixLength(collapsed);
    if (length > 0 && length < collapsed.size() && collapsed[length] == '/')
        ++length;
    return length;
}

} // namespace

// Only an ASCII letter followed by ':' counts, so "1:" or "é:" gives 0.
std::size_t GetDrivePrefixLength(const std::string& path)
{
    if (path.size() < 2 || path[1] != ':')
        return 0;
    const char letter = path[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z') ? 2 : 0;
}

// Traced examples: "c:\\a\\.\\b\\..\\d" gives "C:/a/d", "a/../b" gives "b", "/../a" gives "/a",
// "../../x" stays "../../x", and a trailing separator is kept.
std::string NormalizePath(const std::string& path)
{
    const std::size_t size = path.size();
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    const std::size_t drive = GetDrivePrefixLength(path);
    if (drive > 0) {
        for (; i < drive; ++i)
            out += ToUpperChar(path[i]);
    } else if (size >= 2 && path[0] == '.' && IsSeparator(path[1])) {
        out = "./";
        i = 2;
    }
    const std::size_t restStart = i;
    // Nothing before floor is ever removed: the prefix, and the root of an absolute path.
    bool rooted = false;
    // After a leading "./" the last output character is already '/', so such a path is never
    // treated as rooted and a further separator is just collapsed.
    if (i < size && IsSeparator(path[i]) && (out.empty() || out.back() != '/')) {
        out += '/';
        ++i;
        rooted = true;
    }
    const std::size_t floor = out.size();

    while (i < size) {
        const char c = path[i];
        if (IsSeparator(c)) {
            if (out.empty() || out.back() != '/')
                out += '/';
            ++i;
            continue;
        }
        // Dots only matter at the start of a component, so "a.b", ".b" and "..." are copied as
        // ordinary text.
        const bool componentStart = i == restStart || IsSeparator(path[i - 1]);
        if (componentStart && c == '.') {
            if (i + 1 >= size || IsSeparator(path[i + 1])) {
                // At the end of the text this steps past the size, which simply ends the loop.
                i += 2; // "." with its separator
                continue;
            }
            if (path[i + 1] == '.' && (i + 2 >= size || IsSeparator(path[i + 2]))) {
                i += 2;
                // The separator written before ".." is dropped first, so the checks below see the
                // previous component's last character.
                if (out.size() > floor && out.back() == '/')
                    out.pop_back();
                if (out.size() == floor && rooted) {
                    // Nothing is above the root: ".." stays there.
                    if (i < size)
                        ++i;
                } else if (out.size() == floor) {
                    // A relative path with nothing left to remove keeps the "..".
                    out += "..";
                } else if (EndsWithParentComponent(out, floor)) {
                    out += "/..";
                } else {
                    const std::size_t slash = out.rfind('/');
                    if (slash != std::string::npos && slash >= floor) {
                        // "a/b" becomes "a/", dropping the last component but keeping its
                        // separator.
                        out.resize(slash + 1);
                    } else {
                        // The first component went: the separator after ".." must not make the
                        // rest absolute.
                        out.resize(floor);
                        if (i < size)
                            ++i;
                    }
                }
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

std::string JoinPath(const std::string& directory, const std::string& name)
{
    // An empty directory is not joined, so the name is not made absolute by a leading '/'. An
    // absolute name is still placed under a non-empty directory: "a" with "/b" gives "a/b".
    if (directory.empty())
        return NormalizePath(name);
    return NormalizePath(directory + "/" + name);
}

std::string GetFileName(const std::string& path)
{
    std::size_t end = path.size();
    // Trailing separators are skipped, and ':' also ends the search. "C:\\dir\\file.txt\\" gives
    // "file.txt", "C:file" gives "file", and "///" gives "".
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return std::string();
    const std::size_t cut = path.find_last_of("\\/:", end - 1);
    const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    return path.substr(start, end - start);
}

std::string GetFileExtension(const std::string& path)
{
    const std::string name = GetFileName(path);
    const std::size_t dot = name.rfind('.');
    // Takes the text after the last dot of the file name: "archive.tar.gz" gives "gz", ".hidden"
    // gives "hidden", and "name." or "name" give "".
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string RemoveFileExtension(const std::string& path)
{
    std::string result = CollapseSeparators(path);
    // The result is the collapsed text, not the input. A drive prefix or a leading '/' is
    // protected, so "/" stays "/".
    std::size_t keep = DrivePrefixLength(result);
    if (keep == 0 && !result.empty() && result[0] == '/')
        keep = 1;
    if (result.size() > keep && result.back() == '/')
        result.pop_back();
    const std::size_t slash = result.rfind('/');
    std::size_t componentStart = slash == std::string::npos ? 0 : slash + 1;
    if (componentStart < keep)
        componentStart = keep;
    // Only a dot inside the last component is cut, so "a.b/c" is unchanged and "dir/file.txt"
    // gives "dir/file".
    const std::size_t dot = result.rfind('.');
    if (dot != std::string::npos && dot >= componentStart)
        result.resize(dot);
    return result;
}

std::string GetDirectory(const std::string& path)
{
    std::string collapsed = CollapseSeparators(path);
    const std::size_t drive = GetDrivePrefixLength(collapsed);
    std::size_t keep = DrivePrefixLength(collapsed);
    // With no drive, keep is 1 so that a lone "/" keeps its separator.
    if (keep == 0)
        keep = 1;
    if (collapsed.size() > keep && collapsed.back() == '/')
        collapsed.pop_back();
    const std::size_t slash = collapsed.rfind('/');
    if (slash != std::string::npos)
        return collapsed.substr(0, slash + 1);
    if (drive > 0)
        return collapsed.substr(0, drive) + "/";
    return std::string();
}

std::string CollapseSeparators(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    // Each run of either separator becomes one '/': "a\\\\b//c" gives "a/b/c", and a leading
    // "\\\\server" gives "/server".
    for (char c : path) {
        if (IsSeparator(c)) {
            if (out.empty() || out.back() != '/')
                out += '/';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Vell
