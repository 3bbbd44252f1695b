// Geysers, area triggers, landmarks, path vertices and friends' houses: what their setters and
// constructors do to their looks, and the house's own default.
#include "GameClassTable.h"

#include "AreaTrigger.h"
#include "FriendsHouse.h"
#include "Geyser.h"
#include "Landmark.h"
#include "PathVertex.h"

#include "Image.h"

#include <gtest/gtest.h>

#include <memory>

// Test that the geyser's look points along Direction: -90 when new, 0 for a Direction of 90.
TEST(Geyser, TheLookTurnsToDirectionLessNinety)
{
    Geyser geyser;
    EXPECT_FLOAT_EQ(geyser.GetVisual()->GetRotation(), -90.0f);
    geyser.SetDirection(90.0f);
    EXPECT_FLOAT_EQ(geyser.GetVisual()->GetRotation(), 0.0f);
    geyser.SetDirection(-45.0f);
    EXPECT_FLOAT_EQ(geyser.GetVisual()->GetRotation(), -135.0f);
}

// Test that the trigger's look covers Size in world units, and that Enabled tints it orange when
// false and white, not the scene's own tint, when true again.
TEST(AreaTrigger, SizeAndEnabledShapeAndTintTheLook)
{
    AreaTrigger trigger;
    EXPECT_EQ(trigger.GetVisual()->GetSize(), Vell::Vector2(768.0f, 768.0f));
    EXPECT_EQ(trigger.GetVisual()->GetColor().Value, 0xFF203040u);
    trigger.SetSize(Vell::Vector2(2.0f, 0.5f));
    EXPECT_EQ(trigger.GetVisual()->GetSize(), Vell::Vector2(512.0f, 128.0f));
    trigger.SetEnabled(false);
    EXPECT_EQ(trigger.GetVisual()->GetColor().Value, 0xFFFEA700u);
    trigger.SetEnabled(true);
    EXPECT_EQ(trigger.GetVisual()->GetColor().Value, 0xFFFFFFFFu);
}

// Test that a landmark shows the target icon at half its natural size, centred, and that a path
// vertex shows its look at scale 1 whatever the scene gives it.
TEST(Markers, LandmarksAndPathVerticesShowAtTheirOwnScale)
{
    Landmark landmark;
    const auto* icon = Vell::DynamicCast<Vell::Image>(landmark.GetVisual());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetTexturePath(), "Editor\\target.png");
    EXPECT_EQ(icon->GetSize(), Vell::Vector2(64.0f, 32.0f));
    EXPECT_EQ(icon->GetPivot(), Vell::Vector2(0.5f, 0.5f));
    EXPECT_EQ(icon->GetScale(), Vell::Vector2(0.5f, 0.5f));

    PathVertex vertex;
    EXPECT_EQ(vertex.GetVisual()->GetScale(), Vell::Vector2(1.0f, 1.0f));
}

// Test that a friends' house saves on trigger by default, so only the other value is written.
TEST(FriendsHouse, SavesOnTriggerByDefault)
{
    FriendsHouse house;
    EXPECT_TRUE(house.GetSaveOnTrigger());
    EXPECT_EQ(house.GetCount(), 1);
    EXPECT_EQ(WriteText(house), "\"FriendsHouse\" {\r\n}\r\n");
    house.SetSaveOnTrigger(false);
    EXPECT_EQ(WriteText(house), "\"FriendsHouse\" {\r\n\tSaveOnTrigger false\r\n}\r\n");
}
