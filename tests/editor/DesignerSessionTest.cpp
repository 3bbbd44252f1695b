// A designer's session from start to end, through the real main frame, its panes and the display's
// input queue: two levels edited side by side, one closed with a save, the editor left with a save
// of the other; what the files hold afterwards is every change made.
#include "MainFrameTestSupport.h"

#include "EditObjectState.h"
#include "NewGraphicState.h"
#include "NewObjectState.h"
#include "PreviewWindow.h"
#include "PropertyEditor.h"
#include "RealInputSupport.h"
#include "StarfishPixels.h"
#include "ToolsPane.h"

#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace EditorTest;

// How often the text occurs in the file's contents.
std::size_t Occurrences(const std::string& contents, const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = contents.find(text); at != std::string::npos; at = contents.find(text, at + text.size()))
        ++count;
    return count;
}

class DesignerSessionTest : public MainFrameFixture {
protected:
    static constexpr const char* kReefFile = "Data/Levels/Reef.lml";
    static constexpr const char* kLagoonFile = "Data/Levels/Lagoon.lml";

    // The sample level as the suite put it, and a copy of it as the second level.
    void SetUp() override
    {
        original = ProjectRoot::Get().Read(kReefFile);
        ProjectRoot::Get().Put(kLagoonFile, original);
        MainFrameFixture::SetUp();
    }

    // The project as it was, however far the session got.
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        ProjectRoot::Get().Put(kReefFile, original);
        std::filesystem::remove(ProjectRoot::Get().Absolute(kLagoonFile));
    }

    // The tab of the level in front, as a click on it does.
    void Activate(ChildFrame* child)
    {
        main->GetNotebook()->SetSelection(static_cast<std::size_t>(main->GetNotebook()->GetPageIndex(child)));
        ASSERT_TRUE(PumpUntil([&] { return main->GetActiveChildFrame() == child; }));
        PumpEvents(10);
    }

    // A real click at the screen point, once the display has the pointer there (a loaded machine
    // may take its time with the move).
    void ClickAt(const wxPoint& onScreen)
    {
        user.MouseMove(onScreen);
        EXPECT_TRUE(PumpUntil([&] { return wxGetMousePosition() == onScreen; }));
        PumpEvents(10);
        user.MouseClick();
    }

    // Shows the page of the Tools pane with a real click on its tab. The pane is narrower than its
    // tabs: a tab out of sight on the right is reached as a user does, with the arrow at the right
    // end of the tab row (each click shows the next page).
    void ShowToolsPage(int page)
    {
        wxNotebook& notebook = *main->ToolsPanel->GetNotebook();
        for (std::size_t arrow = 0; arrow < notebook.GetPageCount(); ++arrow) {
            if (TabLabelOnScreen(notebook, page) != wxDefaultPosition)
                break;
            const int selected = notebook.GetSelection();
            const wxPoint tabRow = TabLabelOnScreen(notebook, selected);
            ASSERT_NE(tabRow, wxDefaultPosition);
            ClickAt(wxPoint(notebook.GetScreenRect().GetRight() - 8, tabRow.y));
            ASSERT_TRUE(PumpUntil([&] { return notebook.GetSelection() != selected; }));
        }
        if (notebook.GetSelection() != page) {
            const wxPoint tab = TabLabelOnScreen(notebook, page);
            ASSERT_NE(tab, wxDefaultPosition);
            ClickAt(tab);
        }
        ASSERT_TRUE(PumpUntil([&] { return notebook.GetSelection() == page; }));
        PumpEvents(10);
    }

    // Picks the starfish on the Additional graphic page and clicks it into the water of the active
    // view: the preview follows the pointer and the placed copy stays, both drawn.
    void PlaceStarfish(EditorWindow& view)
    {
        ASSERT_NO_FATAL_FAILURE(ShowToolsPage(2));
        PreviewWindow& starfish = *main->ToolsPanel->GetGraphicPreviews()[kStarfishPreview];
        ASSERT_EQ(starfish.GetGraphicName(), "Starfish01.png");
        // The page is shorter than its previews: it is scrolled to the starfish, as its scroll bar does.
        auto& page = dynamic_cast<wxScrolledWindow&>(*starfish.GetParent());
        if (!page.GetScreenRect().Contains(starfish.GetScreenRect())) {
            int step = 1;
            page.GetScrollPixelsPerUnit(nullptr, &step);
            page.Scroll(0, page.CalcUnscrolledPosition(starfish.GetPosition()).y / std::max(step, 1));
            ASSERT_TRUE(PumpUntil([&] { return page.GetScreenRect().Contains(starfish.GetScreenRect()); }));
        }
        ClickAt(starfish.ClientToScreen(wxPoint(37, 37)));
        ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<NewGraphicState*>(view.State) != nullptr; }));
        auto& state = dynamic_cast<NewGraphicState&>(*view.State);
        HoldClock(view);
        const wxSize client = view.GetClientSize();
        const wxPoint water(client.x / 2 + 40, client.y / 3);
        ASSERT_TRUE(RenderOnce(view));
        ASSERT_LT(OrangeAround(view, water), 10) << "no starfish there yet";
        const int shown = StarfishShownPixels(view);

        user.MouseMove(view.ClientToScreen(water));
        ASSERT_TRUE(PumpUntil([&] { return state.IsShown(); }));
        EXPECT_GT(DrawnOrangeAround(view, water), shown) << "the preview under the pointer";
        const std::size_t before = view.GetHistory().GetCursor();
        user.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return view.GetHistory().GetCursor() == before + 1; }));
        user.MouseMove(view.ClientToScreen(wxPoint(-30, client.y / 2)));
        ASSERT_TRUE(PumpUntil([&] { return !state.IsShown(); }));
        EXPECT_GT(DrawnOrangeAround(view, water), shown) << "the placed copy";
        EXPECT_GT(AdvancedOrangeAround(view, water), shown) << "the placed copy after advancing";
        view.SetTimerActive(true);
    }

    std::string original;
    wxUIActionSimulator user;
};

// Test a session as a designer runs it: the sample level and a second level open; the Objects tab
// arms nothing, a class row places objects; a starfish placed and drawn in each view; a layer
// renamed twice in the grid, every Ctrl-Z there undoing one action and every Ctrl-Y redoing one; a
// layer locked; the open level opened again only activates its tab; closing the sample level asks
// and saves it, Exit asks only about the other and saves it. The files hold every change.
TEST_F(DesignerSessionTest, TwoLevelsEditedClosedAndExitedLoseNothing)
{
    const ProjectRoot& root = ProjectRoot::Get();
    ASSERT_FALSE(original.empty());

    SCOPED_TRACE("session over Reef.lml and Lagoon.lml");
    ChildFrame* reef = OpenReef();
    ASSERT_NE(reef, nullptr);
    desktop.fileAnswers.push_back(root.Absolute(kLagoonFile));
    Command(wxID_OPEN);
    PumpEvents();
    ChildFrame* lagoon = main->GetActiveChildFrame();
    ASSERT_NE(lagoon, reef);
    ASSERT_EQ(main->GetChildFrames().size(), 2u);
    main->Raise();
    Activate(reef);
    EditorWindow& view = *reef->GetView();
    const std::size_t objects = view.Objects.GetCount();
    const wxSize client = view.GetClientSize();
    const wxPoint objectSpots[] = {wxPoint(client.x / 4, client.y * 2 / 3),
                                   wxPoint(client.x / 4 + 90, client.y * 2 / 3)};

    {
        SCOPED_TRACE("step: the Objects tab arms nothing; a click in the level places nothing");
        ASSERT_NO_FATAL_FAILURE(ShowToolsPage(1));
        wxListBox& classes = *main->ToolsPanel->GetObjectList();
        EXPECT_EQ(classes.GetSelection(), wxNOT_FOUND);
        EXPECT_NE(dynamic_cast<EditObjectState*>(view.State), nullptr);
        ClickAt(view.ClientToScreen(objectSpots[0]));
        PumpEvents(10);
        EXPECT_EQ(view.Objects.GetCount(), objects);
        EXPECT_EQ(view.GetHistory().GetCount(), 0u);

        SCOPED_TRACE("step: a class row picked places objects");
        const wxPoint puffer = RowOnScreen(classes, 2);
        ASSERT_NE(puffer, wxDefaultPosition);
        ClickAt(puffer);
        ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<NewObjectState*>(view.State) != nullptr; }));
        ASSERT_EQ(dynamic_cast<NewObjectState&>(*view.State).GetClassName(), "Puffer");
        for (const wxPoint& spot : objectSpots) {
            const std::size_t before = view.GetHistory().GetCursor();
            ClickAt(view.ClientToScreen(spot));
            ASSERT_TRUE(PumpUntil([&] { return view.GetHistory().GetCursor() == before + 1; }));
        }
        EXPECT_EQ(view.Objects.GetCount(), objects + 2);
    }

    {
        SCOPED_TRACE("step: a starfish placed and drawn in each of the two views");
        ASSERT_NO_FATAL_FAILURE(PlaceStarfish(view));
        ASSERT_NO_FATAL_FAILURE(Activate(lagoon));
        ASSERT_NO_FATAL_FAILURE(PlaceStarfish(*lagoon->GetView()));
        EXPECT_TRUE(lagoon->IsModified());
        ASSERT_NO_FATAL_FAILURE(Activate(reef));
    }

    Layer* renamed = view.GetActiveLayer();
    ASSERT_NE(renamed, nullptr);
    {
        SCOPED_TRACE("step: the active layer renamed twice in the grid, Ctrl-Z and Ctrl-Y there");
        // A click on the row selected already shows its layer in the grid.
        MyCheckListBox& layers = *main->LayersPanel->GetLayerList();
        ASSERT_EQ(layers.GetSelection(), view.ActiveLayerIndex);
        const wxRect row = layers.GetItemRect(static_cast<std::size_t>(view.ActiveLayerIndex));
        ClickAt(layers.ClientToScreen(wxPoint(row.x + row.width / 2, row.y + row.height / 2)));
        PropertyEditor& grid = *main->PropertyGrid;
        ASSERT_TRUE(PumpUntil([&] { return grid.GetCurrentObject() == renamed; }));
        ASSERT_NO_FATAL_FAILURE(TypeIntoGridRow(grid, "Name", "Shoal"));
        ASSERT_NO_FATAL_FAILURE(TypeIntoGridRow(grid, "Name", "Deep shoal"));
        ASSERT_EQ(renamed->GetName(), "Deep shoal");
        const wxWindow* focus = wxWindow::FindFocus();
        ASSERT_TRUE(focus && (focus == &grid || grid.IsDescendant(const_cast<wxWindow*>(focus))))
            << "the grid holds the focus after Enter";

        // Two objects, a starfish and two names.
        const std::size_t actions = view.GetHistory().GetCursor();
        ASSERT_EQ(actions, 5u);
        for (std::size_t press = 1; press <= actions; ++press)
            EXPECT_EQ(PressWithCtrl('Z', view), actions - press) << "Ctrl-Z press " << press;
        EXPECT_EQ(view.Objects.GetCount(), objects);
        for (std::size_t press = 1; press <= actions; ++press)
            EXPECT_EQ(PressWithCtrl('Y', view), press) << "Ctrl-Y press " << press;
        EXPECT_EQ(view.Objects.GetCount(), objects + 2);
        EXPECT_EQ(renamed->GetName(), "Deep shoal");
    }

    {
        SCOPED_TRACE("step: a layer locked by a double click on its row");
        ASSERT_TRUE(DoubleClickLayerRow(1));
        EXPECT_TRUE(view.GetLayerAt(1)->Locked);
    }

    {
        SCOPED_TRACE("step: the open level opened again activates its tab");
        ASSERT_NO_FATAL_FAILURE(Activate(lagoon));
        OpenReef();
        EXPECT_EQ(main->GetChildFrames().size(), 2u);
        EXPECT_EQ(main->GetActiveChildFrame(), reef);
        EXPECT_TRUE(reef->IsModified());
        EXPECT_TRUE(desktop.messages.empty());
    }

    {
        SCOPED_TRACE("step: closing the changed sample level asks; Yes saves it");
        desktop.messageAnswers.push_back(wxYES);
        EXPECT_TRUE(reef->Close());
        ASSERT_TRUE(PumpUntil([&] { return main->GetChildFrames().size() == 1u; }));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].Text, ChildFrame::kSavePrompt);
        const std::string saved = root.Read(kReefFile);
        EXPECT_EQ(Occurrences(saved, "\tLocked true"), 1u);
        EXPECT_EQ(Occurrences(saved, "Name \"Deep shoal\""), 1u);
        EXPECT_EQ(Occurrences(saved, "\"Puffer\" {"), Occurrences(original, "\"Puffer\" {") + 2);
        EXPECT_EQ(Occurrences(saved, "Starfish01.png"), Occurrences(original, "Starfish01.png") + 1);
    }

    {
        SCOPED_TRACE("step: Exit asks only about the other changed level; Yes saves it");
        desktop.messageAnswers.push_back(wxYES);
        Command(wxID_EXIT);
        ASSERT_TRUE(PumpUntil([&] { return !main; }));
        EXPECT_EQ(desktop.messages.size(), 2u);
        const std::string saved = root.Read(kLagoonFile);
        EXPECT_EQ(Occurrences(saved, "Starfish01.png"), Occurrences(original, "Starfish01.png") + 1);
        EXPECT_EQ(Occurrences(saved, "\tLocked true"), 0u);
        EXPECT_EQ(Occurrences(saved, "\"Puffer\" {"), Occurrences(original, "\"Puffer\" {"));
    }
}

} // namespace
