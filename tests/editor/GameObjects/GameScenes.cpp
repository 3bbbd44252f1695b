/*
 * Builds the text of small scene files in the archive format, with CRLF line ends and tab indents,
 * and writes them under the test data root. Image, Container, WithMarker and AnimatedPart compose
 * object texts. Plain, Characters and Items make ordered lists of actor names and texts, and
 * SceneText wraps a list in a scene named "root", swapping in replacement texts by name. A global
 * test environment writes all five files once, before the first test. ReplacedCharacters rewrites
 * only the characters file and empties the scene cache both when made and when destroyed.
 */
#include "GameScenes.h"

#include "ObjectsTestSupport.h"
#include "SceneCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameScenes {

// Every image is 64 x 64 with its pivot at the centre and HitTestMethod 0. The inner text goes
// just before the closing brace, so it must be whole tab-indented lines ending in CRLF.
std::string Image(const std::string& name, const std::string& inner)
{
    return "\"Vell::Image\" {\r\n\tName \"" + name
           + "\"\r\n\tSize [ 64.00000 64.00000 ]\r\n\tPivot [ 0.50000 0.50000 ]\r\n\tHitTestMethod 0\r\n" + inner
           + "}\r\n";
}

// The children are placed verbatim between "Actors [" and the closing bracket, so each must be a
// complete object text.
std::string Container(const std::string& name, const std::string& children)
{
    return "\"Vell::Scene\" {\r\n\tName \"" + name + "\"\r\n\tActors [\r\n" + children + "\t]\r\n" + "}\r\n";
}

namespace {

// WithMarker("Exit", "Idle", 1) gives an image whose Markers list holds one Vell::Marker named
// Idle at Frame 1.
std::string WithMarker(const std::string& name, const std::string& marker, int frame)
{
    return Image(name, "\tMarkers [\r\n\"Vell::Marker\" {\r\n\tName \"" + marker + "\"\r\n\tFrame "
                           + std::to_string(frame) + "\r\n}\r\n\t]\r\n");
}

// A body part whose timeline turns its inner image from 30 degrees at frame 0 to 60 at frame 10.
std::string AnimatedPart(const std::string& name)
{
    // The container takes the part's name while the animated image inside is "Scales". Frames and
    // Keys pair up by position: frame 0 gives 30, frame 10 gives 60.
    return Container(name, Image("Scales", "\tAnimators [\r\n"
                                           "\"Vell::TypedAnimator<float>\" {\r\n"
                                           "\tProperty \"Rotation@Vell::Graphic\"\r\n"
                                           "\tFrames [ 0 10 ]\r\n"
                                           "\tAttributes [ 0 0 ]\r\n"
                                           "\tKeys [ 30.00000 60.00000 ]\r\n"
                                           "}\r\n"
                                           "\t]\r\n"));
}

using Actors = std::vector<std::pair<std::string, std::string>>;

// The order of actors is kept. A name in replaced that no actor has is ignored, and a matching
// actor's whole object text is swapped for the given one.
std::string SceneText(const Actors& actors, const std::map<std::string, std::string>& replaced)
{
    std::string children;
    for (const auto& [name, text] : actors) {
        const auto found = replaced.find(name);
        children += found == replaced.end() ? text : found->second;
    }
    return Container("root", children);
}

Actors Plain(std::initializer_list<const char*> names)
{
    Actors actors;
    for (const char* name : names)
        actors.emplace_back(name, Image(name));
    return actors;
}

// The actors that need more than a plain image are appended after the plain list, so they come
// last in the scene.
Actors Characters()
{
    Actors actors = Plain({"Stem", "Chaser", "AnglerFish", "Shell", "FireFly", "SchoolOfFish", "Catcher", "Bubble",
                           "CrystalShark", "CrystalShark2", "CrystalShark3", "Thief", "Morpher", "MrGeneric",
                           "BubbleMaker", "Tank", "Avatar", "TentaclePlant", "FighterEnemy", "BadSwimer", "Seahorse",
                           "BadScout", "BadFreezer", "BadSonar", "SeaSerpent", "SeaSerpentTail", "Jellyfish",
                           "SeaHogCannonTop", "SeaHog", "SeaHogCannonBottom", "InkFish", "AquaticBeholder",
                           "LostLurePuffer"});
    actors.emplace_back("Puffer2", WithMarker("Puffer2", "Attack", 3));
    actors.emplace_back("Chomper", WithMarker("Chomper", "Editor", 4));
    actors.emplace_back("DragonFish", WithMarker("DragonFish", "Normal", 5));
    actors.emplace_back("BadStealthHelper", WithMarker("BadStealthHelper", "Show", 2));
    // Crab is a container named Crab holding the image "Question".
    actors.emplace_back("Crab", Container("Crab", Image("Question")));
    actors.emplace_back("SeaSerpentPart", AnimatedPart("SeaSerpentPart"));
    actors.emplace_back("Eel", Image("Eel", "\tScale [ 2.00000 0.50000 ]\r\n"));
    return actors;
}

Actors Items()
{
    Actors actors = Plain({"FriendsHouse", "BubbleWall", "Crusher", "HammerFish", "CoralBarb04", "CoralBarb03",
                           "Crystal01", "Crystal02", "Crystal03", "Crystal04", "Crystal05", "Crystal06", "Crystal07",
                           "Crystal08", "AreaTrigger", "SpeedBurst", "SpeedBurstFruit", "SuperGlow",
                           "SuperGlowFruit", "ZoraBlast", "ZoraBlastFruit", "Fortune", "FortuneFruit", "Sticky",
                           "StickyFruit", "Barrel1", "Barrel2", "Wheel1", "Wheel2", "Hive", "PathVertex"});
    // The name CoralBarb appears twice: the top container, and the animated part two levels down
    // inside "Stalk".
    actors.emplace_back("CoralBarb", Container("CoralBarb", Container("Stalk", AnimatedPart("CoralBarb"))));
    actors.emplace_back("Geyser", WithMarker("Geyser", "Max", 2));
    actors.emplace_back("Exit", WithMarker("Exit", "Idle", 1));
    actors.emplace_back("Coin", WithMarker("Coin", "Stand", 1));
    return actors;
}

void PutCharacters(const std::map<std::string, std::string>& replaced)
{
    ObjectsTest::DataRoot::Get().Put("Data/characters.scene", CharactersText(replaced));
}

class Environment : public ::testing::Environment {
public:
    // Runs once before the first test. The characters file goes through PutCharacters({}), the
    // same text that ReplacedCharacters restores.
    void SetUp() override
    {
        const ObjectsTest::DataRoot& root = ObjectsTest::DataRoot::Get();
        PutCharacters({});
        root.Put("Data/items.scene", SceneText(Items(), {}));
        root.Put("Data/effects.scene", SceneText(Plain({"DefaultLight", "OcclusionCircle"}), {}));
        root.Put("Data/bad_turtles_demo.scene", SceneText(Plain({"Demo"}), {}));
        root.Put("Data/dr_urchin_demo.scene", SceneText(Plain({"Demo"}), {}));
    }
};

// Evaluated during static initialisation, so the environment is registered before the tests run;
// googletest takes ownership of it.
[[maybe_unused]] ::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

std::string CharactersText(const std::map<std::string, std::string>& replaced)
{
    return SceneText(Characters(), replaced);
}

// The file is written before the cache is cleared, so the next load reads the replaced text and no
// look from the usual file is kept.
ReplacedCharacters::ReplacedCharacters(const std::map<std::string, std::string>& replaced)
{
    PutCharacters(replaced);
    ClearSceneCache();
}

// Puts back the usual text and clears the cache again, so later tests see only the standard
// characters.
ReplacedCharacters::~ReplacedCharacters()
{
    PutCharacters({});
    ClearSceneCache();
}

// A bare Vell::Actor with only a name: it has no size, pivot or hit test.
std::string PlainActor(const std::string& name) { return "\"Vell::Actor\" {\r\n\tName \"" + name + "\"\r\n}\r\n"; }

} // namespace GameScenes
