// The engine's path helpers. Engine paths use '/' only; these accept '\' as well and give '/'.
// A drive prefix is one ASCII letter and a ':' at the very start of a path; a ':' anywhere else
// is an ordinary character of a component.
#pragma once

#include <string>

namespace Vell {

// The canonical form of a path:
// - a drive prefix is upper-cased; otherwise a leading "./" (or ".\") is kept as "./";
// - '\' becomes '/', runs of separators become one;
// - "." components are dropped; ".." removes the component before it, or stays when there is
//   none (only at the front of a relative path: a/../../x gives ../x); at the root of an
//   absolute path it is dropped (/../x gives /x);
// - a leading and a trailing '/' stay.
std::string NormalizePath(const std::string& path);

// The length of the drive prefix at the start of the path ("C:"), 0 when it has none.
std::size_t GetDrivePrefixLength(const std::string& path);

// NormalizePath of directory + "/" + name, or of the name alone when the directory is empty.
std::string JoinPath(const std::string& directory, const std::string& name);

// The last component once trailing separators are ignored: the text after the last '\', '/'
// or ':'. Empty for an empty path.
std::string GetFileName(const std::string& path);

// The text after the last '.' of the last component (trailing separators ignored); empty when
// the last component has none.
std::string GetFileExtension(const std::string& path);

// The path with separators unified and collapsed, one trailing separator dropped and the
// extension of the last component (with its '.') removed: a name whose only '.' is its first
// character goes whole (".attributes" gives ""). A drive prefix and the separator after it stay.
std::string RemoveFileExtension(const std::string& path);

// The path up to and including its last '/' (separators unified and collapsed first, one
// trailing separator ignored). Without one: the drive prefix with a '/' (C:/), or empty.
std::string GetDirectory(const std::string& path);

// '\' turned into '/' and runs of separators collapsed; nothing else changes.
std::string CollapseSeparators(const std::string& path);

} // namespace Vell
