// Helpers of the editing tests: a real level view in the test frame, on the sample project, with
// the scripted main frame and user, and mouse and key events built and processed by the view as
// the toolkit would deliver them.
#pragma once

#include "EditorTestSupport.h"
#include "EditorWindow.h"
#include "UndoHistory.h"

#include "GameRandom.h"
#include "Layer.h"

#include <wx/event.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace EditorTest {

// Which buttons are held when an event is delivered.
enum MouseButtons : unsigned { NoButton = 0, LeftButton = 1, RightButton = 2 };

inline void SendMouse(wxWindow& window, wxEventType type, const wxPoint& at, unsigned held, bool ctrl = false)
{
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetLeftDown((held & LeftButton) != 0);
    event.SetRightDown((held & RightButton) != 0);
    event.SetControlDown(ctrl);
    event.SetEventObject(&window);
    event.SetId(window.GetId());
    window.GetEventHandler()->ProcessEvent(event);
}

inline void SendKey(wxWindow& window, wxEventType type, int keyCode, bool ctrl = false)
{
    wxKeyEvent event(type);
    event.m_keyCode = keyCode;
    event.SetControlDown(ctrl);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// Two clicks of the display's pointer in the view, at `first` and then at `second`, sent at once
// so that the second falls within the double-click time and distance of the first (the points at
// most 4 pixels apart), as a designer's two quick clicks reach the toolkit.
inline void ClickTwiceQuickly(EditorWindow& view, const wxPoint& first, const wxPoint& second,
                              int button = wxMOUSE_BTN_LEFT)
{
    wxUIActionSimulator user;
    user.MouseMove(view.ClientToScreen(first));
    PumpEvents(10);
    user.MouseClick(button);
    user.MouseMove(view.ClientToScreen(second));
    user.MouseClick(button);
    PumpEvents(10);
}

// Draws the view once and waits for the frame it presents.
inline bool RenderOnce(VellStudio::RenderWindow& window)
{
    const int before = window.GetLastFrame().Count;
    window.Refresh(false);
    window.Update();
    return PumpUntil([&] { return window.GetLastFrame().Count > before; });
}

// The scripted user, who also keeps what each text entry proposed.
class EditingDesktop : public ScriptedDesktop {
public:
    struct Prompt {
        std::string Message;
        std::string Caption;
        std::string Proposed;
    };
    bool AskText(wxWindow* parent, const std::string& message, const std::string& caption, std::string& text) override
    {
        prompts.push_back({message, caption, text});
        return ScriptedDesktop::AskText(parent, message, caption, text);
    }
    std::vector<Prompt> prompts;
};

// A level view of the sample project with the fake main frame and the scripted user; the game's
// random sequence restarted, so that tile variants come out the same on every run.
class EditingFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseSampleProject(); }
    void SetUp() override { SeedGameRand(1); }
    void TearDown() override
    {
        for (EditorWindow* view : views)
            view->Destroy();
        frame.activeWindow = nullptr;
        PumpEvents();
    }

    // A view of 1200 x 840 pixels without a level, the active one of the fake main frame.
    EditorWindow& MakeEmptyView()
    {
        auto* view = new EditorWindow(TestFrame(), wxID_ANY);
        view->SetSize(0, 0, 1200, 840);
        views.push_back(view);
        PumpUntil([&] { return view->GetClientSize().x > 0; });
        frame.activeWindow = view;
        return *view;
    }

    // A new level (one main layer with a width x height grid of tileset 0 and the given tile size)
    // in a new view, zoomed out so that tiles of 256 are 10 pixels wide and the whole level and
    // its margins are in view.
    EditorWindow& MakeView(int width = 32, int height = 32, float tileSize = 256.0f)
    {
        EditorWindow& view = MakeEmptyView();
        view.NewLevel(width, height, tileSize);
        view.SetZoomIndex(1);
        view.CenterOnLevel();
        return view;
    }

    // The window pixel nearest to a point of the layer: the view's mapping of layer points (through
    // the layer's Bounds of the view's last frame, if any) inverted.
    static wxPoint PixelOf(EditorWindow& view, Layer& layer, const Vell::Vector2& layerPoint)
    {
        const Vell::Vector2 world = view.LayerToView(layerPoint.X, layerPoint.Y, &layer);
        const Vell::Vector2& origin = view.GetViewOrigin();
        const float zoom = view.GetGeometry().GetZoom();
        return wxPoint(static_cast<int>(std::lround((world.X - origin.X) * zoom)),
                       static_cast<int>(std::lround((world.Y - origin.Y) * zoom)));
    }

    // The pixel over the terrain point (vx, vy) of the layer: the corner point ((v + 1) x t).
    static wxPoint PixelOfVertex(EditorWindow& view, Layer& layer, int vx, int vy)
    {
        const float tile = layer.GetTileSize();
        return PixelOf(view, layer, Vell::Vector2(static_cast<float>(vx + 1) * tile, static_cast<float>(vy + 1) * tile));
    }

    EditingDesktop desktop;
    FakeMainFrame frame;
    std::vector<EditorWindow*> views;
};

} // namespace EditorTest
