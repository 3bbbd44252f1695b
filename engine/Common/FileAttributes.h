// Vell::FileAttributes: named text values attached to the files and directories of the mounted
// bundles by ".attributes" files, read into one process-wide table.
//
// An ".attributes" file holds entries of three tokens: a quoted pattern ("*" for the file's own
// directory, else a file or directory relative to it), an attribute name (compared without
// regard to case) and a quoted value. '#' starts a comment.
//
// An entry applies to every path that begins with its pattern: a file's path without extension
// (so "button" covers button.png, button.dds and buttons/x.png), a directory's path with '/',
// or for "*" the directory's path without '/'. The entry read last wins; files of deeper
// directories are read after their parents'. Paths compare without regard to case; values keep
// theirs.
//
// Main thread only. The table reflects the bundles at the last Rebuild.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Vell {

class FileAttributes {
public:
    // The table, created on first use and destroyed at exit.
    static FileAttributes* Instance();

    // Empties the table and reads every ".attributes" file of the mounted bundles, the root's
    // first, then the directories' in byte order.
    void Rebuild();
    // Appends the entries of one ".attributes" file of the given directory. A syntax error is
    // fatal; a pattern that names nothing is dropped.
    void LoadFile(const std::string& path, const std::string& directory);

    std::string GetString(const std::string& path, const std::string& name, const std::string& defaultValue);
    // "true" in any case is true, any other value false; no value gives the default.
    bool GetBool(const std::string& path, const std::string& name, bool defaultValue);

private:
    struct Entry {
        std::string pattern; // lower-cased
        std::string value;
    };

    // By lower-cased attribute name, in load order.
    std::unordered_map<std::string, std::vector<Entry>> m_attributes;
};

} // namespace Vell
