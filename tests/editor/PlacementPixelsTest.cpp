// Level graphics placed with two levels open, seen in the pixels each view presents: the
// prototype under the pointer and the placed copy show in the first frame drawn after they went
// into the level, in either tab, and stay shown as the scene advances.
#include "MainFrameTestSupport.h"

#include "EditingTestSupport.h"
#include "NewGraphicState.h"
#include "PreviewWindow.h"
#include "ToolsPane.h"

#include <wx/uiaction.h>

#include <cmath>

namespace {

using EditorTest::MainFrameFixture;
using EditorTest::PumpEvents;
using EditorTest::PumpUntil;
using EditorTest::RenderOnce;

constexpr std::size_t kStarfishPreview = 7;
// The starfish picture is 120 x 120 units, orange on a dark outline.
constexpr float kStarfishSize = 120.0f;

bool IsStarfishOrange(std::uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r > 190 && g > 90 && g < 200 && b < 140 && r - b > 90;
}

class PlacementPixelsTest : public MainFrameFixture {
protected:
    // The orange pixels of the last frame within the starfish's square centred on the point.
    static int OrangeAround(EditorWindow& view, const wxPoint& at)
    {
        const VellStudio::PresentedFrame& frame = view.GetLastFrame();
        const int half = static_cast<int>(std::lround(kStarfishSize * 0.5f / view.GetWorldUnitsPerPixel()));
        int orange = 0;
        for (int y = std::max(0, at.y - half); y < std::min(frame.Height, at.y + half); ++y)
            for (int x = std::max(0, at.x - half); x < std::min(frame.Width, at.x + half); ++x)
                orange += IsStarfishOrange(frame.At(x, y));
        return orange;
    }

    // Stops the view's clock; an advance already due happens now. From then on every frame drawn
    // after a change comes before any advance of the scene, as a paint already due when the
    // pointer moves or clicks does.
    static void HoldClock(EditorWindow& view)
    {
        view.SetTimerActive(false);
        PumpEvents(10);
    }

    // The view's frame drawn now.
    static int DrawnOrangeAround(EditorWindow& view, const wxPoint& at)
    {
        EXPECT_TRUE(RenderOnce(view));
        return OrangeAround(view, at);
    }

    // Lets the view's clock run until the scene has advanced a few times, then holds it and draws.
    static int AdvancedOrangeAround(EditorWindow& view, const wxPoint& at)
    {
        view.SetTimerActive(true);
        const int before = view.GetLastFrame().Count;
        EXPECT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > before + 3; }));
        HoldClock(view);
        return DrawnOrangeAround(view, at);
    }
};

// Test, with a new level and the sample level open, that in each tab a starfish picked in the
// Additional graphic page follows the pointer and, once clicked into the water, stays where it
// was placed: each shows in the view's very next frame and after the scene has advanced; with
// the pointer gone only the placed copy is left.
TEST_F(PlacementPixelsTest, PlacedGraphicsAndTheirPreviewShowInEitherOfTwoViews)
{
    ASSERT_NE(NewLevel(), nullptr);
    ASSERT_NE(OpenReef(), nullptr);
    const std::vector<ChildFrame*> children = main->GetChildFrames();
    ASSERT_EQ(children.size(), 2u);
    PreviewWindow& starfish = *main->ToolsPanel->GetGraphicPreviews()[kStarfishPreview];
    ASSERT_EQ(starfish.GetGraphicName(), "Starfish01.png");
    wxUIActionSimulator user;

    for (std::size_t tab = 0; tab < children.size(); ++tab) {
        main->GetNotebook()->SetSelection(tab);
        ASSERT_TRUE(PumpUntil([&] { return main->GetActiveChildFrame() == children[tab]; }));
        EditorWindow& view = *children[tab]->GetView();
        SCOPED_TRACE(children[tab]->GetTitle().utf8_string());
        HoldClock(view);
        const wxSize client = view.GetClientSize();
        const wxPoint first(client.x / 2 + 40, client.y / 3);
        const wxPoint second(first.x + 200, first.y + 100);
        // The water there is not orange; a starfish covers far more than an eighth of its square.
        ASSERT_TRUE(RenderOnce(view));
        ASSERT_LT(OrangeAround(view, first) + OrangeAround(view, second), 20);
        const float zoom = 1.0f / view.GetWorldUnitsPerPixel();
        const int shown = static_cast<int>(kStarfishSize * kStarfishSize * zoom * zoom / 8.0f);

        EditorTest::SendMouse(starfish, wxEVT_LEFT_DOWN, wxPoint(37, 37), EditorTest::LeftButton);
        auto* state = dynamic_cast<NewGraphicState*>(view.State);
        ASSERT_NE(state, nullptr);
        user.MouseMove(view.ClientToScreen(first));
        ASSERT_TRUE(PumpUntil([&] { return state->IsShown(); }));
        EXPECT_GT(DrawnOrangeAround(view, first), shown) << "the prototype under the pointer";
        EXPECT_GT(AdvancedOrangeAround(view, first), shown) << "the prototype after advancing";
        user.MouseMove(view.ClientToScreen(second));
        PumpEvents(10);
        EXPECT_GT(DrawnOrangeAround(view, second), shown) << "the prototype following the pointer";
        EXPECT_LT(OrangeAround(view, first), shown / 4) << "nothing left behind";

        user.MouseMove(view.ClientToScreen(first));
        PumpEvents(10);
        user.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return view.GetHistory().CanUndo(); }));
        EXPECT_GT(DrawnOrangeAround(view, first), shown) << "copy and prototype";
        user.MouseMove(view.ClientToScreen(wxPoint(-30, client.y / 2)));
        ASSERT_TRUE(PumpUntil([&] { return !state->IsShown(); }));
        EXPECT_GT(DrawnOrangeAround(view, first), shown) << "the placed copy";
        EXPECT_GT(AdvancedOrangeAround(view, first), shown) << "the placed copy after advancing";
        view.SetTimerActive(true);
    }
}

} // namespace
