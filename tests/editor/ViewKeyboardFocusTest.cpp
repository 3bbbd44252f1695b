// The level view takes the keyboard focus when its level is opened and when its tab is chosen, so
// that Space with a drag pans at once, before any click in the view: through the display's own
// input queue, with the focus first where the designer left it (the Layers list, where Space
// hides the selected layer).
#include "MainFrameTestSupport.h"

#include "LayersPane.h"
#include "MyCheckListBox.h"

#include "Layer.h"

#include <wx/aui/auibook.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EditorTest;

// The screen point of the middle of the page's tab, where a user clicks to choose the level;
// wxDefaultPosition when the tab is not to be found.
wxPoint AuiTabOnScreen(wxAuiNotebook& notebook, wxWindow* page)
{
    wxAuiTabCtrl* tabs = nullptr;
    int index = 0;
    if (!notebook.FindTab(page, &tabs, &index))
        return wxDefaultPosition;
    const wxSize size = tabs->GetClientSize();
    for (int y = 0; y < size.y; ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < size.x; ++x) {
            wxWindow* hit = nullptr;
            if (tabs->TabHitTest(x, y, &hit) && hit == page) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first >= 0)
            return tabs->ClientToScreen(wxPoint((first + last) / 2, y + size.y / 3));
    }
    return wxDefaultPosition;
}

class ViewKeyboardFocusTest : public MainFrameFixture {
protected:
    MyCheckListBox& LayerList() { return *main->LayersPanel->GetLayerList(); }

    // The Layers list holds the focus, as after the designer's click on a row.
    void FocusLayerList()
    {
        LayerList().SetFocus();
        PumpEvents(10);
        ASSERT_EQ(wxWindow::FindFocus(), &LayerList());
    }

    void ClickTab(ChildFrame* child)
    {
        const wxPoint tab = AuiTabOnScreen(*main->GetNotebook(), child);
        ASSERT_NE(tab, wxDefaultPosition);
        input.MouseMove(tab);
        PumpEvents(10);
        input.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return main->GetActiveChildFrame() == child; }));
        PumpEvents(10);
    }

    // Space held while the left button drags from the middle of the view by (40, 30) pixels, then
    // both let go, each through the input queue: the view's origin must move the other way by as
    // much (the view is at 1:1), and nothing in the level change.
    void ExpectSpaceDragPans(EditorWindow& view)
    {
        ASSERT_EQ(view.GetZoomIndex(), VellStudio::kOneToOneZoomIndex);
        const Vell::Vector2 origin = view.GetViewOrigin();
        const std::size_t cursor = view.GetHistory().GetCursor();
        std::vector<bool> visible;
        for (int i = 0; i < view.GetLayerCount(); ++i)
            visible.push_back(view.IsLayerVisible(i));

        // A drag pans by the way from where the view last saw the pointer: each move is waited for.
        wxPoint seen = wxDefaultPosition;
        const auto record = [&](wxMouseEvent& event) {
            seen = event.GetPosition();
            event.Skip();
        };
        view.Bind(wxEVT_MOTION, record);
        const wxPoint centre(view.GetClientSize().x / 2, view.GetClientSize().y / 2);
        input.MouseMove(view.ClientToScreen(centre));
        EXPECT_TRUE(PumpUntil([&] { return seen == centre; }));
        input.KeyDown(WXK_SPACE);
        const bool panning = PumpUntil([&] { return view.IsPanning(); });
        input.MouseDown();
        PumpEvents(5);
        for (int step = 1; step <= 4; ++step) {
            const wxPoint to = centre + wxPoint(10 * step, 7 * step + (step == 4 ? 2 : 0));
            input.MouseMove(view.ClientToScreen(to));
            EXPECT_TRUE(PumpUntil([&] { return seen == to; }));
        }
        view.Unbind(wxEVT_MOTION, record);
        input.MouseUp();
        PumpEvents(5);
        input.KeyUp(WXK_SPACE);
        PumpUntil([&] { return !view.IsPanning(); });
        PumpEvents(5);

        EXPECT_TRUE(panning) << "Space set the view panning";
        EXPECT_EQ(view.GetViewOrigin().X, origin.X - 40.0f);
        EXPECT_EQ(view.GetViewOrigin().Y, origin.Y - 30.0f);
        EXPECT_EQ(view.GetHistory().GetCursor(), cursor) << "nothing was moved or selected into the history";
        for (int i = 0; i < view.GetLayerCount(); ++i)
            EXPECT_EQ(view.IsLayerVisible(i), visible[static_cast<std::size_t>(i)]) << "layer " << i;
    }

    wxUIActionSimulator input;
};

// Test that with two levels, Space and a drag pan each one right after it is opened and right
// after its tab is chosen, wherever the keyboard focus was before.
TEST_F(ViewKeyboardFocusTest, SpaceDragPansRightAfterALevelOpensAndAfterItsTabIsChosen)
{
    main->Raise();
    PumpEvents(10);
    ChildFrame* untitled = NewLevel();
    ASSERT_NE(untitled, nullptr);
    {
        SCOPED_TRACE("new level");
        ExpectSpaceDragPans(*untitled->GetView());
    }

    FocusLayerList();
    ChildFrame* reef = OpenReef();
    ASSERT_NE(reef, nullptr);
    PumpEvents(10);
    {
        // The drag starts on the level's object in the middle of the view: it moves no object.
        SCOPED_TRACE("level opened");
        ExpectSpaceDragPans(*reef->GetView());
    }

    // Opened again while in front: the tab stays, the view takes the keyboard all the same.
    FocusLayerList();
    ASSERT_EQ(OpenReef(), reef);
    PumpEvents(10);
    {
        SCOPED_TRACE("level opened again");
        ExpectSpaceDragPans(*reef->GetView());
    }

    const struct {
        const char* what;
        ChildFrame* child;
    } tabs[] = {{"first tab chosen", untitled}, {"second tab chosen", reef}, {"first tab again", untitled}};
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.what);
        FocusLayerList();
        ClickTab(tab.child);
        EXPECT_EQ(wxWindow::FindFocus(), tab.child->GetView());
        ExpectSpaceDragPans(*tab.child->GetView());
    }
}

} // namespace
