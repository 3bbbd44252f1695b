/*
 * Checks the creature classes against the creature tests' characters scene, which the Creatures
 * fixture installs through CreatureSceneTest before each test and removes after it. One
 * table-driven test creates each class by its registered name and checks its look and defaults.
 * The other tests check each class's own property defaults, how Radius scales the look when set
 * and when read from text, and how the sea hog's composite look is built, turned, scaled and hit
 * inside a level.
 */
#include "Bubble.h"
#include "Catcher.h"
#include "Chaser.h"
#include "DragonFish.h"
#include "Hive.h"
#include "SeaHog.h"
#include "SeaSerpent.h"
#include "Stem.h"

#include "CreatureScenes.h"
#include "GameClassTable.h"
#include "ObjectsTestSupport.h"

#include "ClassRegistry.h"
#include "Graphic.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Looks the class up by its exact registered name and returns a new instance cast to Creature;
// returns null when no class of that name is registered.
std::unique_ptr<Creature> Create(const std::string& className)
{
    const Vell::ClassInfo* description = Vell::ClassRegistry::Find(className);
    if (!description)
        return nullptr;
    return std::unique_ptr<Creature>(Vell::DynamicCast<Creature>(description->CreateInstance()));
}

} // namespace

class Creatures : public CreatureSceneTest {
};

// Test that each creature class shows its own actor, started at its marker, scaled to its
// initial Radius over its reference radius, with Creature's other defaults.
TEST_F(Creatures, EachClassShowsItsActorScaledByItsRadius)
{
    // One expected class: the actor its look should be named after, the marker frame its timeline
    // starts at, and its reference radius and initial Radius.
    struct Row {
        const char* className;
        const char* actor; // null for the composite looks
        int markerFrame;   // -1: the timeline is not started
        float referenceRadius;
        float radius;
    };
    // Radius over reference radius gives the look's scale, so Chaser gets 0.37 / 0.29 ≈ 1.2758621
    // and Bubble shrinks to 0.37 / 0.75. Puffer2, Chomper and DragonFish carry the markers listed
    // in CreatureScenes.h, at frames 3, 4 and 5.
    const Row rows[] = {
        {"Stem", "Stem", -1, 0.15f, 0.15f},
        {"Puffer", "Puffer2", 3, 0.38f, 0.38f},
        {"Chaser", "Chaser", -1, 0.29f, 0.37f},
        {"Chomper", "Chomper", 4, 0.34f, 0.34f},
        {"Catcher", "Catcher", -1, 0.24f, 0.33f},
        {"Bubble", "Bubble", -1, 0.75f, 0.37f},
        {"CrystalShark", "CrystalShark", -1, 0.69f, 0.5f},
        {"CrystalShark2", "CrystalShark2", -1, 0.69f, 0.5f},
        {"CrystalShark3", "CrystalShark3", -1, 0.69f, 0.5f},
        {"DragonFish", "DragonFish", 5, 0.82f, 0.6f},
        {"Thief", "Thief", -1, 0.23f, 0.3f},
        {"Merger", "Morpher", -1, 0.16f, 0.3f},
        {"MrGeneric", "MrGeneric", -1, 0.35f, 0.37f},
        {"BubbleMaker", "BubbleMaker", -1, 0.41f, 0.37f},
        {"Crab", "Crab", -1, 0.36f, 0.36f},
        {"TankFish", "Tank", -1, 0.5f, 0.5f},
        {"Squid", "InkFish", -1, 0.53f, 0.4f},
        {"Beholder", "AquaticBeholder", -1, 0.29f, 0.35f},
        {"Hive", "Hive", -1, 0.47f, 0.47f},
        {"SeaHog", nullptr, -1, 0.35f, 0.35f},
        {"SeaSerpent", nullptr, -1, 0.77f, 0.5f},
    };
    for (const Row& row : rows) {
        // Names the class in every failure reported during this pass of the loop.
        SCOPED_TRACE(row.className);
        std::unique_ptr<Creature> creature = Create(row.className);
        // An unregistered class ends the whole test, so the rows after it go unchecked.
        ASSERT_NE(creature, nullptr);
        // The radii are compared exactly, not within a tolerance.
        EXPECT_EQ(creature->GetReferenceRadius(), row.referenceRadius);
        EXPECT_EQ(creature->GetRadius(), row.radius);
        EXPECT_EQ(creature->GetSpeed(), 1.0f);
        EXPECT_FALSE(creature->GetInstantKill());
        EXPECT_EQ(creature->GetPosition(), Vell::Vector2(0.0f, 0.0f));

        const Vell::Graphic* look = creature->GetVisual();
        ASSERT_NE(look, nullptr);
        // The creature is in no scene yet, so its look has no parent.
        EXPECT_EQ(look->GetParent(), nullptr);
        if (!row.actor)
            continue;
        EXPECT_EQ(look->GetName(), row.actor);
        // The quotient is computed from the row's own values, so it matches the look's scale only
        // when the class uses the same division, for example 0.15 / 0.15 = 1 for Stem.
        const float scale = row.radius / row.referenceRadius;
        EXPECT_EQ(look->GetScale(), Vell::Vector2(scale, scale));
        // The look should play exactly when the row names a marker, and then stand at that
        // marker's frame.
        EXPECT_EQ(look->IsPlaying(), row.markerFrame >= 0);
        if (row.markerFrame >= 0) {
            EXPECT_EQ(look->GetCurrentFrame(), row.markerFrame);
        }
    }
}

TEST_F(Creatures, ClassesWithPropertiesStartAtTheirDefaults)
{
    // Temporaries are enough where one getter is checked.
    EXPECT_EQ(Catcher().GetMaxFriends(), 0);
    EXPECT_EQ(Bubble().GetMaxFriends(), 0);
    DragonFish dragonFish;
    EXPECT_EQ(dragonFish.GetMaxFriends(), 10);
    EXPECT_EQ(dragonFish.GetPathVertex(), "");
    Hive hive;
    EXPECT_EQ(hive.GetHealth(), 100);
    EXPECT_EQ(hive.GetReloadTime(), 1.0f);
    EXPECT_EQ(hive.GetSpawnDescription(), "");
    SeaHog seaHog;
    // The look turns by Rotation + 90, so this default of -90 leaves it at 0, as the sea hog test
    // checks.
    EXPECT_EQ(seaHog.GetRotation(), -90.0f);
    EXPECT_EQ(seaHog.GetAttackDistance(), 4.0f);
    EXPECT_EQ(seaHog.GetAttackVelocity(), 3.1f);
    EXPECT_EQ(seaHog.GetReturnVelocity(), 1.0f);
    SeaSerpent seaSerpent;
    EXPECT_EQ(seaSerpent.GetRotation(), 0.0f);
    EXPECT_EQ(seaSerpent.GetPartsCount(), 10);
}

// Test that Radius scales the look whether it is set or read from a level, since the reader
// calls the setter.
TEST_F(Creatures, RadiusScalesTheLookWhenSetAndWhenRead)
{
    Chaser chaser;
    // Default Radius 0.37 over reference 0.29 is not exact in float, hence the tolerance; setting
    // 0.29 then gives exactly 1.
    EXPECT_FLOAT_EQ(chaser.GetVisual()->GetScale().X, 1.2758621f);
    chaser.SetRadius(0.29f);
    EXPECT_EQ(chaser.GetVisual()->GetScale(), Vell::Vector2(1.0f, 1.0f));

    // Reading calls SetRadius, so Radius 0.3 on Stem's reference 0.15 scales the look to 2.
    std::unique_ptr<Vell::Object> read = ObjectsTest::ReadObject("\"Stem\" {\r\n\tRadius 0.30000\r\n}\r\n", "creature");
    auto* stem = Vell::DynamicCast<Stem>(read.get());
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetVisual()->GetScale(), Vell::Vector2(2.0f, 2.0f));
}

// Test that the sea hog stacks its three actors on its position, front to back, is hit where
// they are, and turns them by Rotation + 90.
TEST_F(Creatures, SeaHogStacksThreeActorsTurnedByRotationPlus90)
{
    SeaHog seaHog;
    // The sea hog's look is a Scene holding its parts, not a single image.
    auto* look = Vell::DynamicCast<Vell::Scene>(seaHog.GetVisual());
    ASSERT_NE(look, nullptr);
    // Contents makes the scene hit only where one of its children is.
    EXPECT_EQ(look->GetHitTestMethod(), Vell::HitTestMethod::Contents);
    EXPECT_EQ(look->GetRotation(), 0.0f);
    EXPECT_EQ(look->GetScale(), Vell::Vector2(1.0f, 1.0f));
    const char* names[] = {"SeaHogCannonTop", "SeaHog", "SeaHogCannonBottom"};
    ASSERT_EQ(look->GetChildren().GetCount(), 3u);
    // Index 0 is the front child, so the cannon top is drawn over the body.
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto* part = static_cast<Vell::Graphic*>(look->GetChildren().GetAt(i));
        EXPECT_EQ(part->GetName(), names[i]);
        EXPECT_EQ(part->GetPosition(), Vell::Vector2(0.0f, 0.0f));
        EXPECT_FALSE(look->GetChildren().IsItemDisabled(i));
    }

    // Rotation 0 turns the look to 90.
    seaHog.SetRotation(0.0f);
    EXPECT_EQ(look->GetRotation(), 90.0f);
    // 0.7 over the reference radius 0.35 gives scale 2.
    seaHog.SetRadius(0.7f);
    EXPECT_EQ(look->GetScale(), Vell::Vector2(2.0f, 2.0f));

    // A sea hog placed in a level is hit on its parts.
    Vell::Scene level;
    // Position (1, 1) is (256, 256) in world units. Each 64 x 64 part scaled by 2 covers 192 to
    // 320 on both axes, which holds (256, 256) and misses (0, 0).
    seaHog.SetPosition(Vell::Vector2(1.0f, 1.0f));
    seaHog.SetParentScene(&level);
    // Updating the level first makes the parts show and be hit.
    level.Update(0);
    EXPECT_TRUE(seaHog.HitTest(Vell::Vector2(256.0f, 256.0f)));
    EXPECT_FALSE(seaHog.HitTest(Vell::Vector2(0.0f, 0.0f)));
    // The object must leave the scene before either is destroyed; GameObjectTest shows that
    // deleting an object still in a scene is fatal.
    seaHog.SetParentScene(nullptr);
}
