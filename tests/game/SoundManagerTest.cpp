#include "SoundManager.h"

#include "MemoryStream.h"

#include "../engine/Common/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

void LoadText(SoundManager& manager, const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    manager.LoadPresets(stream);
}

TEST(SoundManager, PresetLinesCollectValuesByPresetAndKey)
{
    struct Case {
        std::string text;
        std::map<std::string, SoundManager::Preset> presets;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"preset Bubbles\nsound bubble_01.ogg\nsound bubble_02.ogg\n",
         {{"Bubbles", {{"sound", {"bubble_01.ogg", "bubble_02.ogg"}}}}},
         {"Bubbles"}},
        // Only the first expression of a line counts; blanks around and between words go.
        {"preset A\r\n  sound   a.ogg , volume 0.5\r\nvolume 1,\r\n",
         {{"A", {{"sound", {"a.ogg"}}, {"volume", {"1"}}}}},
         {"A"}},
        // A reopened preset collects further values and is listed again.
        {"preset A\nsound 1\npreset B\nsound 2\npreset A\nsound 3\nloop yes",
         {{"A", {{"sound", {"1", "3"}}, {"loop", {"yes"}}}}, {"B", {{"sound", {"2"}}}}},
         {"A", "B", "A"}},
        // Comments start in the first column; lines under two characters are skipped.
        {"// preset X\nx\n\npreset Y\n\r\n", {}, {"Y"}},
        // Names and keys are exact strings: letter case and bytes above 0x7F count.
        {"preset Caf\xC3\xA9\nPreset x\npreset y\n", {{"Caf\xC3\xA9", {{"Preset", {"x"}}}}}, {"Caf\xC3\xA9", "y"}},
    };
    for (const Case& c : cases) {
        SoundManager manager;
        LoadText(manager, c.text);
        EXPECT_EQ(manager.Presets, c.presets) << c.text;
        EXPECT_EQ(manager.PresetNames, c.names) << c.text;
    }
}

TEST(SoundManagerDeathTest, MalformedPresetLinesAreFatalQuotingTheLine)
{
    const struct {
        std::string text;
        const char* message; // a regular expression
    } cases[] = {
        {"preset A\nsound a.ogg b.ogg\n", "invalid expression at line \"sound a.ogg b.ogg\""},
        {"preset A\n   \n", "invalid expression at line \"   \""},
        {"preset A\nsound\ta.ogg\n", "invalid expression at line \"sound\ta.ogg\""}, // tabs separate nothing
        {"preset A\n, sound a.ogg\n", "invalid expression at line \", sound a.ogg\""},
        {"preset\n", "invalid expression at line \"preset\""},
        {"sound a.ogg\npreset A\n", "preset not defined at line \"sound a.ogg\""},
        // A line of any length is reported, cut to the report's size.
        {"preset A\nsound " + std::string(20000, 'a') + " b\n", "invalid expression at line \"sound aaaa"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                SoundManager manager;
                LoadText(manager, c.text);
            },
            testing::ExitedWithCode(1), c.message)
            << c.text.substr(0, 40);
    }
}

// Test that the banks take their sound files from the six folders as the game's data spells
// them, and the presets from their file.
TEST(SoundManager, InitScansTheBankFoldersAndLoadsThePresets)
{
    const FileTest::TempDir& root = FileTest::SharedBundleRoot();
    // The bundle root is shared by the binary's tests: Init reads the project's folders.
    root.Put("Data/Sound/Presets.txt", "preset Bubbles\nsound bubble_01.ogg\n");
    root.Put("Data/Sound/MonsterAttack/b.wav", "");
    root.Put("Data/Sound/MonsterAttack/a.ogg", "");
    root.Put("Data/Sound/MosterGetAway/LOOP.OGG", "");
    root.Put("Data/Sound/MosterGetAway/loop.mp3", "");
    root.Put("Data/Sound/MosterGetAway/noextension", "");
    root.Put("Data/Sound/MosterGetAway/folder.ogg/inner.ogg", "");
    root.Put("Data/Sound/MonsterGetAway/misspelt.ogg", ""); // not the bank's folder
    root.Put("Data/Sound/FriendAdd/Wave.Wav", "");
    std::filesystem::create_directories(root / "Data/Sound/FriendGet"); // empty

    SoundManager manager;
    manager.Init();
    const std::vector<std::string> files[SoundManager::BankCount] = {
        {"Data/Sound/MonsterAttack/a.ogg", "Data/Sound/MonsterAttack/b.wav"},
        {"Data/Sound/MosterGetAway/LOOP.OGG"},
        {},
        {},
        {"Data/Sound/FriendAdd/Wave.Wav"},
        {},
    };
    for (int bank = 0; bank < SoundManager::BankCount; ++bank) {
        EXPECT_EQ(manager.Banks[bank].Files, files[bank]) << SoundManager::kBankFolders[bank];
        const bool friendBank = bank >= SoundManager::FriendGet;
        EXPECT_EQ(manager.Banks[bank].MinInterval, friendBank ? 5000 : 0) << bank;
        EXPECT_EQ(manager.Banks[bank].LastPlayed, -1);
        EXPECT_EQ(manager.Banks[bank].Counter, 0);
    }
    EXPECT_EQ(manager.PresetNames, std::vector<std::string>({"Bubbles"}));
    EXPECT_STREQ(SoundManager::kBankFolders[SoundManager::MonsterGetAway], "Data\\Sound\\MosterGetAway");
}

} // namespace
