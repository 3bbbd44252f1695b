// Eels, jellyfish, tentacles, lost lures, toxic junk and fish schools: how Scale, Rotation and
// Visual reach their looks.
#include "ElectricEel.h"
#include "FishSchool.h"
#include "Jellyfish.h"
#include "LostLure.h"
#include "Tentacle.h"
#include "ToxicJunk.h"

#include "Graphic.h"

#include <gtest/gtest.h>

// Test that an eel whose scene scale is (0.8, 0.6) shows (0.8, 0.8) when new and (1.6, 1.6) at
// Scale 2, and that Rotation turns it.
TEST(Scenery, TheEelScalesUniformlyFromItsSceneXScale)
{
    ElectricEel eel;
    EXPECT_FLOAT_EQ(eel.GetBaseScale(), 0.8f);
    EXPECT_EQ(eel.GetVisual()->GetScale(), Vell::Vector2(0.8f, 0.8f));
    eel.SetScale(2.0f);
    EXPECT_EQ(eel.GetVisual()->GetScale(), Vell::Vector2(1.6f, 1.6f));
    eel.SetRotation(45.0f);
    EXPECT_FLOAT_EQ(eel.GetVisual()->GetRotation(), 45.0f);
}

// Test that a jellyfish keeps its scene's scale pair (0.5, 0.25) and scales each axis by Scale.
TEST(Scenery, TheJellyfishScalesEachAxisOfItsSceneScale)
{
    Jellyfish jellyfish;
    EXPECT_EQ(jellyfish.GetVisual()->GetScale(), Vell::Vector2(0.5f, 0.25f));
    jellyfish.SetScale(2.0f);
    EXPECT_EQ(jellyfish.GetVisual()->GetScale(), Vell::Vector2(1.0f, 0.5f));
}

// Test that tentacles, lures and junk show their scene's scale and rotation until Scale and
// Rotation are set, and then exactly those values.
TEST(Scenery, ScaleAndRotationReachTheLookOnlyWhenSet)
{
    Tentacle tentacle;
    EXPECT_EQ(tentacle.GetVisual()->GetScale(), Vell::Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(tentacle.GetVisual()->GetRotation(), 30.0f);
    tentacle.SetScale(1.0f);
    EXPECT_EQ(tentacle.GetVisual()->GetScale(), Vell::Vector2(1.0f, 1.0f));
    tentacle.SetRotation(0.0f);
    EXPECT_FLOAT_EQ(tentacle.GetVisual()->GetRotation(), 0.0f);

    LostLure lure;
    EXPECT_EQ(lure.GetVisual()->GetScale(), Vell::Vector2(0.375f, 0.375f));
    lure.SetScale(2.0f);
    EXPECT_EQ(lure.GetVisual()->GetScale(), Vell::Vector2(2.0f, 2.0f));
}

// Test that junk rebuilt for Wheel 2 shows it with the current rotation and scale, and that a
// value outside the table keeps the look and applies them again.
TEST(Scenery, ToxicJunkRebuildsItsLookWithItsRotationAndScale)
{
    ToxicJunk junk;
    junk.SetRotation(30.0f);
    junk.SetScale(1.5f);
    junk.SetVisual(ToxicJunkVisual::Wheel2);
    const Vell::Graphic* wheel = junk.GameObject::GetVisual();
    EXPECT_EQ(wheel->GetName(), "Wheel2");
    EXPECT_FLOAT_EQ(wheel->GetRotation(), 30.0f);
    EXPECT_EQ(wheel->GetScale(), Vell::Vector2(1.5f, 1.5f));

    junk.GameObject::GetVisual()->SetRotation(0.0f);
    junk.SetVisual(static_cast<ToxicJunkVisual>(7));
    EXPECT_EQ(static_cast<int>(junk.GetVisual()), 7);
    EXPECT_EQ(junk.GameObject::GetVisual(), wheel);
    EXPECT_FLOAT_EQ(wheel->GetRotation(), 30.0f);
}

// Test that a school rebuilt for EyeFish shows "SchoolOfFish", and that a value outside the table
// is stored and keeps the look.
TEST(Scenery, FishSchoolsRebuildTheirLookByVisual)
{
    FishSchool school;
    EXPECT_EQ(school.GameObject::GetVisual()->GetName(), "FireFly");
    school.SetVisual(FishSchoolVisual::EyeFish);
    const Vell::Graphic* fish = school.GameObject::GetVisual();
    EXPECT_EQ(fish->GetName(), "SchoolOfFish");
    school.SetVisual(static_cast<FishSchoolVisual>(5));
    EXPECT_EQ(static_cast<int>(school.GetVisual()), 5);
    EXPECT_EQ(school.GameObject::GetVisual(), fish);
}
