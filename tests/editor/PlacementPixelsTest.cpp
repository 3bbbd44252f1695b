// Level graphics placed with two levels open, seen in the pixels each view presents: the
// prototype under the pointer and the placed copy show in the first frame drawn after they went
// into the level, in either tab, and stay shown as the scene advances.
#include "MainFrameTestSupport.h"

#include "NewGraphicState.h"
#include "PreviewWindow.h"
#include "StarfishPixels.h"
#include "ToolsPane.h"

#include <wx/uiaction.h>

namespace {

using EditorTest::AdvancedOrangeAround;
using EditorTest::DrawnOrangeAround;
using EditorTest::HoldClock;
using EditorTest::MainFrameFixture;
using EditorTest::OrangeAround;
using EditorTest::PumpEvents;
using EditorTest::PumpUntil;
using EditorTest::RenderOnce;

class PlacementPixelsTest : public MainFrameFixture {};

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
    PreviewWindow& starfish = *main->ToolsPanel->GetGraphicPreviews()[EditorTest::kStarfishPreview];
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
        const int shown = EditorTest::StarfishShownPixels(view);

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
