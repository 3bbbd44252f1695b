// The bundled sample project, mounted as the project directory: every file the level model and
// the editor read is there, in the form its reader expects. Scene files load and hold the actors,
// markers and containers the looks of the game classes take from them; every picture decodes;
// the tileset list, the sound presets and banks and the tuning variables read through the level
// model's own readers without a warning.
//
// Paths are spelled as the game's code spells them, backslashes and letter case included
// ("Data\tilesets\%s.scene" opens the folder Data/Tilesets), so the engine's file system is
// part of what is checked.
#include "SampleProjectSupport.h"

#include "Actor.h"
#include "BundleSystem.h"
#include "FileAttributes.h"
#include "FileSystem.h"
#include "Graphic.h"
#include "Image.h"
#include "Marker.h"
#include "MemoryTexture.h"
#include "Scene.h"
#include "SceneFile.h"
#include "TextureFiles.h"
#include "TextureManager.h"

#include "GameConfig.h"
#include "SoundManager.h"
#include "Tilesets.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Vell::Actor;

using SampleTest::kProjectDirectory;
using SampleTest::kSampleSource;

class SampleProject : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SampleTest::MountSampleProject(); }
};

std::unique_ptr<Actor> Load(const std::string& path)
{
    return std::unique_ptr<Actor>(Vell::LoadActor(path));
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Walk(const Actor& actor, const std::function<void(const Actor&)>& visit)
{
    visit(actor);
    for (const Actor* child : actor.GetChildren())
        Walk(*child, visit);
}

const Vell::Graphic* AsGraphic(const Actor* actor)
{
    return Vell::DynamicCast<Vell::Graphic>(actor);
}

// Test that each scene file the looks read loads, has a scene at its root and holds every actor
// name the game classes ask for, each a graphic.
TEST_F(SampleProject, SceneFilesHoldTheActorsTheLooksTake)
{
    std::vector<std::string> items = {"FriendsHouse", "BubbleWall", "Crusher", "HammerFish", "CoralBarb", "CoralBarb04",
                                      "CoralBarb03", "Geyser", "Exit", "AreaTrigger", "Coin", "SpeedBurst",
                                      "SpeedBurstFruit", "SuperGlow", "SuperGlowFruit", "ZoraBlast", "ZoraBlastFruit",
                                      "Fortune", "FortuneFruit", "Sticky", "StickyFruit", "Barrel1", "Barrel2",
                                      "Wheel1", "Wheel2", "Hive", "PathVertex"};
    for (int i = 1; i <= 8; ++i)
        items.push_back("Crystal0" + std::to_string(i));
    const std::map<std::string, std::vector<std::string>> files = {
        {"Data\\characters.scene",
         {"Stem", "Puffer2", "Chaser", "Chomper", "AnglerFish", "Shell", "FireFly", "SchoolOfFish", "Catcher",
          "Bubble", "CrystalShark", "CrystalShark2", "CrystalShark3", "DragonFish", "Thief", "Morpher", "MrGeneric",
          "BubbleMaker", "Crab", "Tank", "Avatar", "TentaclePlant", "FighterEnemy", "BadSwimer", "Seahorse",
          "BadScout", "BadStealthHelper", "BadFreezer", "BadSonar", "Eel", "SeaSerpent", "SeaSerpentPart",
          "SeaSerpentTail", "Jellyfish", "SeaHogCannonTop", "SeaHog", "SeaHogCannonBottom", "InkFish",
          "AquaticBeholder", "LostLurePuffer"}},
        {"Data\\items.scene", items},
        {"Data\\effects.scene", {"DefaultLight", "OcclusionCircle"}},
        {"Data\\bad_turtles_demo.scene", {"Demo"}},
        {"Data\\dr_urchin_demo.scene", {"Demo"}},
    };
    EXPECT_EQ(files.at("Data\\characters.scene").size(), 40u);
    EXPECT_EQ(items.size(), 35u);
    for (const auto& [file, names] : files) {
        SCOPED_TRACE(file);
        const std::unique_ptr<Actor> root = Load(file);
        ASSERT_NE(Vell::DynamicCast<Vell::Scene>(root.get()), nullptr);
        for (const std::string& name : names) {
            const Actor* actor = root->FindChild(name, true);
            ASSERT_NE(actor, nullptr) << name;
            EXPECT_NE(AsGraphic(actor), nullptr) << name << " is no graphic";
        }
    }
}

// Test that the looks find the markers, containers, scales and timelines they rely on.
TEST_F(SampleProject, LooksHaveTheirMarkersAndContainers)
{
    const std::unique_ptr<Actor> characters = Load("Data\\characters.scene");
    const std::unique_ptr<Actor> items = Load("Data\\items.scene");
    const std::unique_ptr<Actor> effects = Load("Data\\effects.scene");
    auto find = [](const std::unique_ptr<Actor>& scene, const char* name) {
        const Actor* actor = scene->FindChild(name, true);
        EXPECT_NE(actor, nullptr) << name;
        return actor;
    };

    const struct {
        const std::unique_ptr<Actor>& scene;
        const char* actor;
        const char* marker;
    } markers[] = {
        {characters, "Puffer2", "Attack"},      {characters, "Chomper", "Editor"}, {characters, "DragonFish", "Normal"},
        {characters, "BadStealthHelper", "Show"}, {items, "Coin", "Stand"},        {items, "Geyser", "Max"},
        {items, "Exit", "Idle"},
    };
    for (const auto& row : markers) {
        if (const Actor* actor = find(row.scene, row.actor)) {
            EXPECT_NE(actor->FindMarker(row.marker), nullptr) << row.actor << " has no marker " << row.marker;
        }
    }

    // The crab shows or hides a direct child "Question".
    if (const Actor* crab = find(characters, "Crab")) {
        EXPECT_NE(AsGraphic(crab->FindChild("Question", false)), nullptr);
    }

    // The coral barb crusher starts a deeper actor of its own name.
    if (const Actor* barb = find(items, "CoralBarb")) {
        EXPECT_EQ(barb->FindChild("CoralBarb", false), nullptr);
        const Actor* inner = barb->FindChild("CoralBarb", true);
        ASSERT_NE(AsGraphic(inner), nullptr);
        EXPECT_GT(inner->GetMarkers().GetCount(), 0u);
    }

    // The eel's scene squeezes it: the class makes its scale uniform from the x scale.
    if (const Vell::Graphic* eel = AsGraphic(find(characters, "Eel"))) {
        EXPECT_NE(eel->GetScale().X, eel->GetScale().Y);
    }

    // A body part of the sea serpent plays a timeline: markers, and animated children.
    if (const Actor* part = find(characters, "SeaSerpentPart")) {
        EXPECT_GT(part->GetMarkers().GetCount(), 0u);
        bool animated = false;
        for (const Actor* child : part->GetChildren())
            animated = animated || child->GetAnimators().GetCount() > 0;
        EXPECT_TRUE(animated);
    }

    // The occlusion circle takes its picture from an image of the effects scene.
    EXPECT_NE(Vell::DynamicCast<Vell::Image>(find(effects, "OcclusionCircle")), nullptr);

    // The goal icons offered by the property grid are the markers of "Type" under "Goal".
    const std::unique_ptr<Actor> screen = Load("Shell\\GameScreen.scene");
    const Actor* goal = screen->FindChild("Goal", true);
    ASSERT_NE(goal, nullptr);
    const Actor* type = goal->FindChild("Type", true);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> icons;
    for (const Vell::Marker* marker : type->GetMarkers())
        icons.push_back(marker->GetName());
    EXPECT_EQ(icons, (std::vector<std::string>{"Star", "Friend", "Key", "Boss", "Coin", "Exit"}));
}

// Every scene file of the sample project, by walking its folders.
std::vector<std::string> AllSceneFiles()
{
    std::vector<std::string> scenes;
    for (const auto& entry : fs::recursive_directory_iterator(kProjectDirectory))
        if (entry.is_regular_file() && entry.path().extension() == ".scene")
            scenes.push_back(fs::relative(entry.path(), kProjectDirectory).generic_string());
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

// Test that every image of every scene file has its picture, the picture decodes, and the
// image's Size has the picture's proportions (so that nothing is drawn stretched).
TEST_F(SampleProject, EveryImageOfTheScenesHasItsPicture)
{
    const std::vector<std::string> scenes = AllSceneFiles();
    EXPECT_GE(scenes.size(), 15u);
    std::set<std::string> checked;
    for (const std::string& file : scenes) {
        SCOPED_TRACE(file);
        const std::unique_ptr<Actor> root = Load(file);
        Walk(*root, [&](const Actor& actor) {
            const auto* image = Vell::DynamicCast<Vell::Image>(&actor);
            if (!image)
                return;
            Vell::Aabb2 region;
            const std::string name =
                Vell::TextureManager::NormalizeName(image->ResolvePath(Vell::SplitTextureRegion(image->GetTexturePath(), region)));
            const std::string path = Vell::FindTextureFile(name);
            ASSERT_FALSE(path.empty()) << actor.GetName() << ": no picture for " << image->GetTexturePath();
            Vell::MemoryTexture picture;
            picture.LoadFromFile(path);
            ASSERT_GT(picture.GetImageWidth(), 0);
            const double pictureAspect = static_cast<double>(picture.GetImageWidth()) / picture.GetImageHeight();
            const double sizeAspect = image->GetSize().X / image->GetSize().Y;
            EXPECT_NEAR(sizeAspect / pictureAspect, 1.0, 0.03) << actor.GetName() << " in " << path;
            checked.insert(path);
        });
    }
    EXPECT_GE(checked.size(), 100u);
}

// Test that the pictures the editor and the layers take by file name decode.
TEST_F(SampleProject, PicturesTakenByNameDecode)
{
    std::vector<std::string> pictures = {"Editor\\bulb.png", "Editor\\target.png", "Editor\\Tile_Empty.png",
                                         "Data\\Particles\\Plankton_01.png"};
    std::vector<std::string> elements;
    ASSERT_TRUE(Vell::BundleSystem::Instance()->FindFiles(elements, "Data\\LandscapeElements", Vell::FindFlags::Files, false));
    int pngs = 0, scenes = 0;
    for (const std::string& name : elements) {
        if (name.ends_with(".png")) {
            pictures.push_back("Data\\LandscapeElements\\" + name);
            ++pngs;
        }
        scenes += name.ends_with(".scene");
    }
    EXPECT_GE(pngs, 3);
    EXPECT_GE(scenes, 2);
    for (const std::string& path : pictures) {
        SCOPED_TRACE(path);
        Vell::MemoryTexture picture;
        picture.LoadFromFile(path);
        EXPECT_GT(picture.GetImageWidth(), 0);
        EXPECT_GT(picture.GetImageHeight(), 0);
    }
}

// Test that one landscape element shows another scene file through Source.
TEST_F(SampleProject, ALandscapeElementUsesASource)
{
    std::vector<std::string> elements;
    ASSERT_TRUE(Vell::BundleSystem::Instance()->FindFiles(elements, "Data\\LandscapeElements", Vell::FindFlags::Files, false));
    int sourced = 0;
    for (const std::string& name : elements) {
        if (!name.ends_with(".scene"))
            continue;
        const std::unique_ptr<Actor> root = Load("Data\\LandscapeElements\\" + name);
        Walk(*root, [&](const Actor& actor) {
            if (!actor.GetSource().empty()) {
                ++sourced;
                EXPECT_GT(actor.GetChildren().GetCount(), 0u) << actor.GetSource() << " showed nothing";
            }
        });
    }
    EXPECT_GE(sourced, 1);
}

// Test that the ".attributes" files read and give the looks and landscape elements pixel-exact
// hit tests, and leave the tiles alone.
TEST_F(SampleProject, AttributesGivePixelAccessToLooks)
{
    Vell::FileAttributes* attributes = Vell::FileAttributes::Instance();
    attributes->Rebuild();
    for (const char* path : {"Data/Characters/Crab.png", "Data/Items/Coin.png", "Data/LandscapeElements/Kelp01.png"})
        EXPECT_TRUE(attributes->GetBool(path, "PixelAccess", false)) << path;
    EXPECT_FALSE(attributes->GetBool("Data/Tilesets/Rock/Base.png", "PixelAccess", false));
}

// Test that the tileset list and every scene it names load through the level model's reader as
// the editor loads them, map tiles included, without a warning or a note (an outdated map-tile
// scene logs one), and that the list covers the cases the editor shows: a tileset without
// description, one without the slash pieces, one with three "Top" variants; each has its button
// picture.
TEST_F(SampleProject, TilesetsLoadWithoutWarnings)
{
    LogCapture log;
    LoadTilesets(true);
    EXPECT_EQ(log.log, "");
    ASSERT_GE(GetTilesetCount(), 3);
    bool undescribed = false, withoutSlashes = false, threeTops = false;
    for (int i = 0; i < GetTilesetCount(); ++i) {
        const TilesetInfo& tileset = GetTileset(i);
        SCOPED_TRACE(tileset.Name);
        EXPECT_EQ(FindTileset(tileset.Index), &tileset) << "index used twice";
        EXPECT_NE(tileset.MapScene, nullptr);
        undescribed = undescribed || tileset.Description.empty();
        for (int mask = 1; mask < TileMaskCount; ++mask) {
            if (mask != 6 && mask != 9) {
                EXPECT_GE(tileset.PieceCounts[mask], 1) << PieceName(mask);
            }
        }
        withoutSlashes = withoutSlashes || (tileset.PieceCounts[6] == 0 && tileset.PieceCounts[9] == 0);
        threeTops = threeTops || tileset.PieceCounts[3] == 3;
        EXPECT_TRUE(Vell::BundleSystem::Instance()->FileExists("Editor\\Tile_" + tileset.Name + ".png", Vell::FileKind::File));
    }
    EXPECT_TRUE(undescribed);
    EXPECT_TRUE(withoutSlashes);
    EXPECT_TRUE(threeTops);
    FreeTilesets();
}

// Test that the sound manager reads the six bank folders, spelled as the game spells them, and the
// presets without a word logged; every bank holds sounds that libsndfile reads, and every sound a
// preset names is a file of the project.
TEST_F(SampleProject, SoundBanksAndPresetsRead)
{
    SoundManager sounds;
    LogCapture log;
    sounds.Init();
    EXPECT_EQ(log.log, "");

    for (const SoundBank& bank : sounds.Banks) {
        EXPECT_FALSE(bank.Files.empty());
        for (std::string path : bank.Files) {
            SCOPED_TRACE(path);
            std::replace(path.begin(), path.end(), '\\', '/');
            path = kProjectDirectory + "/" + path;
            SF_INFO info{};
            SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
            ASSERT_NE(sound, nullptr);
            EXPECT_GT(info.frames, 0);
            sf_close(sound);
        }
    }

    EXPECT_GE(sounds.Presets.size(), 3u);
    EXPECT_EQ(sounds.PresetNames.size(), sounds.Presets.size()) << "a preset opened twice";
    for (const auto& [name, preset] : sounds.Presets) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(preset.count("sound"));
        for (const std::string& sound : preset.at("sound"))
            EXPECT_TRUE(Vell::BundleSystem::Instance()->FileExists(sound, Vell::FileKind::File)) << sound;
    }
}

constexpr float kUnsetFloat = -1.0e30f;
constexpr std::int32_t kUnsetInt = INT32_MIN;
const std::string kUnsetString = "\x01unset";

// Gives every variable a value that Config.cfg cannot hold (lists empty), bools the given one.
void PresetUnset(GameConfig& config, bool boolValue)
{
    const GameConfig::VarInfo* table = GameConfig::GetVarTable();
    for (int row = 0; row < GameConfig::kVarCount; ++row) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(config.*member)>;
                if constexpr (std::is_same_v<Value, GameConfig::Float>)
                    config.*member = kUnsetFloat;
                else if constexpr (std::is_same_v<Value, GameConfig::Int>)
                    config.*member = kUnsetInt;
                else if constexpr (std::is_same_v<Value, GameConfig::Bool>)
                    config.*member = boolValue;
                else if constexpr (std::is_same_v<Value, GameConfig::String>)
                    config.*member = kUnsetString;
                else
                    (config.*member).clear();
            },
            table[row].field);
    }
}

// Test that the game's reader takes Config.cfg without a warning (a name it does not know logs
// "variable not found") and that the file sets every one of the 248 tuning variables: no field
// keeps the value it had before, and each bool comes out the same from true and from false.
TEST_F(SampleProject, ConfigSetsEveryTuningVariableWithoutWarnings)
{
    GameConfig config, other;
    PresetUnset(config, true);
    PresetUnset(other, false);
    LogCapture log;
    config.Load("Config.cfg");
    other.Load("Config.cfg");
    EXPECT_EQ(log.log, "");

    const GameConfig::VarInfo* table = GameConfig::GetVarTable();
    for (int row = 0; row < GameConfig::kVarCount; ++row) {
        SCOPED_TRACE(table[row].name);
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(config.*member)>;
                if constexpr (std::is_same_v<Value, GameConfig::Float>)
                    EXPECT_NE(config.*member, kUnsetFloat);
                else if constexpr (std::is_same_v<Value, GameConfig::Int>)
                    EXPECT_NE(config.*member, kUnsetInt);
                else if constexpr (std::is_same_v<Value, GameConfig::Bool>)
                    EXPECT_EQ(config.*member, other.*member);
                else if constexpr (std::is_same_v<Value, GameConfig::String>)
                    EXPECT_NE(config.*member, kUnsetString);
                else
                    EXPECT_FALSE((config.*member).empty());
            },
            table[row].field);
    }
}

// Test that the text data is stored as its readers expect: no byte-order mark, every line ended by
// CR LF, as the engine's own text archives write them.
TEST_F(SampleProject, TextFilesHaveNoByteOrderMarkAndEndLinesWithCrLf)
{
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSampleSource)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        const std::string text = ReadText(entry.path());
        EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            } else if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
            }
        }
    }
    EXPECT_GE(files, 20);
}

} // namespace
