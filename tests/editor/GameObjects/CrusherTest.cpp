// The crusher: its looks by Visual, the limit those looks put on Distance, the turn to the
// direction of travel, and the order in which stored fields are applied.
#include "LookScenesFixture.h"
#include "ObjectsTestSupport.h"

#include "Crusher.h"

#include "Graphic.h"
#include "Image.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<Crusher> ReadCrusher(const std::string& fields)
{
    return ObjectsTest::ReadObject<Crusher>("\"Crusher\" {\r\n" + fields + "}\r\n", "crusher");
}

std::string Field(const std::string& name, const std::string& value) { return "\t" + name + " " + value + "\r\n"; }

} // namespace

// Test that a crusher read from a level ends with Distance limited by its look and turned to its
// direction of travel, whether Distance stands before or after Visual and Horizontal in the file:
// a Distance read first is limited when Visual arrives.
TEST(Crusher, DistanceIsLimitedByTheLookInEitherFieldOrder)
{
    struct Case {
        int visual;
        bool horizontal;
        float distance;
        float expectedDistance;
        float expectedRotation;
        const char* look;
    };
    const Case cases[] = {
        {2, false, 3.0f, 1.5f, 0.0f, "HammerFish"},
        {2, false, -3.0f, -1.5f, 180.0f, "HammerFish"},
        {3, true, 2.0f, 1.5f, -90.0f, "CoralBarb"},
        {12, false, -2.0f, -1.65625f, 180.0f, "CoralBarb04"},
        {13, true, 1.7f, 1.65625f, -90.0f, "CoralBarb03"},
        {13, true, 1.0f, 1.0f, -90.0f, "CoralBarb03"},
        {7, false, 3.0f, 3.0f, 0.0f, "Crystal04"},
        {11, true, -3.0f, -3.0f, 90.0f, "Crystal08"},
        {4, true, 0.0f, 0.0f, 90.0f, "Crystal01"},
        {1, true, 3.0f, 3.0f, 0.0f, "Crusher"},
        {0, false, -9.0f, -9.0f, 0.0f, ""},
    };
    for (const Case& c : cases) {
        const std::string visual = Field("Visual", std::to_string(c.visual));
        const std::string horizontal = Field("Horizontal", c.horizontal ? "true" : "false");
        const std::string distance = Field("Distance", std::to_string(c.distance));
        for (const std::string& fields : {visual + horizontal + distance, distance + horizontal + visual,
                                          distance + visual + horizontal}) {
            SCOPED_TRACE(fields);
            std::unique_ptr<Crusher> crusher = ReadCrusher(fields);
            ASSERT_NE(crusher, nullptr);
            EXPECT_EQ(static_cast<int>(crusher->GetVisual()), c.visual);
            EXPECT_FLOAT_EQ(crusher->GetDistance(), c.expectedDistance);
            const Vell::Graphic* look = crusher->GameObject::GetVisual();
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(look->GetName(), c.look);
            EXPECT_FLOAT_EQ(look->GetRotation(), c.expectedRotation);
        }
    }
}

// Test that the look limits Distance whenever Distance, Visual or Horizontal is set, and that a
// value outside the table keeps the look, Distance and the turn.
TEST(Crusher, SettersLimitDistanceAndTurnTheLook)
{
    Crusher crusher;
    crusher.SetDistance(5.0f);
    EXPECT_FLOAT_EQ(crusher.GetDistance(), 5.0f);
    crusher.SetVisual(CrusherVisual::CoralBarb2);
    EXPECT_FLOAT_EQ(crusher.GetDistance(), 1.65625f);
    crusher.SetVisual(CrusherVisual::Crystal2);
    crusher.SetDistance(-4.0f);
    EXPECT_FLOAT_EQ(crusher.GetDistance(), -4.0f);
    crusher.SetHorizontal(true);
    EXPECT_FLOAT_EQ(crusher.GameObject::GetVisual()->GetRotation(), 90.0f);
    crusher.SetVisual(CrusherVisual::HammerFish);
    EXPECT_FLOAT_EQ(crusher.GetDistance(), -1.5f);

    const Vell::Graphic* hammer = crusher.GameObject::GetVisual();
    crusher.SetVisual(static_cast<CrusherVisual>(20));
    EXPECT_EQ(static_cast<int>(crusher.GetVisual()), 20);
    EXPECT_EQ(crusher.GameObject::GetVisual(), hammer);
    crusher.SetDistance(9.0f);
    EXPECT_FLOAT_EQ(crusher.GetDistance(), 9.0f);
    EXPECT_FLOAT_EQ(hammer->GetRotation(), 90.0f);
}

// Test that a new crusher shows an empty centred picture and that placing one from the Objects
// pane makes it a hammer fish turned to its default direction.
TEST(Crusher, NewCrushersShowAnEmptyPictureUntilPlaced)
{
    Crusher crusher;
    EXPECT_EQ(crusher.GetVisual(), CrusherVisual::None);
    const auto* placeholder = Vell::DynamicCast<Vell::Image>(crusher.GameObject::GetVisual());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->GetTexturePath().empty());
    EXPECT_EQ(placeholder->GetPivot(), Vell::Vector2(0.5f, 0.5f));

    crusher.SetPosition(Vell::Vector2(2.0f, 1.0f));
    crusher.InitNew();
    EXPECT_EQ(crusher.GetVisual(), CrusherVisual::HammerFish);
    EXPECT_EQ(crusher.GameObject::GetVisual()->GetName(), "HammerFish");
    EXPECT_EQ(crusher.GameObject::GetVisual()->GetPosition(), Vell::Vector2(512.0f, 256.0f));
    EXPECT_FLOAT_EQ(crusher.GameObject::GetVisual()->GetRotation(), 0.0f);
    EXPECT_FLOAT_EQ(crusher.GetDistance(), 1.0f);
}

// Test that a crusher shown in a scene swaps its look in place, in front of the other objects.
TEST(Crusher, ARebuiltLookReplacesTheOldOneInFront)
{
    Vell::Scene scene;
    scene.GetChildren().Add(new Vell::Image());
    Crusher crusher;
    crusher.SetParentScene(&scene);
    crusher.SetVisual(CrusherVisual::Crystal7);
    ASSERT_EQ(scene.GetChildren().GetCount(), 2u);
    EXPECT_EQ(scene.GetChildren().GetAt(0), crusher.GameObject::GetVisual());
    EXPECT_EQ(scene.GetChildren().GetAt(0)->GetName(), "Crystal07");
    crusher.SetParentScene(nullptr);
}

// Test that the coral barb's inner part of the same name is started at frame 0, and that a coral
// barb without it is shown as it is, with a warning.
TEST(Crusher, TheCoralBarbStartsItsInnerPart)
{
    {
        Crusher crusher;
        crusher.SetVisual(CrusherVisual::CoralBarb1);
        Vell::Actor* inner = crusher.GameObject::GetVisual()->FindChild("CoralBarb", true);
        ASSERT_NE(inner, nullptr);
        EXPECT_TRUE(inner->IsPlaying());
        EXPECT_EQ(inner->GetCurrentFrame(), 0);
    }
    LookScenes::Variant variant;
    variant.coralBarbWithoutInner = true;
    LookScenes::ScopedLookScenes scenes(variant);
    LogCapture capture;
    Crusher crusher;
    crusher.SetVisual(CrusherVisual::CoralBarb1);
    EXPECT_EQ(crusher.GameObject::GetVisual()->GetName(), "CoralBarb");
    EXPECT_NE(capture.log.find("has no inner CoralBarb"), std::string::npos) << capture.log;
}
