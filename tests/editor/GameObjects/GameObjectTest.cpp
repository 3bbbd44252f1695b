#include "GameObjects.h"

#include "Image.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <memory>

TEST(GameObject, PositionMovesTheVisualInWorldUnits)
{
    GameObject object;
    object.SetVisual(new Vell::Image());
    object.SetPosition(Vell::Vector2(1.0f, 2.0f));
    EXPECT_EQ(object.GetVisual()->GetPosition(), Vell::Vector2(256.0f, 512.0f));
    EXPECT_EQ(object.GetWorldPosition(), Vell::Vector2(256.0f, 512.0f));
    object.SetWorldPosition(Vell::Vector2(128.0f, 64.0f));
    EXPECT_EQ(object.GetPosition(), Vell::Vector2(0.5f, 0.25f));
}
