/*
 * Fills the sound manager. Init scans the six bank folders through the bundle system, sets the
 * friend banks' minimum interval, and then reads the presets file line by line. Each line's first
 * comma-separated expression must be exactly two words. A "preset" line makes its name current;
 * any other line appends its second word under its first in the current preset. A malformed line
 * ends in Panic with the line quoted.
 */
#include "SoundManager.h"

#include "BundleSystem.h"
#include "DataFileLines.h"
#include "Diagnostics.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "PathUtils.h"
#include "Strings.h"

SoundManager g_soundManager;

const char* const SoundManager::kBankFolders[BankCount] = {
    "Data\\Sound\\MonsterAttack", "Data\\Sound\\MosterGetAway", "Data\\Sound\\MonsterIdle",
    "Data\\Sound\\FriendGet",     "Data\\Sound\\FriendAdd",     "Data\\Sound\\FriendLost",
};

namespace {

// The source name and source lines that Panic reports for the two kinds of bad line.
constexpr const char* kSourceFile = "SoundManager";
constexpr int kInvalidExpressionLine = 212;
constexpr int kPresetNotDefinedLine = 222;
constexpr int kFriendMinInterval = 5000;

// The words of one expression: blanks separate them (tabs do not), empty words are dropped.
std::vector<std::string> SplitWords(const std::string& expression)
{
    std::vector<std::string> words;
    // Splits on single spaces after trimming, so "sound  a.ogg" yields an empty middle word, which
    // is dropped, leaving two words.
    for (std::string& word : Vell::Split(Vell::Trim(expression), ' ')) {
        if (!word.empty())
            words.push_back(std::move(word));
    }
    return words;
}

// Joined, not formatted: a line has no length limit, and the fatal report cuts it to fit.
[[noreturn]] void FailLine(int sourceLine, const char* what, const std::string& line)
{
    Vell::Panic(kSourceFile, sourceLine, std::string(what) + " at line \"" + line + "\"");
}

} // namespace

void SoundBank::ScanFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (!Vell::BundleSystem::Instance()->FindFiles(names, folder, Vell::FindFlags::Files, false))
        return;
    for (const std::string& name : names) {
        // Lowering the case makes "OGG" and "Wav" count too.
        const std::string extension = Vell::ToLower(Vell::GetFileExtension(name));
        if (extension == "ogg" || extension == "wav")
            Files.push_back(Vell::JoinPath(folder, name));
    }
}

void SoundManager::Init()
{
    for (int bank = 0; bank < BankCount; ++bank)
        Banks[bank].ScanFolder(kBankFolders[bank]);
    for (BankIndex bank : {FriendGet, FriendAdd, FriendLost})
        Banks[bank].MinInterval = kFriendMinInterval;
    LoadPresets();
}

void SoundManager::LoadPresets()
{
    Vell::FileStream stream(kPresetsFile, Vell::OpenMode::Read | Vell::OpenMode::ShareRead);
    LoadPresets(stream);
}

void SoundManager::LoadPresets(Vell::Stream& stream)
{
    std::string line;
    std::string current;
    while (ReadDataFileLine(stream, line)) {
        const std::vector<std::string> expressions = Vell::Split(line, ',');
        if (expressions.empty())
            continue;
        // Further expressions of the line are not read.
        const std::vector<std::string> words = SplitWords(expressions[0]);
        // For example, "volume" alone or "sound a b" is an invalid expression.
        if (words.size() != 2)
            FailLine(kInvalidExpressionLine, "invalid expression", line);
        if (words[0] == "preset") {
            current = words[1];
            // The name is listed on every "preset" line, but Presets only gains an entry when a
            // key follows it, so a preset with no keys has a name and no map entry.
            PresetNames.push_back(current);
            continue;
        }
        if (current.empty())
            FailLine(kPresetNotDefinedLine, "preset not defined", line);
        // For example, "sound a.ogg" then "sound b.ogg" under the current preset give its "sound"
        // key the values {a.ogg, b.ogg}.
        Presets[current][words[0]].push_back(words[1]);
    }
}
