// The panes show where the active level stands: the Layers list its active layer, the Tools pane
// its tool, the status bar nothing of a tool that has ended; through the real main frame.
#include "MainFrameTestSupport.h"

#include "EditTilesetState.h"
#include "LayersPane.h"
#include "MyCheckListBox.h"
#include "NewGraphicState.h"
#include "NewObjectState.h"
#include "PickerInputSupport.h"
#include "PreviewWindow.h"
#include "PropertyEditor.h"
#include "ToolsPane.h"

#include "Layer.h"

#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EditorTest;

class ActiveLevelPanesTest : public MainFrameFixture {
protected:
    MyCheckListBox& List() { return *main->LayersPanel->GetLayerList(); }
    const std::vector<wxBitmapToggleButton*>& TilesetButtons() { return main->ToolsPanel->GetTilesetButtons(); }
    std::string StatusText() { return main->GetStatusBar()->GetStatusText(1).utf8_string(); }

    // The tabs' indices of the buttons that are lit.
    std::vector<int> LitButtons()
    {
        std::vector<int> lit;
        for (std::size_t k = 0; k < TilesetButtons().size(); ++k)
            if (TilesetButtons()[k]->GetValue())
                lit.push_back(static_cast<int>(k));
        return lit;
    }

    // What a user's click on a tileset button does: the button flips, then reports.
    void PickTileset(int k)
    {
        wxBitmapToggleButton& button = *TilesetButtons()[static_cast<std::size_t>(k)];
        button.SetValue(!button.GetValue());
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, button.GetId());
        event.SetEventObject(&button);
        event.SetInt(button.GetValue());
        button.GetEventHandler()->ProcessEvent(event);
    }

    void ShowTab(ChildFrame* child)
    {
        main->GetNotebook()->SetSelection(static_cast<std::size_t>(main->GetNotebook()->GetPageIndex(child)));
        PumpEvents();
        ASSERT_EQ(main->GetActiveChildFrame(), child);
    }

    void ExpectListShowsActiveLayer(const char* when)
    {
        EditorWindow* view = main->GetActiveEditorWindow();
        ASSERT_NE(view, nullptr) << when;
        EXPECT_EQ(static_cast<int>(List().GetCount()), view->GetLayerCount()) << when;
        EXPECT_GE(view->ActiveLayerIndex, 0) << when;
        EXPECT_EQ(List().GetSelection(), view->ActiveLayerIndex) << when;
    }
};

// Test that after a tab switch, back again, and a failed open, the Layers list has the row of the
// active level's active layer selected.
TEST_F(ActiveLevelPanesTest, LayerListSelectsTheActiveLayerAfterTabSwitchesAndFailedOpens)
{
    ChildFrame* reef = OpenReef();
    ASSERT_NE(reef, nullptr);
    reef->GetView()->SetActiveLayerIndex(1);
    ChildFrame* untitled = NewLevel();
    ExpectListShowsActiveLayer("new level");

    ShowTab(reef);
    ExpectListShowsActiveLayer("back on the first level");
    EXPECT_EQ(List().GetSelection(), 1);
    ShowTab(untitled);
    ExpectListShowsActiveLayer("on the new level again");

    ShowTab(reef);
    ProjectRoot::Get().Put("Data/Levels/Broken.lml", "this is no level\r\n");
    EXPECT_EQ(main->OpenLevel(ProjectRoot::Get().Absolute("Data/Levels/Broken.lml")), nullptr);
    PumpEvents();
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(main->GetActiveChildFrame(), reef) << "the level in front before stays in front";
    ExpectListShowsActiveLayer("after a failed open");
    EXPECT_EQ(List().GetSelection(), 1);
}

// Test, through the display's input queue, that a click on the row already selected shows its
// layer in the property grid, as a click on any other row does.
TEST_F(ActiveLevelPanesTest, ClickOnTheSelectedRowShowsItsLayer)
{
    ChildFrame* reef = OpenReef();
    EditorWindow& view = *reef->GetView();
    main->Raise();
    PumpEvents(10);
    ASSERT_EQ(List().GetSelection(), view.ActiveLayerIndex);
    main->PropertyGrid->Populate(nullptr);

    const wxRect row = List().GetItemRect(static_cast<std::size_t>(view.ActiveLayerIndex));
    wxUIActionSimulator input;
    input.MouseMove(List().ClientToScreen(wxPoint(row.x + row.width / 2, row.y + row.height / 2)));
    PumpEvents(10);
    input.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return main->PropertyGrid->GetCurrentObject() == view.GetActiveLayer(); }));
    EXPECT_EQ(List().GetSelection(), view.ActiveLayerIndex);
}

// Test that the Tools pane lights the tileset button of the active level's painting state and no
// other: none for a level in its default state, the level's own button again on the way back,
// none once the last level is closed.
TEST_F(ActiveLevelPanesTest, TilesetButtonFollowsTheActiveLevel)
{
    ASSERT_GE(TilesetButtons().size(), 2u);
    ChildFrame* reef = OpenReef();
    PickTileset(1);
    ASSERT_NE(dynamic_cast<EditTilesetState*>(reef->GetView()->GetState()), nullptr);
    EXPECT_EQ(LitButtons(), std::vector<int>{1});

    ChildFrame* untitled = NewLevel();
    EXPECT_EQ(LitButtons(), std::vector<int>{}) << "the new level is in its default state";
    PickTileset(0);
    EXPECT_EQ(LitButtons(), std::vector<int>{0});

    ShowTab(reef);
    EXPECT_EQ(LitButtons(), std::vector<int>{1}) << "the first level still paints with its tileset";
    ShowTab(untitled);
    EXPECT_EQ(LitButtons(), std::vector<int>{0}) << "\"Empty\" erases in the new level";

    desktop.messageAnswers.push_back(wxNO);
    untitled->Close();
    PumpEvents();
    EXPECT_EQ(main->GetActiveChildFrame(), reef);
    EXPECT_EQ(LitButtons(), std::vector<int>{1});
    desktop.messageAnswers.push_back(wxNO);
    reef->Close();
    PumpEvents();
    EXPECT_EQ(main->GetActiveChildFrame(), nullptr);
    EXPECT_EQ(LitButtons(), std::vector<int>{});
}

// Test, through the display's input queue with two levels, that the Objects list and the graphic
// previews show the active level's tool as the tileset buttons do, and that a click on a row of
// the list places its class whether or not the row is lit: a row lit for the other level, a row
// unlit since, and the row left lit when a tileset was picked after it. The next click in the
// view places the class and paints nothing.
TEST_F(ActiveLevelPanesTest, PickersShowTheActiveLevelsToolAndAnyRowClickedPlaces)
{
    ToolsPane& tools = *main->ToolsPanel;
    wxListBox& list = *tools.GetObjectList();
    auto placedClass = [](ChildFrame* child) {
        auto* placing = dynamic_cast<NewObjectState*>(child->GetView()->GetState());
        return placing ? placing->GetClassName() : std::string("(none)");
    };
    auto markedPreviews = [&] {
        std::vector<int> marked;
        for (std::size_t n = 0; n < tools.GetGraphicPreviews().size(); ++n)
            if (tools.GetGraphicPreviews()[n]->IsSelected())
                marked.push_back(static_cast<int>(n));
        return marked;
    };
    constexpr int kStem = 1;
    ASSERT_EQ(ToolsPane::GetObjectClassNames()[kStem], "Stem");

    ChildFrame* reef = OpenReef();
    ASSERT_NE(reef, nullptr);
    main->Raise();
    PumpEvents(10);
    // "Empty" and Sand: the buttons at the top of the page, on screen in the docked pane.
    ClickTilesetButton(tools, 2);
    ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<EditTilesetState*>(reef->GetView()->GetState()) != nullptr; }));

    ChildFrame* untitled = NewLevel();
    ClickObjectRow(tools, kStem);
    ASSERT_TRUE(PumpUntil([&] { return placedClass(untitled) == "Stem"; })) << placedClass(untitled);

    ShowTab(reef);
    EXPECT_EQ(list.GetSelection(), wxNOT_FOUND) << "the first level paints tiles";
    EXPECT_EQ(LitButtons(), std::vector<int>{2});
    ClickObjectRow(tools, kStem);
    EXPECT_TRUE(PumpUntil([&] { return placedClass(reef) == "Stem"; })) << "a row lit before for the other level";
    EXPECT_EQ(list.GetSelection(), kStem);

    ClickTilesetButton(tools, 0);
    ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<EditTilesetState*>(reef->GetView()->GetState()) != nullptr; }));
    EXPECT_EQ(list.GetSelection(), kStem) << "the other pickers keep their marks within a level";
    ClickObjectRow(tools, kStem);
    EXPECT_TRUE(PumpUntil([&] { return placedClass(reef) == "Stem"; })) << "the lit row";

    EditorWindow& view = *reef->GetView();
    const std::size_t objects = view.Objects.GetCount();
    const std::size_t actions = view.GetHistory().GetCount();
    ClickOnScreen(view, wxPoint(view.GetClientSize().x / 2, view.GetClientSize().y / 2));
    EXPECT_TRUE(PumpUntil([&] { return view.Objects.GetCount() == objects + 1; }));
    EXPECT_EQ(view.GetHistory().GetCount(), actions + 1) << "one placement, no tiles";

    ShowTab(untitled);
    EXPECT_EQ(list.GetSelection(), kStem);
    EXPECT_EQ(LitButtons(), std::vector<int>{});
    ClickGraphicPreview(tools, 2);
    auto* placing = dynamic_cast<NewGraphicState*>(untitled->GetView()->GetState());
    ASSERT_NE(placing, nullptr);
    EXPECT_EQ(placing->GetGraphicName(), tools.GetLandscapeElements()[2]);
    EXPECT_EQ(markedPreviews(), std::vector<int>{2});

    ShowTab(reef);
    EXPECT_EQ(markedPreviews(), std::vector<int>{}) << "the first level places a Stem";
    EXPECT_EQ(list.GetSelection(), kStem);
    ShowTab(untitled);
    EXPECT_EQ(markedPreviews(), std::vector<int>{2});
    EXPECT_EQ(list.GetSelection(), wxNOT_FOUND) << "the new level places a graphic";
    EXPECT_EQ(LitButtons(), std::vector<int>{});
}

// Test that "vertex: x, y" shows only while a level paints under the mouse: it goes when painting
// ends (right click), on a switch to another level and when the last level closes.
TEST_F(ActiveLevelPanesTest, VertexStatusGoesWhenPaintingEnds)
{
    ChildFrame* reef = OpenReef();
    EditorWindow& view = *reef->GetView();
    main->Raise();
    PumpEvents(10);
    wxUIActionSimulator input;
    const wxPoint centre = view.ClientToScreen(wxPoint(view.GetClientSize().x / 2, view.GetClientSize().y / 2));
    auto paintHere = [&] {
        PickTileset(1);
        input.MouseMove(centre);
        PumpEvents(5);
        input.MouseMove(centre + wxPoint(40, 30));
        EXPECT_TRUE(PumpUntil([&] { return StatusText().rfind("vertex: ", 0) == 0; })) << StatusText();
    };

    paintHere();
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return dynamic_cast<EditTilesetState*>(view.GetState()) == nullptr; }));
    EXPECT_EQ(StatusText(), "") << "painting ended";

    paintHere();
    ChildFrame* untitled = NewLevel();
    EXPECT_EQ(StatusText(), "") << "another level is active";

    desktop.messageAnswers = {wxNO, wxNO};
    untitled->Close();
    PumpEvents();
    paintHere();
    reef->Close();
    PumpEvents();
    EXPECT_EQ(main->GetActiveChildFrame(), nullptr);
    EXPECT_EQ(StatusText(), "") << "no level is open";
}

} // namespace
