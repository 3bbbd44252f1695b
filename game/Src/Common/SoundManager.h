// SoundManager: the game's sound material as the editor knows it: six banks of sound files
// collected from fixed folders under "Data\Sound", and the named presets of
// "Data\Sound\Presets.txt".
//
//     // a comment starts in the first column
//     preset Bubbles
//     sound bubble_01.ogg
//     sound bubble_02.ogg, volume 0.5      (only the first expression of a line counts)
//
// A "preset" line opens (or reopens) a preset; every other line adds a value to a key of the
// preset open. The editor plays nothing: it offers the preset names in the property grid.
//
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vell {
class Stream;
}

struct SoundBank {
    // Appends the paths (folder joined with the name) of the folder's files whose extension is
    // "ogg" or "wav" in any letter case, in the bundle system's sorted listing order. A missing
    // or empty folder adds nothing.
    void ScanFolder(const std::string& folder);

    std::vector<std::string> Files;
    // Playback state of the game's; the editor only keeps the initial values.
    int PlaybackSlots[3] = {-1, -1, -1};
    int LastPlayed = -1;
    int MinInterval = 0;
    int Counter = 0;
};

class SoundManager {
public:
    enum BankIndex { MonsterAttack, MonsterGetAway, MonsterIdle, FriendGet, FriendAdd, FriendLost, BankCount };

    // Values of one preset by key, each key's values in file order.
    using Preset = std::map<std::string, std::vector<std::string>>;

    // The folder of each bank, as the game's data spells it ("MosterGetAway" included).
    static const char* const kBankFolders[BankCount];
    static constexpr const char* kPresetsFile = "Data\\Sound\\Presets.txt";

    SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Scans the six folders in bank order, gives the three friend banks their minimum interval of
    // 5000 ms, then loads the presets.
    void Init();

    // Reads kPresetsFile (missing: fatal in the engine's file stream). A line whose first
    // expression is not exactly two words is the panic "invalid expression at line "<line>"";
    // a key before any "preset" line is the panic "preset not defined at line "<line>"".
    void LoadPresets();
    void LoadPresets(Vell::Stream& stream);

    SoundBank Banks[BankCount];
    std::map<std::string, Preset> Presets;
    // In the order the file introduces them; a preset reopened later is listed again.
    std::vector<std::string> PresetNames;
};

// The record the application loads at start-up.
extern SoundManager g_soundManager;
