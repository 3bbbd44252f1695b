// The looks of the bosses, power-ups, scenery, mechanisms, triggers and markers: which actor of
// which scene each class shows, the marker it starts from, and what happens when the scenes do
// not give it a graphic.
#include "LookScenesFixture.h"
#include "ObjectsTestSupport.h"

#include "GameClassTable.h"

#include "ClassRegistry.h"
#include "Crusher.h"
#include "GameObject.h"
#include "Graphic.h"
#include "Image.h"
#include "Light.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<GameObject> Make(const std::string& className)
{
    const Vell::ClassInfo* description = Vell::ClassRegistry::Find(className);
    EXPECT_NE(description, nullptr) << className;
    return std::unique_ptr<GameObject>(description ? Vell::DynamicCast<GameObject>(description->CreateInstance()) : nullptr);
}

struct LookRow {
    const char* className;
    const char* sceneFile;
    const char* actor;
    // The frame of the marker the look starts from; -1 when it is not started.
    int frame;
};

const char* const kC = "Data\\characters.scene";
const char* const kI = "Data\\items.scene";

const LookRow kLooks[] = {
    {"BossFighter", kC, "FighterEnemy", -1},
    {"BossSwimmer", kC, "BadSwimer", -1},
    {"BossSeahorse", kC, "Seahorse", -1},
    {"BossScout", kC, "BadScout", -1},
    {"BossStealth", kC, "BadStealthHelper", 3},
    {"BossFreezer", kC, "BadFreezer", -1},
    {"BossSonar", kC, "BadSonar", -1},
    {"BossDefenders", "Data\\bad_turtles_demo.scene", "Demo", -1},
    {"BossDrUrchin", "Data\\dr_urchin_demo.scene", "Demo", -1},
    {"PlantSpeedBurst", kI, "SpeedBurst", -1},
    {"FruitSpeedBurst", kI, "SpeedBurstFruit", -1},
    {"PlantSuperGlow", kI, "SuperGlow", -1},
    {"FruitSuperGlow", kI, "SuperGlowFruit", -1},
    {"PlantZoraBlast", kI, "ZoraBlast", -1},
    {"FruitZoraBlast", kI, "ZoraBlastFruit", -1},
    {"PlantFortune", kI, "Fortune", -1},
    {"FruitFortune", kI, "FortuneFruit", -1},
    {"PlantSticky", kI, "Sticky", -1},
    {"FruitSticky", kI, "StickyFruit", -1},
    {"Coin", kI, "Coin", 2},
    {"Avatar", kC, "Avatar", -1},
    {"AnglerFish", kC, "AnglerFish", -1},
    {"Shell", kC, "Shell", -1},
    {"BubbleWall", kI, "BubbleWall", -1},
    {"FishSchool", kC, "FireFly", -1},
    {"ElectricEel", kC, "Eel", -1},
    {"Jellyfish", kC, "Jellyfish", -1},
    {"LostLure", kC, "LostLurePuffer", -1},
    {"ToxicJunk", kI, "Barrel1", -1},
    {"Tentacle", kC, "TentaclePlant", -1},
    {"Geyser", kI, "Geyser", 4},
    {"AreaTrigger", kI, "AreaTrigger", -1},
    {"Exit", kI, "Exit", 1},
    {"FriendsHouse", kI, "FriendsHouse", -1},
    {"PathVertex", kI, "PathVertex", -1},
};

// Every game class of these groups, the three whose looks are not one actor of a scene included.
std::vector<std::string> AllClasses()
{
    std::vector<std::string> names;
    for (const LookRow& row : kLooks)
        names.push_back(row.className);
    for (const char* name : {"Crusher", "Light", "Landmark"})
        names.push_back(name);
    return names;
}

} // namespace

// Test that each class shows a copy of its actor of its scene, started from its marker where it
// has one and left stopped otherwise.
TEST(ThingLooks, EachClassShowsItsActorFromItsMarker)
{
    for (const LookRow& row : kLooks) {
        SCOPED_TRACE(row.className);
        ASSERT_TRUE(LookScenes::ActorsOf(row.sceneFile).count(row.actor));
        std::unique_ptr<GameObject> object = Make(row.className);
        ASSERT_NE(object, nullptr);
        Vell::Graphic* look = object->GetVisual();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->GetName(), row.actor);
        EXPECT_EQ(look->GetParent(), nullptr);
        EXPECT_EQ(look->IsPlaying(), row.frame >= 0);
        if (row.frame >= 0) {
            EXPECT_EQ(look->GetCurrentFrame(), row.frame);
        }
    }
}

// Test that a look that the scene gives as a plain actor leaves the object without a look, with
// a warning naming actor and scene, and that every setter, the crusher's placement and the
// light's selection then work without one; the light keeps its bulb, the landmark its icon.
TEST(ThingLooks, ActorsThatAreNoGraphicsLeaveTheObjectWithoutALook)
{
    LookScenes::Variant variant;
    for (const LookRow& row : kLooks)
        variant.notGraphics.insert(row.actor);
    for (const char* actor : {"Crusher", "HammerFish", "CoralBarb", "CoralBarb04", "CoralBarb03", "Crystal01",
                              "Crystal05", "Crystal08", "Barrel2", "Wheel1", "Wheel2", "SchoolOfFish", "DefaultLight"})
        variant.notGraphics.insert(actor);
    LookScenes::ScopedLookScenes scenes(variant);

    for (const std::string& name : AllClasses()) {
        SCOPED_TRACE(name);
        LogCapture capture;
        std::unique_ptr<GameObject> object = Make(name);
        ASSERT_NE(object, nullptr);
        std::unique_ptr<GameObject> defaults = Make(name);
        for (const Vell::PropertyInfo* property : object->GetClassInfo()->GetProperties(true))
            ASSERT_TRUE(GeneratePropertyValue(*property, *object, *defaults)) << property->GetName();
        object->InitNew();
        object->SetSelected(true);
        object->SetSelected(false);
        for (CrusherVisual visual : {CrusherVisual::HammerFish, CrusherVisual::CoralBarb1, CrusherVisual::Crystal5,
                                     CrusherVisual::CoralBarb3})
            if (auto* crusher = Vell::DynamicCast<Crusher>(object.get()))
                crusher->SetVisual(visual);

        if (name == "Light") {
            const auto& light = static_cast<const Light&>(*object);
            EXPECT_EQ(light.GetEffect(), nullptr);
            ASSERT_NE(light.GetVisual(), nullptr);
            EXPECT_EQ(light.GetVisual()->GetChildren().GetCount(), 1u);
            EXPECT_EQ(light.GetVisual()->GetChildren().GetAt(0), light.GetBulb());
        } else if (name == "Landmark") {
            EXPECT_NE(object->GetVisual(), nullptr);
        } else {
            EXPECT_EQ(object->GetVisual(), nullptr);
            EXPECT_NE(capture.log.find("is not a graphic and cannot be a look"), std::string::npos);
        }
    }
}
