// Windows file names over the POSIX file system: separators, "." and "..", case.
#include "KernelFileNames.h"

#include <cerrno>
#include <cwctype>
#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <vector>
#include <wctype.h>

namespace KernelFiles {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A locale that knows the case of every Unicode character; without one (a system lacking
// UTF-8 locales) only ASCII letters have case.
locale_t UnicodeLocale()
{
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t found = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0)))
                return found;
        }
        return static_cast<locale_t>(0);
    }();
    return locale;
}

char32_t UpperCase(char32_t c)
{
    // ASCII takes a fast path that needs no locale.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    if (locale_t locale = UnicodeLocale())
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
    return c;
}

// Decodes the sequence at position and advances past it. Decoding is lenient: a byte that does
// not start a complete sequence stands for itself.
char32_t NextCodePoint(const std::string& text, std::size_t& position)
{
    // Bytes from 0xF8 up, and bytes from 0x80 to 0xBF, get extra 0 and come back as their own
    // value. Continuation bytes are not checked, only their low 6 bits are used.
    unsigned char lead = static_cast<unsigned char>(text[position]);
    int extra = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || position + extra >= text.size()) {
        ++position;
        return lead;
    }
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[position + k]) & 0x3F);
    position += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::u32string UpperCased(const std::string& text)
{
    std::u32string out;
    // The byte count is an upper bound on the number of code points.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out += UpperCase(NextCodePoint(text, i));
    return out;
}

bool Match(const char32_t* name, const char32_t* pattern)
{
    // Iterative wildcard matching: remember the last '*' and retry from one character later.
    const char32_t* starPattern = nullptr;
    const char32_t* starName = nullptr;
    while (*name) {
        if (*pattern == U'*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == U'?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty remainder, so "AB*" matches "AB".
    while (*pattern == U'*')
        ++pattern;
    return *pattern == 0;
}

struct LexicalPath {
    bool absolute = false;
    std::vector<std::string> components;
};

// "." and ".." resolved in the text, as Windows does before it asks the file system. ".." at
// the root of an absolute path stays at the root; leading ".." of a relative path remain.
LexicalPath SplitLexically(const std::string& path)
{
    LexicalPath out;
    out.absolute = !path.empty() && IsSeparator(path[0]);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            if (!out.components.empty() && out.components.back() != "..")
                out.components.pop_back();
            else if (!out.absolute)
                out.components.push_back(component);
            continue;
        }
        out.components.push_back(std::move(component));
    }
    return out;
}

// The entry of directory whose name equals name without regard to case: the byte-wise smallest
// when several do. Empty when none does.
std::string FindIgnoringCase(const std::string& directory, const std::string& name)
{
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!listing)
        return {};
    const std::u32string wanted = UpperCased(name);
    std::string best;
    while (dirent* entry = ::readdir(listing)) {
        std::string candidate = entry->d_name;
        if (candidate == "." || candidate == "..")
            continue;
        if (UpperCased(candidate) == wanted && (best.empty() || candidate < best))
            best = std::move(candidate);
    }
    ::closedir(listing);
    return best;
}

// Example: 0xE9 becomes C3 A9. The lead is 0xC0 | (0xE9 >> 6), and the second byte is 0x80 | 0x29.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string ToUtf8(LPCWSTR text)
{
    std::string out;
    if (!text)
        return out;
    for (std::size_t i = 0; text[i]; ++i) {
        char32_t cp = text[i];
        // A high surrogate joins with a following low one; D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600. Reading text[i + 1] is within the string even at the end, because the
        // terminator is there. Unpaired surrogates become U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        // 0x1F600 minus 0x10000 is 0xF600. Its top 10 bits, 0x3D, give D83D, and its low 10 bits,
        // 0x200, give DE00. Bytes that do not decode pass through as single units.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

bool HasInvalidNameCharacters(const std::string& text, bool wildcardsAllowed)
{
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        // Rejects bytes below 32 and < > " |, but never separators, because whole paths are
        // checked. Callers checking a search pattern pass wildcardsAllowed = true to let ? and *
        // through.
        if (byte < 32 || c == '<' || c == '>' || c == '"' || c == '|')
            return true;
        if (!wildcardsAllowed && (c == '?' || c == '*'))
            return true;
    }
    return false;
}

bool NamesEqualIgnoringCase(const std::string& a, const std::string& b)
{
    // Equal bytes answer without any decoding.
    return a == b || UpperCased(a) == UpperCased(b);
}

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    // Both "*" and "*.*" are taken as matching every name, including names with no dot, which
    // Match alone would reject for "*.*". Both sides are upper-cased, so '?' stands for one code
    // point, not one byte.
    if (pattern == "*" || pattern == "*.*")
        return true;
    std::u32string foldedName = UpperCased(name);
    std::u32string foldedPattern = UpperCased(pattern);
    return Match(foldedName.c_str(), foldedPattern.c_str());
}

// Example: "Data\File.TXT" when the disk holds "data/file.txt". The literal lstat fails, and each
// component is then found by a case-blind scan. The result is path "data/file.txt", directory
// "data/" and name "File.TXT", kept as it was written.
ResolvedPath ResolvePath(const std::string& windowsPath)
{
    ResolvedPath result;
    if (windowsPath.empty()) {
        result.error = ERROR_PATH_NOT_FOUND;
        return result;
    }
    if (HasInvalidNameCharacters(windowsPath, false)) {
        result.error = ERROR_INVALID_NAME;
        return result;
    }
    LexicalPath lexical = SplitLexically(windowsPath);
    std::string base = lexical.absolute ? "/" : "";
    const std::vector<std::string>& components = lexical.components;
    if (components.empty()) {
        // A path that reduces to nothing, such as "." or "\", names the root or the current
        // directory itself.
        result.path.assign(1, lexical.absolute ? '/' : '.');
        result.directory = base;
        return result;
    }

    // The common case: the name exists as written.
    std::string literal = base;
    for (std::size_t i = 0; i + 1 < components.size(); ++i)
        literal += components[i] + "/";
    struct stat info;
    // lstat counts a dangling symbolic link as present, so such a link is resolved as it stands
    // and not replaced.
    if (::lstat((literal + components.back()).c_str(), &info) == 0) {
        result.directory = literal;
        result.name = components.back();
        result.path = literal + components.back();
        return result;
    }

    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        const bool last = i + 1 == components.size();
        std::string found = component;
        if (component == "..") {
            // Only a relative path's leading "..": it exists whenever the directory does.
        } else if (::lstat((base + component).c_str(), &info) != 0) {
            int error = errno;
            // ENOTDIR means an earlier component is a file, which is a path error and not a
            // missing file.
            if (error == ENOTDIR) {
                result.error = ERROR_PATH_NOT_FOUND;
                return result;
            }
            if (error != ENOENT) {
                result.error = ErrorFromErrno(error);
                return result;
            }
            found = FindIgnoringCase(base, component);
            if (found.empty()) {
                if (!last) {
                    result.error = ERROR_PATH_NOT_FOUND;
                    return result;
                }
                // A missing last component still fills directory, name and path, so a caller that
                // creates files has a place to create one.
                result.error = ERROR_FILE_NOT_FOUND;
                result.directory = base;
                result.name = component;
                result.path = base + component;
                return result;
            }
        }
        if (last) {
            result.directory = base;
            result.name = component;
            result.path = base + found;
            return result;
        }
        base += found + "/";
    }
    return result;
}

// Errno values with no case of their own map to ERROR_GEN_FAILURE; EIO is reported as ERROR_CRC.
DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EIO:
        return ERROR_CRC;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace KernelFiles
