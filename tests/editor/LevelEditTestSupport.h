// A level view for the editing tests: a new level whose main layer shows the world 1:1 from the
// origin (window pixel = world unit), a layer in front of it for level graphics, game objects with
// square looks the test places, and mouse and key events built and processed as the toolkit
// would deliver them. The user and the main frame are scripted (EditorTestSupport.h).
#pragma once

#include "EditObjectState.h"
#include "EditingTestSupport.h"
#include "EditorTestSupport.h"
#include "EditorWindow.h"
#include "UndoHistory.h"

#include "ClassRegistry.h"
#include "GameObject.h"
#include "Image.h"
#include "Layer.h"
#include "Scene.h"

#include <wx/event.h>

#include <gtest/gtest.h>

#include <string>

namespace EditorTest {

// Whether a pixel within reach of (x, y) of the frame is the editor's marker green.
inline bool MarkerNear(const VellStudio::PresentedFrame& frame, int x, int y, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (x + dx >= 0 && x + dx < frame.Width && y + dy >= 0 && y + dy < frame.Height &&
                frame.At(x + dx, y + dy) == 0xFF00FF00u)
                return true;
    return false;
}

class LevelEditTest : public ::testing::Test {
protected:
    // Side of the square look of every object the test places, in world units.
    static constexpr float kLookSize = 40.0f;

    static void SetUpTestSuite() { UseSampleProject(); }

    void SetUp() override { view = MakeView(); }

    void TearDown() override
    {
        for (EditorWindow* window : {view, other}) {
            if (!window)
                continue;
            if (window->HasCapture())
                window->ReleaseMouse();
            window->Destroy();
        }
        PumpEvents();
    }

    // A 16 x 16 level of 256-unit tiles, the world from (0, 0) at the window's top-left corner,
    // with a second layer ("Front") in front of the main layer, which stays active.
    EditorWindow* MakeView(const wxPoint& place = wxPoint(0, 0))
    {
        auto* window = new EditorWindow(TestFrame(), wxID_ANY);
        window->SetSize(place.x, place.y, 480, 360);
        PumpUntil([&] { return window->GetClientSize().x > 0; });
        window->NewLevel(16, 16, 256.0f);
        auto* front = new Layer;
        front->SetName("Front");
        window->GetLayers()->GetChildren().InsertAt(0, front);
        window->SetActiveLayer(window->MainLayer);
        window->SetViewOrigin(Vell::Vector2(0.0f, 0.0f));
        return window;
    }

    EditObjectState& State(EditorWindow* window = nullptr)
    {
        auto* state = dynamic_cast<EditObjectState*>((window ? window : view)->State);
        EXPECT_NE(state, nullptr) << "the view is not in its default state";
        return *state;
    }
    Layer* Front() const { return view->GetLayerAt(0); }
    UndoHistory& History() const { return view->GetHistory(); }

    // A square look of kLookSize centred on the object's position.
    static Vell::Graphic* MakeLook()
    {
        auto* look = new Vell::Image;
        look->SetSize(kLookSize, kLookSize);
        look->SetPivot(0.5f, 0.5f);
        return look;
    }

    // A new object of the class at the world point, placed in the view's level with its look shown.
    GameObject* Place(const char* className, float x, float y, EditorWindow* window = nullptr)
    {
        window = window ? window : view;
        const Vell::ClassInfo* description = Vell::ClassRegistry::Find(className);
        EXPECT_NE(description, nullptr) << className;
        auto* object = Vell::DynamicCast<GameObject>(description->CreateInstance());
        object->SetVisual(MakeLook());
        object->SetWorldPosition(Vell::Vector2(x, y));
        window->AddObject(object);
        Settle(window);
        return object;
    }

    // An untextured image of the size with its top-left corner at the point of the layer.
    Vell::Image* AddGraphic(Layer* layer, float x, float y, float width = 100.0f, float height = 60.0f)
    {
        auto* image = new Vell::Image;
        image->SetSize(width, height);
        image->SetPosition(x, y);
        layer->GetLevelGraphics()->GetChildren().InsertAt(0, image);
        Settle(view);
        return image;
    }

    // New visuals and graphics take part in hit tests from their first update step on.
    static void Settle(EditorWindow* window) { window->GetLayers()->Update(0); }

    // ---- Input, in window pixels (EditingTestSupport.h) ----------------------------------------
    void Press(int x, int y, bool ctrl = false) { SendMouse(*view, wxEVT_LEFT_DOWN, {x, y}, LeftButton, ctrl); }
    void Drag(int x, int y) { SendMouse(*view, wxEVT_MOTION, {x, y}, LeftButton); }
    void Hover(int x, int y, EditorWindow* window = nullptr) { SendMouse(window ? *window : *view, wxEVT_MOTION, {x, y}, NoButton); }
    void Release(int x, int y, bool ctrl = false) { SendMouse(*view, wxEVT_LEFT_UP, {x, y}, NoButton, ctrl); }
    void Click(int x, int y, bool ctrl = false)
    {
        Press(x, y, ctrl);
        Release(x, y, ctrl);
    }
    void RightPress(int x, int y, bool ctrl = false) { SendMouse(*view, wxEVT_RIGHT_DOWN, {x, y}, RightButton, ctrl); }
    // Press, move in steps of a few pixels (past the drag threshold), release.
    void DragFromTo(int x0, int y0, int x1, int y1)
    {
        Press(x0, y0);
        for (int step = 1; step <= 4; ++step)
            Drag(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4);
        Release(x1, y1);
    }
    void Key(wxEventType type, int code) { SendKey(*view, type, code); }

    // The objects of the level whose selected flag is set, in collection order.
    std::vector<GameObject*> Selected(EditorWindow* window = nullptr) const
    {
        std::vector<GameObject*> selected;
        for (GameObject* object : (window ? window : view)->Objects)
            if (object->IsSelected())
                selected.push_back(object);
        return selected;
    }

    ScriptedDesktop desktop;
    FakeMainFrame frame;
    EditorWindow* view = nullptr;
    // A second level, for the tests that need one.
    EditorWindow* other = nullptr;
};

} // namespace EditorTest
