/*
 * Builds one table of attribute entries from the bundles' ".attributes" files and answers lookups
 * from it. Rebuild gathers the directories and hands each existing ".attributes" file to LoadFile.
 * LoadFile turns each entry's pattern into a lower-cased path prefix and appends it to the list
 * for its attribute name. GetString walks that list backwards, so entries loaded later override
 * earlier ones, and GetBool reads through GetString.
 */
#include "FileAttributes.h"

#include "BundleSystem.h"
#include "FileStream.h"
#include "Lexer.h"
#include "StringUtils.h"

namespace Vell {

FileAttributes* FileAttributes::Instance()
{
    static FileAttributes table;
    return &table;
}

void FileAttributes::Rebuild()
{
    m_attributes.clear();
    BundleSystem* bundles = BundleSystem::Instance();
    std::vector<std::string> directories;
    bundles->FindFiles(directories, std::string(), FindFlags::Directories, true);
    // The root's own file is read first, so entries from any subdirectory load after it and win in
    // GetString.
    directories.insert(directories.begin(), std::string());
    for (const std::string& directory : directories) {
        const std::string file = JoinPath(directory, ".attributes");
        if (bundles->FileExists(file, FileKind::Any))
            LoadFile(file, directory);
    }
}

void FileAttributes::LoadFile(const std::string& path, const std::string& directory)
{
    BundleSystem* bundles = BundleSystem::Instance();
    FileStream stream(path, OpenMode::Read);
    Lexer lexer(stream);
    lexer.SkipWhitespace();
    while (!lexer.IsEof()) {
        const std::string pattern = lexer.ReadQuotedString();
        const std::string name = ToLower(lexer.ReadIdentifier());
        const std::string value = lexer.ReadQuotedString();
        // Whitespace is skipped before any continue, so IsEof sees the end after the last entry.
        lexer.SkipWhitespace();

        std::string target;
        if (pattern == "*") {
            target = directory;
        } else {
            const std::string candidate = JoinPath(directory, pattern);
            if (bundles->FileExists(candidate, FileKind::File))
                target = RemoveFileExtension(candidate);
            else if (bundles->FileExists(candidate, FileKind::Directory))
                target = candidate + "/";
            else
                continue;
        }
        m_attributes[name].push_back({ToLower(NormalizePath(target)), value});
    }
}

std::string FileAttributes::GetString(const std::string& path, const std::string& name, const std::string& defaultValue)
{
    const auto found = m_attributes.find(ToLower(name));
    if (found == m_attributes.end())
        return defaultValue;
    // The key is shaped like a file entry's pattern: "UI/Button.dds" becomes "ui/button", which
    // the patterns "ui/" and "ui/button" both prefix.
    const std::string key = ToLower(RemoveFileExtension(NormalizePath(path)));
    const std::vector<Entry>& entries = found->second;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (key.compare(0, entry->pattern.size(), entry->pattern) == 0)
            return entry->value;
    }
    return defaultValue;
}

bool FileAttributes::GetBool(const std::string& path, const std::string& name, bool defaultValue)
{
    const std::string value = GetString(path, name, std::string());
    // An empty stored value counts as no value.
    if (value.empty())
        return defaultValue;
    return ToLower(value) == "true";
}

} // namespace Vell
