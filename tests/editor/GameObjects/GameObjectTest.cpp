/*
 * Checks GameObject and Creature basics. Position maps to the look's world position at 256 world
 * units per unit, and the placement hook runs with or without a look. Looks enter a parent scene
 * in front and replace old ones in place. Hit tests go through the look, Goal splits into and
 * joins from an icon and a text, and the base classes start with their defaults. Deleting an
 * object still in a scene fails an assertion.
 */
#include "GameObjects.h"

#include "ObjectsTestSupport.h"

#include "Actor.h"
#include "Image.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using ObjectsTest::CountingObject;

namespace {

// An image of 10 x 10 world units centred on its position, for hit tests.
Vell::Image* SmallImage()
{
    // With the pivot at the centre, the image spans 5 units on each side of its position.
    auto* image = new Vell::Image();
    image->SetSize(10.0f, 10.0f);
    image->SetPivot(0.5f, 0.5f);
    image->SetHitTestMethod(Vell::HitTestMethod::BoundingRect);
    return image;
}

// A creature class with its own reference radius, as each creature's constructor sets it.
class SmallCreature : public Creature {
public:
    // Creature's own reference radius is 0.1, as the plain creature shows.
    explicit SmallCreature(float referenceRadius) { SetReferenceRadius(referenceRadius); }
};

} // namespace

TEST(GameObject, PositionMovesTheVisualInWorldUnits)
{
    GameObject object;
    object.SetVisual(new Vell::Image());
    object.SetPosition(Vell::Vector2(1.0f, 2.0f));
    // One unit is 256 world units: (1, 2) becomes (256, 512).
    EXPECT_EQ(object.GetVisual()->GetPosition(), Vell::Vector2(256.0f, 512.0f));
    EXPECT_EQ(object.GetWorldPosition(), Vell::Vector2(256.0f, 512.0f));
    object.SetWorldPosition(Vell::Vector2(128.0f, 64.0f));
    // The inverse mapping: 128 / 256 = 0.5 and 64 / 256 = 0.25.
    EXPECT_EQ(object.GetPosition(), Vell::Vector2(0.5f, 0.25f));
    EXPECT_EQ(object.GetVisual()->GetPosition(), Vell::Vector2(128.0f, 64.0f));

    // A new look is placed where the object is.
    object.SetVisual(new Vell::Image());
    EXPECT_EQ(object.GetVisual()->GetPosition(), Vell::Vector2(128.0f, 64.0f));
}

TEST(GameObject, SetPositionRunsThePlacementHookWithOrWithoutAVisual)
{
    CountingObject object;
    object.SetPosition(Vell::Vector2(3.0f, 4.0f));
    EXPECT_EQ(object.GetPosition(), Vell::Vector2(3.0f, 4.0f));
    // The hook runs even though there is no look to move.
    EXPECT_EQ(object.placementChanges, 1);
    object.SetVisual(new Vell::Image());
    object.SetWorldPosition(Vell::Vector2(0.0f, 0.0f));
    // SetVisual and SetWorldPosition together raise the count by exactly one.
    EXPECT_EQ(object.placementChanges, 2);
}

// Test that a new look replaces the old one in place: in front of a scene that already shows
// three objects, with the old look deleted; and that the scene can be left and re-entered.
TEST(GameObject, VisualsEnterTheParentSceneInFront)
{
    Vell::Scene scene;
    std::unique_ptr<GameObject> others[3];
    for (auto& other : others) {
        other = std::make_unique<GameObject>();
        other->SetVisual(new Vell::Image());
        other->SetParentScene(&scene);
    }
    // The last object attached stands at index 0, the front.
    EXPECT_EQ(scene.GetChildren().GetAt(0), others[2]->GetVisual());

    GameObject object;
    object.SetVisual(new Vell::Image());
    object.SetParentScene(&scene);
    ASSERT_EQ(scene.GetChildren().GetCount(), 4u);
    EXPECT_EQ(scene.GetChildren().GetAt(0), object.GetVisual());

    // An unchanged live count shows the old look was deleted when the new one was made.
    const int liveBefore = Vell::Actor::GetLiveCount();
    auto* replacement = new Vell::Image();
    object.SetVisual(replacement);
    EXPECT_EQ(Vell::Actor::GetLiveCount(), liveBefore); // one made, the old one deleted
    ASSERT_EQ(scene.GetChildren().GetCount(), 4u);
    EXPECT_EQ(scene.GetChildren().GetAt(0), replacement);
    // The replacement is an enabled child, not just present.
    EXPECT_FALSE(scene.GetChildren().IsItemDisabled(0));
    EXPECT_EQ(replacement->GetParent(), &scene);

    // Re-attaching an object brings it to the front.
    others[0]->SetParentScene(nullptr);
    EXPECT_EQ(scene.GetChildren().GetCount(), 3u);
    others[0]->SetParentScene(&scene);
    EXPECT_EQ(scene.GetChildren().GetAt(0), others[0]->GetVisual());

    // A null look leaves the scene without it.
    object.SetVisual(nullptr);
    EXPECT_EQ(scene.GetChildren().GetCount(), 3u);
    // Find returns -1 when the look is gone from the children.
    EXPECT_EQ(scene.GetChildren().Find(replacement), -1);

    for (auto& other : others)
        other->SetParentScene(nullptr);
    object.SetParentScene(nullptr);
    // Once every object has left, the scene holds nothing.
    EXPECT_TRUE(scene.GetChildren().IsEmpty());
}

TEST(GameObject, HitTestFollowsTheVisualAndFailsWithoutOne)
{
    Vell::Scene scene;
    GameObject object;
    object.SetVisual(SmallImage());
    object.SetPosition(Vell::Vector2(1.0f, 1.0f));
    object.SetParentScene(&scene);
    scene.UpdateStep(0); // a graphic shows, and is hit, once it has been updated
    EXPECT_TRUE(object.HitTest(Vell::Vector2(256.0f, 256.0f)));
    // (260, 252) lies within 5 of the centre on both axes; x = 270 is 14 off and misses.
    EXPECT_TRUE(object.HitTest(Vell::Vector2(260.0f, 252.0f)));
    EXPECT_FALSE(object.HitTest(Vell::Vector2(270.0f, 256.0f)));

    object.SetVisual(nullptr);
    // Without a look nothing is hit, even at the object's own position.
    EXPECT_FALSE(object.HitTest(Vell::Vector2(256.0f, 256.0f)));
    EXPECT_FALSE(object.HitTest(Vell::Vector2(0.0f, 0.0f)));
    object.SetParentScene(nullptr);
}

TEST(GameObject, GoalSplitsIntoIconAndText)
{
    struct Case {
        const char* goal;
        const char* text;
        const char* icon;
    };
    // An icon is split off only when the goal starts with '[' and a ']' follows; the first ']'
    // closes it. A goal that is only a bracketed part, or one with a leading space, stays whole as
    // text.
    const Case cases[] = {
        {"[Star]Find the key", "Find the key", "Star"},
        {"[clear]", "[clear]", ""},
        {"[Star without a closing bracket", "[Star without a closing bracket", ""},
        {"Find the key", "Find the key", ""},
        {"", "", ""},
        {"[]Only text", "Only text", ""},
        {"[A]b]c", "b]c", "A"},
        {" [Star]x", " [Star]x", ""},
    };
    for (const Case& c : cases) {
        GameObject object;
        object.SetGoal(c.goal);
        // The stale values show that both outputs are overwritten in every case.
        std::string text = "stale", icon = "stale";
        object.GetGoalParts(text, icon);
        EXPECT_EQ(text, c.text) << c.goal;
        EXPECT_EQ(icon, c.icon) << c.goal;
    }
}

TEST(GameObject, GoalJoinsIconAndText)
{
    struct Case {
        const char* text;
        const char* icon;
        const char* goal;
    };
    // An icon of spaces only drops the brackets; a tab or a leading space is kept as written.
    const Case cases[] = {
        {"Find", "Star", "[Star]Find"},
        {"Find", "  ", "Find"},
        {"Find", "", "Find"},
        {"Find", " Star", "[ Star]Find"},
        {"", "Star", "[Star]"},
        {"Find", "\t", "[\t]Find"}, // only ' ' counts as blank
    };
    for (const Case& c : cases) {
        GameObject object;
        // The old goal must be replaced entirely, not extended.
        object.SetGoal("old");
        object.SetGoalParts(c.text, c.icon);
        EXPECT_EQ(object.GetGoal(), c.goal) << c.text << "|" << c.icon;
    }
}

TEST(GameObject, SelectionAndInitNewTouchNothingElse)
{
    GameObject object;
    EXPECT_FALSE(object.IsSelected());
    object.SetSelected(true);
    EXPECT_TRUE(object.IsSelected());
    // On the base class InitNew adds no look, owner or scene.
    object.InitNew();
    EXPECT_EQ(object.GetVisual(), nullptr);
    EXPECT_EQ(object.GetOwner(), nullptr);
    EXPECT_EQ(object.GetParentScene(), nullptr);
}

TEST(Creature, RadiusScalesTheLookByTheReferenceRadius)
{
    SmallCreature creature(0.15f);
    creature.SetVisual(new Vell::Image());
    // 0.3 over the reference radius 0.15 gives scale 2.
    creature.SetRadius(0.3f);
    EXPECT_EQ(creature.GetRadius(), 0.3f);
    EXPECT_EQ(creature.GetVisual()->GetScale(), Vell::Vector2(2.0f, 2.0f));

    // The property's setter is the virtual one.
    Creature::GetStaticClassInfo().GetProperty("Radius", false)->Copy(SmallCreature(0.15f), creature);
    EXPECT_EQ(creature.GetRadius(), 0.0f);
    EXPECT_EQ(creature.GetVisual()->GetScale(), Vell::Vector2(0.0f, 0.0f));

    Creature plain;
    plain.SetRadius(0.5f); // without a look only the value changes
    EXPECT_EQ(plain.GetRadius(), 0.5f);
    // Creature's default reference radius.
    EXPECT_EQ(plain.GetReferenceRadius(), 0.1f);
}

TEST(GameObject, BasesStartWithTheirDefaultsAndWithoutALook)
{
    Creature creature;
    EXPECT_EQ(creature.GetRadius(), 0.0f);
    EXPECT_EQ(creature.GetSpeed(), 1.0f);
    EXPECT_FALSE(creature.GetInstantKill());
    EXPECT_EQ(creature.GetVisual(), nullptr);
    ProgressChainElement element;
    EXPECT_EQ(element.GetOrder(), 0);
    EXPECT_EQ(element.GetVisual(), nullptr);
    Fruit fruit;
    EXPECT_EQ(fruit.GetVisual(), nullptr);
    EXPECT_EQ(fruit.GetPosition(), Vell::Vector2(0.0f, 0.0f));
    EXPECT_FALSE(fruit.GetSaveOnTrigger());
    EXPECT_TRUE(fruit.GetName().empty() && fruit.GetGoal().empty() && fruit.GetTarget().empty()
                && fruit.GetGoalTarget().empty());
}

TEST(GameObjectDeathTest, DestroyingAnObjectStillInAParentSceneIsFatal)
{
    // Runs in a child process, where deleting the object while it is still in the scene fails an
    // assertion and exits with code 1.
    EXPECT_EXIT(
        {
            Vell::Scene scene;
            auto* object = new GameObject();
            object->SetVisual(new Vell::Image());
            object->SetParentScene(&scene);
            delete object;
        },
        testing::ExitedWithCode(1), "Assertion failed in file \"GameObjects\"");
}
