/*
 * Writes another set of look scene files, one line per actor, into the data root, along with two
 * PNG textures. It also lends tests a Direct3D 8 texture device when they install none. Scenes
 * builds a table of files and actor specs once. ActorText turns one spec into text under a
 * Variant, and Write joins each file's actors, stores the file under a forward-slash path and
 * empties the scene cache. A global environment writes the standard scenes and the textures before
 * the first test. A listener installs a device and a null renderer at the start of each test that
 * has none and removes them at its end.
 */
#include "LookScenesFixture.h"

#include "ObjectsTestSupport.h"
#include "SceneCache.h"

#include "../../engine/Common/TextureTestSupport.h"
#include "../../engine/Platforms/Win32/TextureDeviceTestSupport.h"

#include "TextureManager.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace LookScenes {

namespace {

// What an actor of a look scene holds beyond its name, in the text of the scene format.
struct ActorSpec {
    // Name of the actor inside its scene.
    std::string name;
    // Text placed in the image object after its name, such as "Scale [ 0.8 0.6 ]"; empty for a
    // plain image.
    std::string fields;
};

// Backslash paths are the keys of Scenes and what ActorsOf expects.
const std::string kCharacters = "Data\\characters.scene";
const std::string kItems = "Data\\items.scene";

// Marker("Max", 4) gives a Markers list with one Vell::Marker named Max at Frame 4, all on one
// line.
std::string Marker(const std::string& name, int frame)
{
    return "Markers [ \"Vell::Marker\" { Name \"" + name + "\" Frame " + std::to_string(frame) + " } ]";
}

// The look scenes by file, with the fields the tests rely on.
const std::map<std::string, std::vector<ActorSpec>>& Scenes()
{
    // Built on the first call only; a function-local static is initialised once.
    static const std::map<std::string, std::vector<ActorSpec>> scenes = [] {
        std::map<std::string, std::vector<ActorSpec>> s;
        for (const char* name :
             {"Stem", "Puffer2", "Chaser", "Chomper", "AnglerFish", "Shell", "FireFly", "SchoolOfFish", "Catcher",
              "Bubble", "CrystalShark", "CrystalShark2", "CrystalShark3", "DragonFish", "Thief", "Morpher",
              "MrGeneric", "BubbleMaker", "Crab", "Tank", "Avatar", "FighterEnemy", "BadSwimer", "Seahorse",
              "BadScout", "BadFreezer", "BadSonar", "SeaSerpent", "SeaSerpentPart", "SeaSerpentTail",
              "SeaHogCannonTop", "SeaHog", "SeaHogCannonBottom", "InkFish", "AquaticBeholder"})
            s[kCharacters].push_back({name, ""});
        // The actors with fields of their own follow the plain ones in each file.
        s[kCharacters].push_back({"BadStealthHelper", Marker("Show", 3)});
        s[kCharacters].push_back({"Eel", "Scale [ 0.8 0.6 ]"});
        s[kCharacters].push_back({"Jellyfish", "Scale [ 0.5 0.25 ]"});
        s[kCharacters].push_back({"TentaclePlant", "Scale [ 0.5 0.5 ] Rotation 30"});
        s[kCharacters].push_back({"LostLurePuffer", "Scale [ 0.375 0.375 ]"});

        for (const char* name :
             {"FriendsHouse", "BubbleWall", "Crusher", "HammerFish", "CoralBarb04", "CoralBarb03", "SpeedBurst",
              "SpeedBurstFruit", "SuperGlow", "SuperGlowFruit", "ZoraBlast", "ZoraBlastFruit", "Fortune",
              "FortuneFruit", "Sticky", "StickyFruit", "Barrel1", "Barrel2", "Wheel1", "Wheel2", "Hive"})
            s[kItems].push_back({name, ""});
        // Gives Crystal01 up to Crystal08.
        for (int i = 1; i <= 8; ++i)
            s[kItems].push_back({"Crystal0" + std::to_string(i), ""});
        // The coral barb is a container whose animated part, deeper inside, has the same name.
        s[kItems].push_back({"CoralBarb", ""});
        s[kItems].push_back({"Geyser", Marker("Max", 4)});
        s[kItems].push_back({"Exit", Marker("Idle", 1)});
        s[kItems].push_back({"Coin", Marker("Stand", 2)});
        // A tint of the area trigger's image.
        s[kItems].push_back({"AreaTrigger", "Color 0xFF203040"});
        s[kItems].push_back({"PathVertex", "Scale [ 2.0 2.0 ]"});

        // Each of these files is assigned its whole actor list at once.
        s["Data\\effects.scene"] = {{"DefaultLight", ""}, {"OcclusionCircle", ""}};
        s["Data\\bad_turtles_demo.scene"] = {{"Demo", ""}};
        s["Data\\dr_urchin_demo.scene"] = {{"Demo", ""}};
        return s;
    }();
    return scenes;
}

// Checks run in order. A name in notGraphics becomes a bare Vell::Actor, even CoralBarb. CoralBarb
// is then built here, ignoring its fields, and any other name becomes an image with its fields.
std::string ActorText(const ActorSpec& actor, const Variant& variant)
{
    if (variant.notGraphics.count(actor.name))
        return "\"Vell::Actor\" { Name \"" + actor.name + "\" }\n";
    if (actor.name == "CoralBarb") {
        // Without the inner actor the coral barb is an empty container with an empty Actors list.
        const std::string inner = variant.coralBarbWithoutInner
                                      ? std::string()
                                      : "\"Vell::Scene\" { Name \"Body\" Actors [ \"Vell::Image\" { Name \"CoralBarb\" "
                                        + Marker("Wave", 6) + " } ] }";
        return "\"Vell::Scene\" { Name \"CoralBarb\" Actors [ " + inner + " ] }\n";
    }
    return "\"Vell::Image\" { Name \"" + actor.name + "\" " + actor.fields + " }\n";
}

// "Data\\items.scene" as a path below the data root.
std::string RootRelative(std::string file)
{
    // "Data\\items.scene" becomes "Data/items.scene".
    for (char& c : file)
        if (c == '\\')
            c = '/';
    return file;
}

class LookScenesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The scenes are written first, then the bulb (32 x 32) and target (64 x 32) textures,
        // each copied byte for byte into a string for Put.
        Write();
        const TextureTest::Bytes bulb = TextureTest::UniformRgbaPng(32, 32, 0xFF);
        const TextureTest::Bytes target = TextureTest::UniformRgbaPng(64, 32, 0xFF);
        ObjectsTest::DataRoot::Get().Put("Editor/bulb.png", std::string(bulb.begin(), bulb.end()));
        ObjectsTest::DataRoot::Get().Put("Editor/target.png", std::string(target.begin(), target.end()));
    }
};

// The icons of lights and landmarks are textures, which need a Direct3D device: a test that
// installs no device of its own gets this one for its duration, so that every game class can be
// made anywhere. Without EGL nothing is installed, and making an icon stops the binary.
class LookDeviceListener : public ::testing::EmptyTestEventListener {
public:
    // A test that already has a device or a renderer keeps it. The Direct3D object and device are
    // created once, on the first test that needs them, and reused for later tests.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (Vell::Win32::GetTextureDevice() || RendererSubsystem::GetInstance())
            return;
        if (!m_direct3D) {
            m_direct3D = Direct3DCreate8(D3D_SDK_VERSION);
            m_device = m_direct3D ? TextureTest::CreateTextureDevice(m_direct3D) : nullptr;
        }
        // If creation failed nothing is installed and m_installed stays false, so OnTestEnd does
        // nothing.
        if (!m_device)
            return;
        Vell::Win32::SetTextureDevice(m_direct3D, m_device);
        RendererSubsystem::SetInstance(&m_renderer);
        m_installed = true;
    }

    // Undoes only what OnTestStart installed. Textures are unloaded before the renderer and the
    // device are taken away.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (!m_installed)
            return;
        // The textures made on this device go with the test that made them.
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        RendererSubsystem::SetInstance(nullptr);
        Vell::Win32::SetTextureDevice(nullptr, nullptr);
        m_installed = false;
    }

    // Releases the device before the Direct3D object that made it, then clears both pointers.
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (m_device)
            m_device->Release();
        if (m_direct3D)
            m_direct3D->Release();
        m_device = nullptr;
        m_direct3D = nullptr;
    }

private:
    IDirect3D8* m_direct3D = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    TextureTest::NullRenderer m_renderer;
    // True only between an OnTestStart that installed the device and the matching OnTestEnd.
    bool m_installed = false;
};

[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new LookScenesEnvironment);

// The comma expression lets the listener be appended during static initialisation; googletest owns
// appended listeners.
[[maybe_unused]] const bool g_listening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new LookDeviceListener), true);

} // namespace

// Every file is rewritten in full, in the map's key order, and the cache is emptied only after all
// files are written.
void Write(const Variant& variant)
{
    for (const auto& [file, actors] : Scenes()) {
        std::string text = "\"Vell::Scene\" {\n\tName \"root\"\n\tActors [\n";
        for (const ActorSpec& actor : actors)
            text += "\t\t" + ActorText(actor, variant);
        text += "\t]\n}\n";
        ObjectsTest::DataRoot::Get().Put(RootRelative(file), text);
    }
    ClearSceneCache();
}

// Each file's set is filled on its first request and kept in a static map, whose references stay
// valid. An unknown file makes at throw std::out_of_range.
const std::set<std::string>& ActorsOf(const std::string& sceneFile)
{
    static std::map<std::string, std::set<std::string>> names;
    std::set<std::string>& found = names[sceneFile];
    if (found.empty())
        for (const ActorSpec& actor : Scenes().at(sceneFile))
            found.insert(actor.name);
    return found;
}

} // namespace LookScenes
