// Placing new game objects and level graphics through a real view: every placeable class and
// every kind of level graphic placed where the mouse is, each placement one action that undo and
// redo replay; the prototype follows the mouse, shows in the property grid, passes its properties
// to later copies only, stays out of the level's content and goes with its state.
#include "EditObjectState.h"
#include "EditingTestSupport.h"
#include "LayerCommands.h"
#include "LevelGraphicFactory.h"
#include "NewGraphicState.h"
#include "NewObjectState.h"
#include "SampleLevels.h"

#include "GameObject.h"
#include "GameUtils.h"
#include "GradientCircle.h"
#include "Image.h"
#include "Layer.h"
#include "OcclusionCircle.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EditorTest::LeftButton;
using EditorTest::NoButton;
using EditorTest::RightButton;
using EditorTest::SendMouse;

class PlacementTest : public EditorTest::EditingFixture {
protected:
    static Vell::ActorCollection& Graphics(Layer& layer) { return layer.GetLevelGraphics()->GetChildren(); }
    void Place(EditorWindow& view, const wxPoint& at)
    {
        SendMouse(view, wxEVT_MOTION, at, NoButton);
        SendMouse(view, wxEVT_LEFT_DOWN, at, LeftButton);
        SendMouse(view, wxEVT_LEFT_UP, at, NoButton);
    }
};

// Test that every placeable class is placed at the world point under the mouse, as a copy of the
// prototype the grid shows, one action each; undoing all empties the level, redoing all brings
// the same objects back in order.
TEST_F(PlacementTest, EveryPlaceableClassIsPlacedUnderTheMouse)
{
    EditorWindow& view = MakeView();
    std::vector<GameObject*> placed;
    int i = 0;
    for (const std::string& name : PlaceableClassNames()) {
        SCOPED_TRACE(name);
        view.SetState(CreateNewObjectState(&view, name));
        auto* state = dynamic_cast<NewObjectState*>(view.State);
        ASSERT_NE(state, nullptr);
        GameObject* prototype = state->GetPrototype();
        EXPECT_EQ(frame.shown, prototype);
        EXPECT_EQ(prototype->GetClassInfo()->GetName(), name);
        EXPECT_EQ(prototype->GetOwner(), &view);

        const wxPoint at(100 + 17 * (i % 50), 100 + 9 * i);
        ++i;
        Place(view, at);
        EXPECT_TRUE(state->IsShown());
        EXPECT_EQ(prototype->GetParentScene(), view.MainLayer->GetGameObjects());
        ASSERT_EQ(view.Objects.GetCount(), placed.size() + 1);
        GameObject* object = view.Objects.GetAt(static_cast<std::uint32_t>(placed.size()));
        EXPECT_NE(object, prototype);
        EXPECT_EQ(object->GetClassInfo()->GetName(), name);
        EXPECT_EQ(object->GetOwner(), &view);
        EXPECT_EQ(object->GetParentScene(), view.MainLayer->GetGameObjects());
        EXPECT_EQ(object->GetWorldPosition(), view.WindowToWorld(at.x, at.y));
        EXPECT_FALSE(object->IsSelected());
        placed.push_back(object);
    }
    EXPECT_EQ(view.History->GetCount(), placed.size());

    while (view.History->CanUndo())
        view.History->Undo();
    EXPECT_EQ(view.Objects.GetCount(), 0u);
    while (view.History->CanRedo())
        view.History->Redo();
    ASSERT_EQ(view.Objects.GetCount(), placed.size());
    for (std::size_t k = 0; k < placed.size(); ++k)
        EXPECT_EQ(view.Objects.GetAt(static_cast<std::uint32_t>(k)), placed[k]);
}

// Test the prototype: properties set on it reach the copies placed afterwards only; it stays in
// front of the copies; undoing the last of three placements takes only that object out (and
// clears the grid showing it); redo appends it again at the end.
TEST_F(PlacementTest, ThePrototypePassesItsPropertiesToLaterCopies)
{
    EditorWindow& view = MakeView();
    const std::string name = PlaceableClassNames().front();
    view.SetState(CreateNewObjectState(&view, name));
    GameObject* prototype = static_cast<NewObjectState*>(view.State)->GetPrototype();
    prototype->SetName("first");
    Place(view, wxPoint(200, 200));
    Place(view, wxPoint(300, 200));
    prototype->SetName("second");
    Place(view, wxPoint(400, 200));
    ASSERT_EQ(view.Objects.GetCount(), 3u);
    EXPECT_EQ(view.Objects.GetAt(0)->GetName(), "first");
    EXPECT_EQ(view.Objects.GetAt(1)->GetName(), "first");
    EXPECT_EQ(view.Objects.GetAt(2)->GetName(), "second");
    if (prototype->GetVisual()) {
        EXPECT_EQ(view.MainLayer->GetGameObjects()->GetChildren().GetAt(0), prototype->GetVisual());
    }

    GameObject* last = view.Objects.GetAt(2);
    frame.Populate(last);
    view.History->Undo();
    EXPECT_EQ(view.Objects.GetCount(), 2u);
    EXPECT_EQ(view.Objects.Find(last), -1);
    EXPECT_EQ(last->GetParentScene(), nullptr);
    EXPECT_EQ(frame.shown, nullptr);
    EXPECT_EQ(view.Objects.GetAt(1)->GetName(), "first");
    view.History->Redo();
    ASSERT_EQ(view.Objects.GetCount(), 3u);
    EXPECT_EQ(view.Objects.GetAt(2), last);
    EXPECT_EQ(last->GetParentScene(), view.MainLayer->GetGameObjects());
}

// Test leaving and the right press: leaving the view hides the prototype, coming back shows it; a
// right press ends the state without placing: the prototype is gone, the grid empty, the pickers
// released and the level unchanged.
TEST_F(PlacementTest, LeavingAndRightPressTakeThePrototypeAway)
{
    EditorWindow& view = MakeView();
    Vell::ActorCollection& scene = view.MainLayer->GetGameObjects()->GetChildren();
    view.SetState(CreateNewObjectState(&view, PlaceableClassNames().back()));
    auto* state = static_cast<NewObjectState*>(view.State);
    const std::uint32_t empty = scene.GetCount();
    SendMouse(view, wxEVT_MOTION, wxPoint(300, 300), NoButton);
    EXPECT_TRUE(state->IsShown());
    SendMouse(view, wxEVT_LEAVE_WINDOW, wxPoint(-1, 300), NoButton);
    EXPECT_FALSE(state->IsShown());
    EXPECT_EQ(state->GetPrototype()->GetParentScene(), nullptr);
    SendMouse(view, wxEVT_MOTION, wxPoint(300, 300), NoButton);
    EXPECT_TRUE(state->IsShown());

    SendMouse(view, wxEVT_RIGHT_DOWN, wxPoint(300, 300), RightButton);
    EXPECT_EQ(dynamic_cast<NewObjectState*>(view.State), nullptr);
    EXPECT_EQ(scene.GetCount(), empty);
    EXPECT_EQ(view.Objects.GetCount(), 0u);
    EXPECT_EQ(frame.shown, nullptr);
    EXPECT_EQ(frame.pickerResets, 1);
    EXPECT_EQ(view.History->GetCount(), 0u);
}

// Test two quick clicks of the display's pointer a few pixels apart, for both placement states:
// each click places one copy where it was (GTK reports the second as a double click only), one
// action each; of two quick right clicks, the second reaches the state that the first left
// behind.
TEST_F(PlacementTest, EachOfTwoQuickClicksPlacesACopy)
{
    EditorWindow& view = MakeView();
    const wxPoint first(300, 300);
    const wxPoint second(first.x + 4, first.y);

    view.SetState(CreateNewObjectState(&view, PlaceableClassNames().front()));
    EditorTest::ClickTwiceQuickly(view, first, second);
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return view.Objects.GetCount() >= 2; }));
    ASSERT_EQ(view.Objects.GetCount(), 2u);
    EXPECT_EQ(view.Objects.GetAt(0)->GetWorldPosition(), view.WindowToWorld(first.x, first.y));
    EXPECT_EQ(view.Objects.GetAt(1)->GetWorldPosition(), view.WindowToWorld(second.x, second.y));
    EXPECT_EQ(view.History->GetCount(), 2u);

    Vell::ActorCollection& graphics = Graphics(*view.MainLayer);
    const std::uint32_t before = graphics.GetCount();
    view.SetState(CreateNewGraphicState(&view, "GradientCircle"));
    // Apart from the first pair: two more quick clicks there would make a triple click.
    EditorTest::ClickTwiceQuickly(view, wxPoint(600, 300), wxPoint(604, 300));
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return view.History->GetCount() >= 4; }));
    EXPECT_EQ(view.History->GetCount(), 4u);

    // Two quick right clicks on the circles: the first ends the placement (its prototype goes,
    // the copies stay), the second selects the circle under the pointer and shows its menu.
    EditorTest::ClickTwiceQuickly(view, wxPoint(602, 300), wxPoint(602, 300), wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return !desktop.popupMenus.empty(); }));
    EXPECT_EQ(graphics.GetCount(), before + 2);
    EXPECT_EQ(desktop.popupMenus, (std::vector<std::vector<std::string>>{{"Delete", "Restore size"}}));
    EXPECT_EQ(view.SelectedGraphics.size(), 1u);
}

// Test that ending a placement empties the property grid whatever it shows by then: the
// prototype, or the layer whose row was picked in the Layers pane meanwhile. For both placement
// states, ended by the right press.
TEST_F(PlacementTest, EndingAPlacementEmptiesTheGrid)
{
    EditorWindow& view = MakeView();
    const std::vector<std::pair<std::string, EditorState* (*)(EditorWindow*, const std::string&)>> tools = {
        {PlaceableClassNames().front(), &CreateNewObjectState},
        {"GradientCircle", &CreateNewGraphicState},
    };
    for (const auto& [name, create] : tools) {
        for (const bool layerPicked : {false, true}) {
            SCOPED_TRACE(name + (layerPicked ? ", layer picked" : ", prototype shown"));
            view.SetState(create(&view, name));
            SendMouse(view, wxEVT_MOTION, wxPoint(300, 300), NoButton);
            ASSERT_NE(frame.shown, nullptr);
            if (layerPicked) {
                frame.selectedRow = 0;
                view.OnLayerSelected();
                ASSERT_EQ(frame.shown, view.MainLayer);
            }
            SendMouse(view, wxEVT_RIGHT_DOWN, wxPoint(300, 300), RightButton);
            EXPECT_EQ(frame.shown, nullptr);
        }
    }
}

// Test the level graphics by name: the two circles by their exact names, a scene for the
// extension "scene" in any letter case, an image of its natural size for anything else; all with
// the landscape elements' base path where they are files, hit where they draw, pivot at the
// top-left corner for files.
TEST_F(PlacementTest, LevelGraphicsByName)
{
    MakeView();
    const auto make = [](const std::string& name) { return CreateLevelGraphic(name); };
    EXPECT_NE(Vell::DynamicCast<GradientCircle>(make("GradientCircle").get()), nullptr);
    EXPECT_NE(Vell::DynamicCast<OcclusionCircle>(make("OcclusionCircle").get()), nullptr);

    const auto scene = make("ReefCorner.scene");
    ASSERT_NE(Vell::DynamicCast<Vell::Scene>(scene.get()), nullptr);
    EXPECT_EQ(scene->GetSource(), "ReefCorner.scene");
    EXPECT_EQ(scene->GetBasePath(), LandscapeElementsFolder);
    EXPECT_GT(scene->GetChildren().GetCount(), 0u);
    EXPECT_EQ(scene->GetPivot(), Vell::Vector2(0.0f, 0.0f));
    EXPECT_EQ(scene->GetHitTestMethod(), Vell::HitTestMethod::Contents);
    EXPECT_NE(Vell::DynamicCast<Vell::Scene>(make("Missing.SCENE").get()), nullptr);

    const auto image = make("Coral01.png");
    auto* picture = Vell::DynamicCast<Vell::Image>(image.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTexturePath(), "Coral01.png");
    Vell::Vector2 natural;
    picture->GetNaturalSize(natural);
    EXPECT_GT(natural.X, 1.0f);
    EXPECT_EQ(picture->GetSize(), natural);
    EXPECT_EQ(picture->GetPivot(), Vell::Vector2(0.0f, 0.0f));
    EXPECT_EQ(picture->GetHitTestMethod(), Vell::HitTestMethod::Contents);

    for (const char* name : {"gradientcircle", "GradientCircle.png", "Missing.png"})
        EXPECT_NE(Vell::DynamicCast<Vell::Image>(make(name).get()), nullptr) << name;
}

// Test placing each kind of level graphic: the prototype follows the mouse at the front of the
// active layer, held by its middle, and is the view's placement prototype; a press puts a clone
// just behind it, one action; undo takes the clone out and empties the grid and the graphics
// selection; redo puts it back behind the prototype.
TEST_F(PlacementTest, EveryKindOfLevelGraphicIsPlacedUnderTheMouse)
{
    EditorWindow& view = MakeView();
    Layer& layer = *view.MainLayer;
    std::size_t actions = 0;
    for (const char* name : {"GradientCircle", "OcclusionCircle", "ReefCorner.scene", "Coral01.png"}) {
        SCOPED_TRACE(name);
        view.SetState(CreateNewGraphicState(&view, name));
        auto* state = static_cast<NewGraphicState*>(view.State);
        Vell::Graphic* prototype = state->GetPrototype();
        EXPECT_EQ(frame.shown, prototype);
        const std::uint32_t before = Graphics(layer).GetCount();

        const wxPoint at(400, 300);
        SendMouse(view, wxEVT_MOTION, at, NoButton);
        ASSERT_TRUE(state->IsShown());
        EXPECT_EQ(Graphics(layer).GetAt(0), prototype);
        EXPECT_EQ(view.GetPlacementPrototype(), prototype);
        const Vell::Vector2 mouse = view.WindowToLayer(at.x, at.y, &layer);
        // A graphic is drawn, and measured, from its first update on.
        view.Layers->Update(0);
        const Vell::Aabb2 bounds = GetActorWorldBounds(*prototype);
        EXPECT_NEAR(bounds.GetCenter().X, mouse.X, 0.01f);
        EXPECT_NEAR(bounds.GetCenter().Y, mouse.Y, 0.01f);

        SendMouse(view, wxEVT_LEFT_DOWN, at, LeftButton);
        ASSERT_EQ(view.History->GetCount(), ++actions);
        ASSERT_EQ(Graphics(layer).GetCount(), before + 2);
        EXPECT_EQ(Graphics(layer).GetAt(0), prototype);
        auto* copy = static_cast<Vell::Graphic*>(Graphics(layer).GetAt(1));
        EXPECT_EQ(copy->GetClassInfo(), prototype->GetClassInfo());
        EXPECT_EQ(copy->GetPosition(), prototype->GetPosition());
        EXPECT_EQ(copy->GetBasePath(), prototype->GetBasePath());
        EXPECT_TRUE(view.SelectedGraphics.empty());

        view.SelectedGraphics.push_back(copy);
        view.GraphicsLayer = &layer;
        frame.Populate(copy);
        view.History->Undo();
        EXPECT_EQ(Graphics(layer).Find(copy), -1);
        EXPECT_EQ(frame.shown, nullptr);
        EXPECT_TRUE(view.SelectedGraphics.empty());
        EXPECT_EQ(view.GraphicsLayer, nullptr);
        view.History->Redo();
        EXPECT_EQ(Graphics(layer).GetAt(0), prototype);
        EXPECT_EQ(Graphics(layer).GetAt(1), copy);
    }
    // The last state goes; its prototype with it, the copies stay.
    view.SetState(CreateDefaultState(&view));
    EXPECT_EQ(view.GetPlacementPrototype(), nullptr);
    EXPECT_EQ(Graphics(layer).GetCount(), 4u);
}

// Test that a landscape element damaged after the Tools pane showed it (bytes that are no scene, a
// scene that sources itself) is refused with a message naming it, and that the view stays in its
// default state with its level as it was: reading it outside any guard once ended the editor.
TEST_F(PlacementTest, ALandscapeElementDamagedSinceItWasShownIsRefused)
{
    EditorWindow& view = MakeView();
    Layer& layer = *view.MainLayer;
    const struct {
        const char* name;
        const char* contents;
        const char* says;
    } rows[] = {
        {"Damaged.scene", "\x89PNG\r\n\x1a\nno scene", "line 1"},
        {"Looping.scene", "\"Vell::Scene\" { Actors [ \"Vell::Scene\" { Source \"Looping.scene\" } ] }\n",
         "Cyclic dependency"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const EditorTest::TemporaryProjectFile file(std::string("Data/LandscapeElements/") + row.name, row.contents);
        desktop.messages.clear();
        view.SetState(CreateNewGraphicState(&view, row.name));
        ASSERT_EQ(desktop.messages.size(), 1u);
        const std::string& message = desktop.messages[0].Text;
        EXPECT_NE(message.find(std::string("\"") + row.name + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(row.says), std::string::npos) << message;
        EXPECT_EQ(dynamic_cast<NewGraphicState*>(view.State), nullptr);
        EXPECT_EQ(view.GetPlacementPrototype(), nullptr);
        SendMouse(view, wxEVT_LEFT_DOWN, wxPoint(400, 300), LeftButton);
        SendMouse(view, wxEVT_LEFT_UP, wxPoint(400, 300), NoButton);
        EXPECT_EQ(Graphics(layer).GetCount(), 0u);
        EXPECT_EQ(view.History->GetCount(), 0u);
    }
}

// Test that the prototype follows the active layer (to the front of the new one), leaves with the
// mouse, and that without an active layer nothing is shown and a press places nothing.
TEST_F(PlacementTest, TheGraphicPrototypeFollowsTheActiveLayer)
{
    EditorWindow& view = MakeView();
    view.SetState(CreateNewGraphicState(&view, "GradientCircle"));
    auto* state = static_cast<NewGraphicState*>(view.State);
    SendMouse(view, wxEVT_MOTION, wxPoint(300, 300), NoButton);
    desktop.textAnswers.push_back(std::string("Front"));
    NewLayer(view);
    Layer& front = *view.GetActiveLayer();
    ASSERT_EQ(Graphics(front).GetCount(), 1u);
    EXPECT_EQ(Graphics(front).GetAt(0), state->GetPrototype());
    EXPECT_EQ(Graphics(*view.MainLayer).GetCount(), 0u);

    SendMouse(view, wxEVT_LEAVE_WINDOW, wxPoint(-1, 300), NoButton);
    EXPECT_FALSE(state->IsShown());
    EXPECT_EQ(Graphics(front).GetCount(), 0u);
    EXPECT_EQ(view.GetPlacementPrototype(), nullptr);

    view.ActiveLayerIndex = -1;
    SendMouse(view, wxEVT_MOTION, wxPoint(300, 300), NoButton);
    EXPECT_FALSE(state->IsShown());
    SendMouse(view, wxEVT_LEFT_DOWN, wxPoint(300, 300), LeftButton);
    EXPECT_EQ(view.History->GetCount(), 1u);

    SendMouse(view, wxEVT_RIGHT_DOWN, wxPoint(300, 300), RightButton);
    EXPECT_EQ(dynamic_cast<NewGraphicState*>(view.State), nullptr);
    EXPECT_EQ(frame.pickerResets, 1);
}

// Test that a shown graphic prototype never shifts the indices of the level's own graphics: a
// deletion undone while the prototype is in front of the same layer puts each graphic back at its
// old index, and the level file never holds the prototype.
TEST_F(PlacementTest, AShownPrototypeDoesNotShiftAnUndoneDeletion)
{
    EditorWindow& view = MakeView();
    Layer& layer = *view.MainLayer;
    std::vector<Vell::Graphic*> graphics;
    for (int i = 0; i < 4; ++i) {
        auto* circle = new GradientCircle;
        Graphics(layer).Add(circle);
        graphics.push_back(circle);
    }
    view.SetState(CreateDefaultState(&view));
    view.SelectedGraphics = {graphics[1], graphics[3]};
    view.GraphicsLayer = &layer;
    static_cast<EditObjectState*>(view.State)->DeleteSelection();
    ASSERT_EQ(Graphics(layer).GetCount(), 2u);

    view.SetState(CreateNewGraphicState(&view, "OcclusionCircle"));
    SendMouse(view, wxEVT_MOTION, wxPoint(300, 300), NoButton);
    Vell::Graphic* prototype = static_cast<NewGraphicState*>(view.State)->GetPrototype();
    ASSERT_EQ(Graphics(layer).GetAt(0), prototype);
    view.History->Undo();
    ASSERT_EQ(Graphics(layer).GetCount(), 5u);
    EXPECT_EQ(Graphics(layer).GetAt(0), prototype);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Graphics(layer).GetAt(i + 1), graphics[i]) << i;
    view.History->Redo();
    EXPECT_EQ(Graphics(layer).GetCount(), 3u);
    EXPECT_EQ(Graphics(layer).GetAt(0), prototype);
}

} // namespace
