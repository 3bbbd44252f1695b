/*
 * Keeps the project directory in a function-local static and builds the path helpers on two
 * private steps: splitting an absolute path into components and joining them back. ResolveRealPath
 * gives both sides a canonical form, and MakeRelativePath compares those forms component by
 * component. The project-relative and file-relative helpers filter its result, and
 * GetProjectFilePath turns a stored path back into a system one. The rest starts a process, clones
 * a reflected object and registers the brush icons once.
 */
#include "EditorUtils.h"

#include "ClassInfo.h"
#include "DesktopServices.h"
#include "EmbeddedResources.h"
#include "Object.h"
#include "PropertyInfo.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include <climits>
#include <memory>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string& ProjectDirectory()
{
    // Built on first use, so it is usable during any static initialisation; empty until
    // SetProjectDirectory.
    static std::string directory;
    return directory;
}

// The non-empty components of an absolute path, "." dropped.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test is <= so the component after the last '/' is taken too; ".." is kept: "/a//b/./.."
    // yields a, b, "..".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::string JoinAbsolute(const std::vector<std::string>& parts, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += "/" + parts[i];
    return path.empty() ? "/" : path;
}

bool IsExistingFolder(const std::string& path)
{
    struct stat status{};
    // stat follows links, so a link to a folder counts as a folder.
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

const std::string& GetProjectDirectory()
{
    return ProjectDirectory();
}

void SetProjectDirectory(const std::string& directory)
{
    std::string stored = directory;
    // Trailing slashes go but a lone root stays: "/proj//" is stored as "/proj", and "/" as "/".
    while (stored.size() > 1 && stored.back() == '/')
        stored.pop_back();
    ProjectDirectory() = stored;
}

std::string ResolveRealPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return {};
    const std::vector<std::string> parts = SplitPath(path);
    // The longest prefix that exists is resolved by the system ("/" always exists).
    std::size_t existing = parts.size();
    std::string resolved;
    // Tries the whole path, then ever shorter prefixes down to "/", which exists. For
    // /home/u/new/../f with only /home/u present, it stops at 2, and new, .., f then give
    // /home/u/f.
    for (;; --existing) {
        if (char* real = ::realpath(JoinAbsolute(parts, existing).c_str(), nullptr)) {
            resolved = real;
            std::free(real);
            break;
        }
    }
    std::vector<std::string> result = SplitPath(resolved);
    for (std::size_t i = existing; i < parts.size(); ++i) {
        if (parts[i] == "..") {
            if (!result.empty())
                result.pop_back();
        } else {
            result.push_back(parts[i]);
        }
    }
    return JoinAbsolute(result, result.size());
}

bool MakeRelativePath(std::string& out, const std::string& path, const std::string& base)
{
    const std::string realPath = ResolveRealPath(path);
    const std::string realBase = ResolveRealPath(base);
    if (realPath.empty() || realBase.empty())
        return false;
    const std::vector<std::string> pathParts = SplitPath(realPath);
    const std::vector<std::string> baseParts = SplitPath(realBase);
    for (const std::string& part : pathParts)
        if (part.find('\\') != std::string::npos)
            return false;
    std::size_t common = 0;
    // Components compare as bytes. For path /p/gfx/a.png and base /p/lvl, one component is common,
    // giving ..\gfx\a.png; equal paths give an empty string and true.
    while (common < pathParts.size() && common < baseParts.size() && pathParts[common] == baseParts[common])
        ++common;
    std::string relative;
    auto append = [&relative](const std::string& part) {
        if (!relative.empty())
            relative += '\\';
        relative += part;
    };
    for (std::size_t i = common; i < baseParts.size(); ++i)
        append("..");
    for (std::size_t i = common; i < pathParts.size(); ++i)
        append(pathParts[i]);
    out = relative;
    return true;
}

bool MakeProjectRelativePath(std::string& out, const std::string& path)
{
    const std::string& project = GetProjectDirectory();
    if (!IsExistingFolder(project))
        return false;
    std::string relative;
    if (!MakeRelativePath(relative, path, project))
        return false;
    // Comparing the whole first component keeps a folder whose name merely starts with ".." inside
    // the project.
    if (relative == ".." || relative.starts_with("..\\"))
        return false;
    out = relative;
    return true;
}

bool MakeRelativeFilePath(std::string& out, const std::string& path, const std::string& base)
{
    std::string relative;
    if (!MakeRelativePath(relative, path, base))
        return false;
    // An empty result (path equal to base), or one not starting with '.', is kept. Any other, a
    // climb but also a first name beginning with '.', goes through the project: ..\gfx\a.png
    // becomes \gfx\a.png.
    if (relative.empty() || relative[0] != '.') {
        out = relative;
        return true;
    }
    if (!MakeProjectRelativePath(relative, path))
        return false;
    out = "\\" + relative;
    return true;
}

std::string GetProjectFilePath(const std::string& relativePath)
{
    std::string path = GetProjectDirectory();
    // Both separators split, and empty components are skipped, so a leading '\' is accepted:
    // "\gfx\a.png" and "gfx/a.png" both give the project directory plus /gfx/a.png.
    for (std::size_t start = 0; start < relativePath.size();) {
        const std::size_t end = std::min(relativePath.find_first_of("\\/", start), relativePath.size());
        if (end > start)
            path += "/" + relativePath.substr(start, end - start);
        start = end + 1;
    }
    return path;
}

long RunProcess(const std::string& executable, const std::vector<std::string>& arguments,
                const std::string& workingDirectory)
{
    std::string program = executable;
    // Only a relative executable is joined with a directory; the process still gets
    // workingDirectory as passed, empty included.
    if (!program.empty() && program[0] != '/') {
        std::string directory = workingDirectory;
        if (directory.empty()) {
            char current[PATH_MAX];
            directory = ::getcwd(current, sizeof current) ? current : "";
        }
        program = directory + "/" + program;
    }
    std::string error;
    const long process = GetDesktop().StartProcess(program, arguments, workingDirectory, error);
    if (process < 0)
        GetDesktop().ShowMessage(nullptr, "Failed to create process: " + error, "VellStudio",
                                 wxOK | wxICON_ERROR | wxCENTRE);
    return process;
}

Vell::Object* CloneObject(const Vell::Object& object)
{
    const Vell::ClassInfo* description = object.GetClassInfo();
    Vell::Object* copy = description->CreateInstance();
    // Read-only properties are skipped; the others are copied in the order GetProperties returns
    // them.
    for (const Vell::PropertyInfo* property : description->GetProperties(true))
        if (!property->IsReadOnly())
            property->Copy(object, *copy);
    return copy;
}

void InitIconResources()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a second call returns at once even when a resource below was not
    // found.
    done = true;

    // The memory file system may already be installed (by the toolkit's resource system or an
    // earlier caller); a second handler would shadow nothing but is wasted.
    wxMemoryFSHandler::AddFile("XRC_resource/dummy_file", "dummy one");
    {
        wxFileSystem files;
        std::unique_ptr<wxFSFile> probe(files.OpenFile("memory:XRC_resource/dummy_file"));
        wxMemoryFSHandler::RemoveFile("XRC_resource/dummy_file");
        if (!probe)
            wxFileSystem::AddHandler(new wxMemoryFSHandler);
    }

    const struct {
        const char* resource;
        const char* memoryName;
        const char* type;
    } files[] = {
        {"Brush-small.png", "XRC_resource/resource$Icons_Brush-small.png", "image/png"},
        {"Brush-medium.png", "XRC_resource/resource$Icons_Brush-medium.png", "image/png"},
        {"Brush-large.png", "XRC_resource/resource$Icons_Brush-large.png", "image/png"},
        {"Icons.xrc", "XRC_resource/resource$._Icons.xrc", "text/xml"},
    };
    for (const auto& file : files) {
        // A resource that is not embedded is skipped without a message.
        if (const EmbeddedResource* resource = FindEmbeddedResource(file.resource))
            wxMemoryFSHandler::AddFileWithMimeType(file.memoryName, resource->Data, resource->Size, file.type);
    }
    // Loaded only after the images are in the memory store.
    wxXmlResource::Get()->Load("memory:XRC_resource/resource$._Icons.xrc");
}
