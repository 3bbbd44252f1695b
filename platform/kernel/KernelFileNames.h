// Internal to the kernel stand-in: how a Windows file name becomes a POSIX path.
//
// Windows resolves "." and ".." in the text, accepts both separators and compares names without
// regard to case; the POSIX file system does none of that. ResolvePath bridges the two for every
// file function of KernelFiles.cpp.
#pragma once

#include "Win32Kernel.h"

#include <string>

namespace KernelFiles {

// UTF-16 (lone surrogates become U+FFFD) to UTF-8 and back; every wide kernel function converts
// through these.
std::string ToUtf8(LPCWSTR text);
std::u16string ToUtf16(const std::string& text);

struct ResolvedPath {
    // ERROR_SUCCESS: every component exists and path names it.
    // ERROR_FILE_NOT_FOUND: all but the last exist; path is the resolved directory followed by
    // the last name as given (the place where it would be created).
    // ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME or a mapped errno: path is meaningless.
    DWORD error = ERROR_SUCCESS;
    std::string path;
    // The resolved directory that holds the last component ("" for the current directory, else
    // ending in '/'), and the last component as given. Empty name: the path is a root or ".".
    std::string directory;
    std::string name;
};

// The Windows name (UTF-8, either separator) resolved against the file system.
ResolvedPath ResolvePath(const std::string& windowsPath);

// True for text that no Windows file name may hold: < > " | ? * and control characters.
// With wildcards allowed, '?' and '*' pass.
bool HasInvalidNameCharacters(const std::string& text, bool wildcardsAllowed);

// Compares the two names as Windows does: both upper-cased character by character.
bool NamesEqualIgnoringCase(const std::string& a, const std::string& b);

// Windows wildcard matching of one name: '*' any run, '?' any one character, without regard to
// case; "*.*" and "*" match every name.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// The Windows error number for an errno value of a failed file call.
DWORD ErrorFromErrno(int error);

} // namespace KernelFiles
