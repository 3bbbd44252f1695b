// Free functions that several parts of the editor share: the project directory and the paths
// relative to it, starting the game, copying a reflected object, and the built-in icons.
//
// Paths: the editor keeps a path inside the project directory relative to it, with '\' between
// its components, the form the game's files and the engine's path resolution use. Absolute paths
// are the system's ('/'). Two paths name the same place when their real paths (every symbolic
// link resolved) are equal byte for byte: the file system, not a case rule, decides.
#pragma once

#include <string>
#include <vector>

namespace Vell {
class Object;
} // namespace Vell

// The game's data tree, set once at start-up (the directory of the editor's executable); empty
// before. Stored as given, without a trailing '/'.
const std::string& GetProjectDirectory();
void SetProjectDirectory(const std::string& directory);

// The absolute path of the existing part of path with its links resolved, followed by the part
// that does not exist yet (a file about to be created), with "." and ".." of that part applied.
// Empty for a relative path.
std::string ResolveRealPath(const std::string& path);

// path relative to the folder base, both absolute: the common leading folders of their real paths
// dropped and one ".." put in front per remaining folder of base; components joined by '\'. False
// when either is relative or a component holds a '\' (no such path could be stored).
bool MakeRelativePath(std::string& out, const std::string& path, const std::string& base);
// path relative to the project directory. False when the project directory is not set or is no
// existing folder, and when the path lies outside it (the relative path would climb out with "..").
bool MakeProjectRelativePath(std::string& out, const std::string& path);
// The form of file paths in the property grid: relative to base when the file lies below base;
// otherwise relative to the project directory with a leading '\' (the engine resolves that from
// the project root). False when the file lies outside the project directory.
bool MakeRelativeFilePath(std::string& out, const std::string& path, const std::string& base);
// The absolute system path of a path stored relative to the project directory.
std::string GetProjectFilePath(const std::string& relativePath);

// Starts the executable (resolved against the working directory, or against the current directory
// when that is empty, if it is relative) with the arguments, each passed as one argument exactly as
// given; does not wait. On failure shows "Failed to create process: " with the system's text
// (caption "VellStudio") and returns -1; otherwise the process id.
long RunProcess(const std::string& executable, const std::vector<std::string>& arguments,
                const std::string& workingDirectory);

// A new object of the object's class with every writable registered property copied through the
// getters and setters, the bases' first; collections and unregistered state are not copied.
Vell::Object* CloneObject(const Vell::Object& object);

// Hands the built-in brush icons and their resource document to the toolkit (memory files under
// "XRC_resource/", the document loaded into the global resource object), so that the bitmaps
// "IconBrushSmall", "IconBrushMedium" and "IconBrushLarge" can be loaded by name. Needs the PNG
// image handler; a second call does nothing.
void InitIconResources();
