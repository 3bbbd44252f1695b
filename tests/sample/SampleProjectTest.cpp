// The bundled sample project, mounted as the project directory: every file the level model and
// the editor read is there, in the form its reader expects. Scene files load and hold the actors,
// markers and containers the looks of the game classes take from them; every picture decodes;
// the tileset list, the sound presets and the tuning variables follow their formats.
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

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Vell::Actor;

using SampleTest::kProjectDirectory;
using SampleTest::kSampleSource;

// The piece names of the tile code's corner masks 1 to 15.
const char* const kPieceNames[16] = {nullptr, "OutLT", "OutRT", "Top", "OutLB", "Left", "SlashForward", "InRB",
                                     "OutRB", "SlashBackward", "Right", "InLB", "Bottom", "InRT", "InLT", "Base"};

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

// The lines of a text file, without their ends (CR LF, LF or CR).
std::vector<std::string> Lines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::string line;
    const std::string text = ReadText(file);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string token; in >> token;)
        tokens.push_back(token);
    return tokens;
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

struct TilesetLine {
    int index = -1;
    std::string name;
    std::string description;
};

// Scans a line of the tileset list the way the level model does, with bounded widths.
bool ScanTilesetLine(const std::string& line, TilesetLine& out)
{
    char name[64] = {};
    char description[256] = {};
    float tileSize = 0, second = 0;
    const int items = std::sscanf(line.c_str(), "%d %63s %f %f \"%255[^\"]\"", &out.index, name, &tileSize, &second,
                                  description);
    out.name = name;
    out.description = description;
    return items >= 4 && tileSize > 0;
}

std::array<int, 16> PieceCounts(const Actor& scene)
{
    std::array<int, 16> counts{};
    for (const Actor* child : scene.GetChildren()) {
        EXPECT_NE(AsGraphic(child), nullptr) << child->GetName() << " is no graphic";
        for (int mask = 1; mask < 16; ++mask)
            counts[mask] += child->GetName() == kPieceNames[mask];
    }
    return counts;
}

// Test that the tileset list reads, names tilesets whose scenes and map tiles hold the same pieces,
// and covers the cases the editor shows: a tileset without description, one without the slash
// pieces, one with three "Top" variants; each has its button picture.
TEST_F(SampleProject, TilesetListAndScenes)
{
    const std::vector<std::string> lines = Lines(fs::path(kProjectDirectory) / "Data/Tilesets/Tilesets.txt");
    ASSERT_GE(lines.size(), 3u);
    std::set<int> indexes;
    bool undescribed = false, withoutSlashes = false, threeTops = false;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        TilesetLine tileset;
        ASSERT_TRUE(ScanTilesetLine(line, tileset));
        EXPECT_TRUE(tileset.index > 0 && tileset.index <= 255);
        EXPECT_TRUE(indexes.insert(tileset.index).second) << "index used twice";
        undescribed = undescribed || tileset.description.empty();

        const std::unique_ptr<Actor> scene = Load("Data\\tilesets\\" + tileset.name + ".scene");
        const std::unique_ptr<Actor> mapScene = Load("Data\\tilesets\\_MapTiles\\" + tileset.name + ".scene");
        const std::array<int, 16> counts = PieceCounts(*scene);
        EXPECT_EQ(PieceCounts(*mapScene), counts) << "map tiles outdated";
        for (int mask = 1; mask < 16; ++mask) {
            if (mask != 6 && mask != 9) {
                EXPECT_GE(counts[mask], 1) << kPieceNames[mask];
            }
        }
        withoutSlashes = withoutSlashes || (counts[6] == 0 && counts[9] == 0);
        threeTops = threeTops || counts[3] == 3;
        EXPECT_TRUE(Vell::BundleSystem::Instance()->FileExists("Editor\\Tile_" + tileset.name + ".png", Vell::FileKind::File));
    }
    EXPECT_TRUE(undescribed);
    EXPECT_TRUE(withoutSlashes);
    EXPECT_TRUE(threeTops);
}

// Test that every preset line reads: a "preset" line before any key, exactly two words in each
// line's first expression, and every sound a preset names is a file of the project.
TEST_F(SampleProject, SoundPresetsRead)
{
    std::vector<std::string> presets;
    for (const std::string& line : Lines(fs::path(kProjectDirectory) / "Data/Sound/Presets.txt")) {
        if (line.size() < 2 || line.compare(0, 2, "//") == 0)
            continue;
        SCOPED_TRACE(line);
        const std::vector<std::string> tokens = Tokens(line.substr(0, line.find(',')));
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(line.find('\t'), std::string::npos) << "tabs do not separate words here";
        if (tokens[0] == "preset") {
            presets.push_back(tokens[1]);
            continue;
        }
        ASSERT_FALSE(presets.empty()) << "key before any preset";
        if (tokens[0] == "sound") {
            EXPECT_TRUE(Vell::BundleSystem::Instance()->FileExists(tokens[1], Vell::FileKind::File)) << tokens[1];
        }
    }
    EXPECT_GE(presets.size(), 3u);
    EXPECT_EQ(std::set<std::string>(presets.begin(), presets.end()).size(), presets.size());
}

// Test that each of the six bank folders, spelled as the game spells them, holds sounds that
// libsndfile reads.
TEST_F(SampleProject, SoundBanksHoldSounds)
{
    for (const char* folder : {"Data\\Sound\\MonsterAttack", "Data\\Sound\\MosterGetAway", "Data\\Sound\\MonsterIdle",
                               "Data\\Sound\\FriendGet", "Data\\Sound\\FriendAdd", "Data\\Sound\\FriendLost"}) {
        SCOPED_TRACE(folder);
        std::vector<std::string> files;
        ASSERT_TRUE(Vell::BundleSystem::Instance()->FindFiles(files, folder, Vell::FindFlags::Files, false));
        int sounds = 0;
        for (const std::string& name : files) {
            if (!name.ends_with(".wav") && !name.ends_with(".ogg"))
                continue;
            ++sounds;
            std::string path = kProjectDirectory + "/" + folder + "/" + name;
            std::replace(path.begin(), path.end(), '\\', '/');
            SF_INFO info{};
            SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
            ASSERT_NE(sound, nullptr) << path;
            EXPECT_GT(info.frames, 0);
            sf_close(sound);
        }
        EXPECT_GE(sounds, 1);
    }
}

enum class VarType { Float, Int, Bool, FloatList, IntList, String };

// The game's 248 tuning variables in table order, with their types.
std::vector<std::pair<std::string, VarType>> TuningVariables()
{
    const char* const names[] = {
        "FirstStoryLevel", "MaxMouseRadius", "MaxGamePadRadius", "Inertia", "TemporaryInvincibilityTime",
        "ZoomFactorMin", "ZoomFactorMax", "MouseWheelZoomStep", "JoystickZoomStep", "DefaultCameraRadius",
        "DebrisWindowWidth", "DebrisWindowHeight", "CameraFollowRadius", "LumaraySpeed", "LumarayExtraBurstSpeed",
        "LumarayRushSpeedThreshold", "LosingFriendsSpeed", "LosingFriendsRate", "LumarayFreeExtraBurstSpeed",
        "LumarayFreeSpeedBurstMaxTime", "LumarayFreeSpeedBurstRecoverTime", "WallBounceForceFactors",
        "WallBounceMinForces", "WallBounceMaxForces", "TimeBetweenConsequentWallCollisions",
        "FriendLossCollisionTime", "FriendLossCollisionSpeed", "MinTimeBetweenFriendLoses", "EnemyHitForces",
        "TimeBetweenConsequentEnemyHits", "ChomperHitForce", "ConvertEnemyBounceFactor", "ConvertEnemyImpulse",
        "MaxChainAttackDist", "FriendsIconsFlashPeriod", "HouseIconFlashPeriod", "CreatureActivateDistance",
        "FriendRoamSpeed", "FriendChasedPanicRadius", "FriendChasedPanicTime", "FriendChasedPanicSpeed",
        "FriendLostPanicTimeMin", "FriendLostPanicTimeMax", "FriendLostPanicSpeed",
        "FriendConvertedFromEnemyPanicTime", "FriendConvertedFromEnemyPanicSpeed", "SummonBasicRadius",
        "SummonGrowRadiusFactor", "SummonForceFactor", "ChomperRoamSpeed", "ChomperAttackRadius",
        "ChomperRoamDeceleration", "ChomperRoamAcceleration", "ChomperAttackAcceleration", "ChomperAttackSpeed",
        "ChomperLoseTargetRadius", "ChaserAttackRadius", "ChaserAttackTime", "ChaserAttackAcceleration",
        "ChaserAttackSpeed", "ChaserAttackDeceleration", "ChaserWaitBeforeReturnTime", "ChaserReturnAcceleration",
        "ChaserReturnSpeed", "PufferAlertRadius", "PufferIdleRadius", "PufferMinAlertTime", "AnglerFishAttackRange",
        "AnglerFishDamageRange", "AnglerFishAttackDelay", "AnglerFishTimeBetweenAttacks", "ShellAttackRange",
        "ShellDamageRange", "ShellReactionTime", "ShellAttackDelay", "ShellTimeBetweenAttacks", "CatcherRoamSpeed",
        "CatcherAlertRadius", "CatcherRoamDeceleration", "CatcherRoamAcceleration", "CatcherLoseTargetRadius",
        "CatcherFollowSpeedFactor", "CatcherCatchRadius", "CatcherMaxAlertSpeed", "CatcherReloadTimeMin",
        "CatcherReloadTimeMax", "CatcherMaxFriends", "ThiefWaitingRadius", "ThiefAttackAcceleration",
        "ThiefAttackMaxSpeed", "ThiefNormalMaxSpeed", "ThiefFastRunAwayRadius", "ThiefFastRunAwayMaxSpeed",
        "ThiefDropFriendRadius", "ThiefDropFriendTime", "GenericMaxSpeed", "GenericAttackAcceleration",
        "GenericRepeatAttackRadius", "GenericRunAwayAcceleration", "GenericFastRunAwayRadius",
        "GenericFastRunAwayMaxSpeed", "GenericReloadTime", "MergerSearchForAnotherMergerRadius",
        "MergerTimeBetweenMergesMin", "MergerTimeBetweenMergesMax", "MergerMergeFactor", "FighterRadius",
        "FighterSearchEnemyRadius", "FighterDelayBetweenAttacks", "CrabWaitTimeRange", "CrabMoveTimeRange",
        "CrabTimeBetweenAttacksRange", "CrabMoveSpeed", "CrabAttackDistance", "CrabClawPunchFactor",
        "TankAttackSpeed", "TankDefaultMaxSpeed", "TankAttackPunchFactor", "TankStunningTime",
        "TankTimeBetweenAttacks", "DragonFishCatchRadius", "DragonFishDelayBetweenCatches", "ElectricEelAlertRadius",
        "ElectricEelCalmRadius", "ElectricEelFlashTime", "ElectricEelTimeBetweenFlashes",
        "ElectricEelTimeBetweenAttacks", "ElectricEelPlayerShockTime", "SeaSerpentAlertRadius",
        "SeaSerpentCalmRadius", "SeaSerpentIgnorePlayerAfterDamagingTime", "SeaSerpentMinTimeBetweenRushes",
        "SeaSerpentMinTimeBetweenBackRushes", "SeaSerpentRushSpeedIncreaseFactor",
        "SeaSerpentTimeToBeginGrowTailAfterHit", "SeaSerpentTimeBetweenGrowTailSegments", "SquidInkSlowdownFactor",
        "SquidInkWearOffTime", "SquidDontAttackPlayerAfterSprayingInkTime", "BeholderSpeedFull",
        "BeholderSpeedEmpty", "BeholderBurstAmount", "BeholderTimeBetweenBursts", "BeholderScoreForKillingChild",
        "BeholderChildSonarPunchFactor", "HiveCatchRadius", "ScoutDelayBetweenFriendReturns",
        "StealthTimeToActivate", "StealthActiveTime", "StealthEnemyDetectRadius", "BossFighterChargeSpeed",
        "BossFighterAttackPunchFactor", "BossFighterStunningTime", "BossSwimmerTwoStarTime",
        "BossSwimmerThreeStarTime", "BossSwimmerFourStarTime", "BossStealthHitPoints", "BossFreezerHitPoints",
        "BossFreezerSpeed", "BossFreezerReloadTime", "BossFreezerPlayerSlowTime", "BossFreezerPlayerSlowFactor",
        "BossSonarHitPoints", "BossSonarTimeBetweenAttacks", "BossSonarMaxAttackRadius", "BossDefendersMaxSpeed",
        "BossDefendersAttackAcceleration", "BossDefendersRepeatAttackRadius", "BossDefendersDontAttackAfterDamageTime",
        "BossUrchinActiveAreaMinX", "BossUrchinActiveAreaMinY", "BossUrchinActiveAreaMaxX",
        "BossUrchinActiveAreaMaxY", "BossUrchinNormalMoveSpeed", "BossUrchinNormalTurnSpeed",
        "BossUrchinChaseMoveSpeed", "BossUrchinChaseTurnSpeed", "BossUrchinBodyRadius",
        "BossUrchinStartWhirlpoolRadius", "BossUrchinMinChaseTime", "BossUrchinWhirlTakeFriendsFromPlayerInterval",
        "BossUrchinReleaseFriendsLimit", "BossUrchinMinDistanceBetweenSuckAndReleasePoints",
        "BossUrchinFuriousMoveSpeed", "BossUrchinFuriousTurnSpeed", "BossUrchinFuriousTime",
        "BossUrchinFuriousTimeBetweenChangingDirections", "BossUrchinTestMode", "BubbleMaxFriends",
        "BubbleMakerAttackRadius", "BubbleMakerTimeBetweenShots", "BubbleMakerProjectileStartVelocity",
        "BubbleMakerProjectileLifeTime", "FreezerScale", "FreezerCompletelyFreezeRadius", "FreezerReloadTime",
        "FreezerFreezeTime", "FreezerDefaultAlertRadius", "FreezerDefaultFreezeRadius", "SeahorseSearchEnemyRadius",
        "SeahorseReloadTime", "SeahorseHitDamagePercent", "SeahorseMinHitRadius", "SonarScale", "SonarReloadTime",
        "SonarDefaultAlertRadius", "SonarDefaultPushRadius", "SonarMaxPushForce", "SonarMinPushForce",
        "SonarWallHitDamage", "SonarMinWallHitDamageRadius", "DefendersCount", "DefendersTimeBeforeReturn",
        "DefendersOrbitScale", "CoinScale", "CoinCost", "CoinSmallCreatureDropChance", "CoinMediumCreatureDropChance",
        "CoinLargeCreatureDropChance", "MediumCreatureRadius", "LargeCreatureRadius", "ScoringMultiplierRadiuses",
        "ScoringMultiplierPercents", "BringFriendScore", "PickCoinScore", "SpeedBurstKillAdditionalScores",
        "ComboKills", "SuperComboKills", "MegaComboKills", "FantasticComboKills", "ComboScore", "SuperComboScore",
        "MegaComboScore", "FantasticComboScore", "SpeedBurstPowerUpTime", "SuperGlowPowerUpTime",
        "InvincibilityPowerUpTime", "ZoraBlastPowerUpRadius", "FighterUpgradeCost", "ScoutUpgradeCost",
        "StealthUpgradeCost", "SwimmerUpgradeCost", "FreezerUpgradeCost", "SonarUpgradeCost",
        "DefendersUpgradeCost", "SeahorseUpgradeCost", "HelperSmallStarDistance", "HelperMediumStarDistance",
    };
    const std::set<std::string> ints = {"CatcherMaxFriends", "BeholderBurstAmount", "BeholderScoreForKillingChild",
                                        "BossSonarHitPoints", "BossUrchinReleaseFriendsLimit", "BubbleMaxFriends",
                                        "BringFriendScore", "ComboKills", "SuperComboKills", "MegaComboKills",
                                        "FantasticComboKills", "ComboScore", "SuperComboScore", "MegaComboScore",
                                        "FantasticComboScore"};
    const std::set<std::string> floatLists = {
        "LumarayExtraBurstSpeed", "LosingFriendsRate", "LumarayFreeExtraBurstSpeed", "LumarayFreeSpeedBurstMaxTime",
        "LumarayFreeSpeedBurstRecoverTime", "WallBounceForceFactors", "WallBounceMinForces", "WallBounceMaxForces",
        "MinTimeBetweenFriendLoses", "EnemyHitForces", "FighterRadius", "FighterDelayBetweenAttacks",
        "CrabWaitTimeRange", "CrabMoveTimeRange", "CrabTimeBetweenAttacksRange", "ScoutDelayBetweenFriendReturns",
        "StealthTimeToActivate", "StealthActiveTime", "BossDefendersMaxSpeed", "BossDefendersAttackAcceleration",
        "FreezerScale", "FreezerCompletelyFreezeRadius", "FreezerReloadTime", "FreezerFreezeTime",
        "SeahorseReloadTime", "SeahorseHitDamagePercent", "SonarScale", "SonarReloadTime", "SonarMaxPushForce",
        "SonarMinPushForce", "CoinScale", "ScoringMultiplierRadiuses"};
    const std::set<std::string> intLists = {
        "BossStealthHitPoints", "BossFreezerHitPoints", "DefendersCount", "CoinCost", "CoinSmallCreatureDropChance",
        "CoinMediumCreatureDropChance", "CoinLargeCreatureDropChance", "ScoringMultiplierPercents", "PickCoinScore",
        "SpeedBurstKillAdditionalScores", "FighterUpgradeCost", "ScoutUpgradeCost", "StealthUpgradeCost",
        "SwimmerUpgradeCost", "FreezerUpgradeCost", "SonarUpgradeCost", "DefendersUpgradeCost",
        "SeahorseUpgradeCost"};
    std::vector<std::pair<std::string, VarType>> variables;
    for (const char* name : names) {
        VarType type = VarType::Float;
        if (ints.count(name))
            type = VarType::Int;
        else if (floatLists.count(name))
            type = VarType::FloatList;
        else if (intLists.count(name))
            type = VarType::IntList;
        else if (std::string(name) == "BossUrchinTestMode")
            type = VarType::Bool;
        else if (std::string(name) == "FirstStoryLevel")
            type = VarType::String;
        variables.emplace_back(name, type);
    }
    return variables;
}

bool IsNumber(const std::string& token, bool integer)
{
    char* end = nullptr;
    if (integer)
        std::strtol(token.c_str(), &end, 10);
    else
        std::strtod(token.c_str(), &end);
    return !token.empty() && *end == '\0';
}

// Test that Config.cfg sets each of the 248 tuning variables exactly once, in table order, with a
// value of its type (lists with at least one value), and names nothing else.
TEST_F(SampleProject, ConfigSetsEveryTuningVariableOnce)
{
    const std::vector<std::pair<std::string, VarType>> variables = TuningVariables();
    ASSERT_EQ(variables.size(), 248u);
    std::map<std::string, VarType> types(variables.begin(), variables.end());
    ASSERT_EQ(types.size(), 248u) << "names in the table twice";

    std::vector<std::string> order;
    for (const std::string& line : Lines(fs::path(kProjectDirectory) / "Config.cfg")) {
        if (line.size() < 2 || line.compare(0, 2, "//") == 0)
            continue;
        SCOPED_TRACE(line);
        const std::vector<std::string> tokens = Tokens(line);
        ASSERT_FALSE(tokens.empty());
        const auto found = types.find(tokens[0]);
        ASSERT_NE(found, types.end()) << "variable not found";
        order.push_back(tokens[0]);
        const std::vector<std::string> values(tokens.begin() + 1, tokens.end());
        switch (found->second) {
        case VarType::Float:
        case VarType::Int:
            ASSERT_EQ(values.size(), 1u);
            EXPECT_TRUE(IsNumber(values[0], found->second == VarType::Int)) << values[0];
            break;
        case VarType::Bool:
            ASSERT_EQ(values.size(), 1u);
            EXPECT_TRUE(values[0] == "true" || values[0] == "false") << values[0];
            break;
        case VarType::FloatList:
        case VarType::IntList:
            EXPECT_FALSE(values.empty());
            for (const std::string& value : values)
                EXPECT_TRUE(IsNumber(value, found->second == VarType::IntList)) << value;
            break;
        case VarType::String:
            EXPECT_EQ(values.size(), 1u) << "only the first word is read";
            break;
        }
    }
    std::vector<std::string> expected;
    for (const auto& variable : variables)
        expected.push_back(variable.first);
    EXPECT_EQ(order, expected);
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
