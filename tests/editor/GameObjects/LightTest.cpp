// The light: its look of bulb and effect, the colour each part takes, the effect's size and its
// visibility by selection, and which part can be picked.
#include "Light.h"

#include "Image.h"
#include "Scene.h"

#include <gtest/gtest.h>

// Test that the look is a container of the bulb in front and the effect behind it, with the
// defaults applied: the effect at the centre and at the scale of Radius 5, both parts white.
TEST(Light, TheLookHoldsTheBulbInFrontOfTheEffect)
{
    Light light;
    const Vell::Graphic* look = light.GetVisual();
    ASSERT_NE(Vell::DynamicCast<Vell::Scene>(look), nullptr);
    EXPECT_EQ(look->GetHitTestMethod(), Vell::HitTestMethod::Contents);
    ASSERT_EQ(look->GetChildren().GetCount(), 2u);
    EXPECT_EQ(look->GetChildren().GetAt(0), light.GetBulb());
    EXPECT_EQ(look->GetChildren().GetAt(1), light.GetEffect());

    EXPECT_EQ(light.GetBulb()->GetTexturePath(), "Editor\\bulb.png");
    EXPECT_EQ(light.GetBulb()->GetSize(), Vell::Vector2(32.0f, 32.0f));
    EXPECT_EQ(light.GetBulb()->GetScale(), Vell::Vector2(0.75f, 0.75f));
    EXPECT_EQ(light.GetBulb()->GetHitTestMethod(), Vell::HitTestMethod::Contents);
    EXPECT_EQ(light.GetEffect()->GetName(), "DefaultLight");
    EXPECT_EQ(light.GetEffect()->GetPosition(), Vell::Vector2(0.0f, 0.0f));
    EXPECT_EQ(light.GetEffect()->GetScale(), Vell::Vector2(5.0f, 5.0f));
    EXPECT_EQ(light.GetEffect()->GetHitTestMethod(), Vell::HitTestMethod::Skip);
    EXPECT_EQ(light.GetBulb()->GetColor().Value, 0xFFFFFFFFu);
    EXPECT_EQ(light.GetEffect()->GetColor().Value, 0xFFFFFFFFu);

    light.SetRadius(2.5f);
    EXPECT_EQ(light.GetEffect()->GetScale(), Vell::Vector2(2.5f, 2.5f));
}

// Test that a half-transparent red gives an opaque red bulb and a half-transparent red effect.
TEST(Light, TheBulbTakesTheColourWithoutItsTransparency)
{
    Light light;
    light.SetColor(Vell::Color(0x80FF0000u));
    EXPECT_EQ(light.GetColor().Value, 0x80FF0000u);
    EXPECT_EQ(light.GetBulb()->GetColor().Value, 0xFFFF0000u);
    EXPECT_EQ(light.GetEffect()->GetColor().Value, 0x80FF0000u);
}

// Test that the effect keeps its scene's visibility until the first selection and then shows
// exactly while the light is selected.
TEST(Light, TheEffectShowsWhileTheLightIsSelected)
{
    Light light;
    EXPECT_TRUE(light.GetEffect()->GetVisible());
    light.SetSelected(false);
    EXPECT_FALSE(light.GetEffect()->GetVisible());
    EXPECT_FALSE(light.IsSelected());
    light.SetSelected(true);
    EXPECT_TRUE(light.GetEffect()->GetVisible());
    EXPECT_TRUE(light.IsSelected());
    light.SetSelected(false);
    EXPECT_FALSE(light.GetEffect()->GetVisible());
}

// Test that the bulb is hit and the effect, however large, never is.
TEST(Light, OnlyTheBulbCanBeHit)
{
    Light light;
    light.SetSelected(true);
    light.GetVisual()->UpdateStep(0);
    EXPECT_TRUE(light.HitTest(Vell::Vector2(0.0f, 0.0f)));
    EXPECT_FALSE(light.HitTest(Vell::Vector2(300.0f, 300.0f)));
    // The same point is on the effect: it would be hit if the effect could be.
    light.GetEffect()->SetHitTestMethod(Vell::HitTestMethod::BoundingRect);
    EXPECT_TRUE(light.HitTest(Vell::Vector2(300.0f, 300.0f)));
}
