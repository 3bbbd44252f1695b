// The Tools pane on the sample project: its three pages as the data gives them, and each pick
// starting painting or placement on the active level view with the right mark lit; the tile
// sizer's grid of cells.
#include "EditObjectState.h"
#include "EditTilesetState.h"
#include "NewGraphicState.h"
#include "NewObjectState.h"
#include "PaneTestSupport.h"
#include "PickerInputSupport.h"
#include "PreviewWindow.h"
#include "RealInputSupport.h"
#include "SampleLevels.h"
#include "wxTileSizer.h"

#include "ClassInfo.h"
#include "ClassRegistry.h"
#include "TextureManager.h"
#include "Tilesets.h"

#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using EditorTest::ClickObjectRow;
using EditorTest::RightButton;
using EditorTest::RowOnScreen;
using EditorTest::RunDeferredCalls;
using EditorTest::SendMouse;
using EditorTest::TabLabelOnScreen;

// What a user's click on a toggle button does: the button flips, then reports; what the report
// deferred runs before the test looks.
void ClickToggle(wxBitmapToggleButton& button)
{
    button.SetValue(!button.GetValue());
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, button.GetId());
    event.SetEventObject(&button);
    event.SetInt(button.GetValue());
    button.GetEventHandler()->ProcessEvent(event);
    RunDeferredCalls();
}

void ClickPreview(PreviewWindow& preview)
{
    SendMouse(preview, wxEVT_LEFT_DOWN, wxPoint(30, 30), EditorTest::LeftButton);
    RunDeferredCalls();
}

// The positions of the controls that are on: lit buttons, marked previews.
template <typename Control, typename IsOn>
std::vector<int> WhichAreOn(const std::vector<Control*>& controls, IsOn isOn)
{
    std::vector<int> on;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (isOn(*controls[i]))
            on.push_back(static_cast<int>(i));
    return on;
}

std::vector<int> LitButtons(const ToolsPane& pane)
{
    return WhichAreOn(pane.GetTilesetButtons(), [](const wxBitmapToggleButton& button) { return button.GetValue(); });
}

std::vector<int> MarkedPreviews(const ToolsPane& pane)
{
    return WhichAreOn(pane.GetGraphicPreviews(), [](const PreviewWindow& preview) { return preview.IsSelected(); });
}

// The Tilesets page's sizer as a list: "tiles <ids>", "spacer", "line", "text <label>".
std::vector<std::string> DescribeTilesetsPage(wxSizer& sizer)
{
    std::vector<std::string> parts;
    for (wxSizerItem* item : sizer.GetChildren()) {
        if (auto* tiles = dynamic_cast<wxTileSizer*>(item->GetSizer())) {
            std::string text = "tiles";
            for (wxSizerItem* tile : tiles->GetChildren())
                text += " " + std::to_string(tile->GetWindow()->GetId());
            parts.push_back(text);
        } else if (item->IsSpacer()) {
            parts.push_back("spacer");
        } else if (dynamic_cast<wxStaticLine*>(item->GetWindow())) {
            parts.push_back("line");
        } else if (auto* label = dynamic_cast<wxStaticText*>(item->GetWindow())) {
            parts.push_back("text " + label->GetLabel().utf8_string());
        } else {
            parts.push_back("other");
        }
    }
    return parts;
}

class ToolsPaneTest : public EditorTest::PaneFixture {};

// Test that the sample's tilesets (Rock "Rocks", Sand without a description, Coral "Reef") give
// "Empty" and Sand first without a heading, then a line and "Reef" over Coral, then a line and
// "Rocks" over Rock; each button 58 pixels square with its picture, named by its tooltip.
TEST_F(ToolsPaneTest, TilesetButtonsAreGroupedUnderTheirDescriptions)
{
    ToolsPane& pane = MakeToolsPane();
    ASSERT_EQ(GetTilesetCount(), 3);
    ASSERT_EQ(pane.GetTilesetButtons().size(), 4u);
    const std::vector<std::string> expected = {"tiles 1000 1002", "spacer", "line", "text Reef", "tiles 1003",
                                               "spacer", "line", "text Rocks", "tiles 1001"};
    EXPECT_EQ(DescribeTilesetsPage(*pane.GetTilesetsPanel()->GetSizer()), expected);

    const char* const tooltips[] = {"", "Rock", "Sand", "Coral"};
    for (std::size_t k = 0; k < 4; ++k) {
        wxBitmapToggleButton* button = pane.GetTilesetButtons()[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(button->GetId(), 1000 + static_cast<int>(k));
        EXPECT_EQ(button->GetSize(), wxSize(58, 58));
        EXPECT_EQ(button->GetName(), "check");
        EXPECT_EQ(button->GetToolTipText().utf8_string(), tooltips[k]);
        // The sample's pictures are 58 x 58: a blank stand-in would be smaller.
        EXPECT_EQ(button->GetBitmapLabel().GetSize(), wxSize(58, 58));
        EXPECT_FALSE(button->GetValue());
    }
    EXPECT_EQ(pane.GetTilesetsPanel()->GetParent(), pane.GetNotebook());
}

// Test that the notebook "Tools" has its three pages in order with Tilesets shown, and that the
// Objects page lists the 59 placeable classes: the list's rows are the table's, starting with
// Avatar and ending with FruitSticky, and they are exactly the registered game classes but the
// four bases.
TEST_F(ToolsPaneTest, PagesAndObjectClasses)
{
    ToolsPane& pane = MakeToolsPane();
    wxNotebook* notebook = pane.GetNotebook();
    EXPECT_EQ(notebook->GetName(), "Tools");
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), "Tilesets");
    EXPECT_EQ(notebook->GetPageText(1), "Objects");
    EXPECT_EQ(notebook->GetPageText(2), "Additional graphic");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(pane.GetName(), "panel");

    wxListBox* list = pane.GetObjectList();
    EXPECT_EQ(list->GetName(), "listBox");
    const std::vector<std::string>& table = ToolsPane::GetObjectClassNames();
    ASSERT_EQ(list->GetCount(), 59u);
    ASSERT_EQ(table.size(), 59u);
    for (unsigned n = 0; n < list->GetCount(); ++n)
        EXPECT_EQ(list->GetString(n).utf8_string(), table[n]);
    EXPECT_EQ(table.front(), "Avatar");
    EXPECT_EQ(table[18], "Crab");
    EXPECT_EQ(table.back(), "FruitSticky");

    const std::set<std::string> bases = {"GameObject", "Creature", "ProgressChainElement", "Fruit"};
    std::set<std::string> placeable;
    const Vell::ClassInfo* gameObject = Vell::ClassRegistry::Find("GameObject");
    ASSERT_NE(gameObject, nullptr);
    Vell::ClassRegistry::ForEach([&](Vell::ClassInfo* description) {
        if (description->IsKindOf(gameObject) && !bases.count(description->GetName()))
            placeable.insert(description->GetName());
    });
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end()), placeable);
}

// Test that the landscape elements are the png and scene files (extension in any case) in byte
// order, then the two circles.
TEST(ToolsPaneElementsTest, ElementsArePicturesAndScenesInByteOrderThenTheCircles)
{
    struct Row {
        std::vector<std::string> files;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {{"b.PNG", "a.scene", "c.txt", "A.png"}, {"A.png", "a.scene", "b.PNG", "GradientCircle", "OcclusionCircle"}},
        {{}, {"GradientCircle", "OcclusionCircle"}},
        {{"x.Scene", "png", "y.png.txt", "z.pngx", ".png"}, {".png", "x.Scene", "GradientCircle", "OcclusionCircle"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ToolsPane::SelectLandscapeElements(row.files), row.names);
}

// Test that the Additional graphic page shows a preview per element of the sample's folder, with
// ids from 3000, each showing and naming its element.
TEST_F(ToolsPaneTest, PreviewsShowTheSampleElements)
{
    ToolsPane& pane = MakeToolsPane();
    const std::vector<std::string> expected = {
        "Anchor01.png", "Anemone01.png", "Coral01.png", "Kelp01.png",     "ReefCorner.scene", "Rock01.png",
        "Rock02.png",   "Starfish01.png", "SunRays.scene", "GradientCircle", "OcclusionCircle"};
    EXPECT_EQ(pane.GetLandscapeElements(), expected);
    ASSERT_EQ(pane.GetGraphicPreviews().size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        PreviewWindow* preview = pane.GetGraphicPreviews()[n];
        SCOPED_TRACE(expected[n]);
        EXPECT_EQ(preview->GetId(), 3000 + static_cast<int>(n));
        EXPECT_EQ(preview->GetGraphicName(), expected[n]);
        EXPECT_NE(preview->GetGraphic(), nullptr);
        EXPECT_EQ(preview->GetToolTipText().utf8_string(), expected[n]);
        EXPECT_EQ(preview->GetSize(), wxSize(75, 75));
    }
}

// Test that the Additional graphic page loads no picture before it is shown: the previews of a
// page the designer has not opened cost no texture at start-up. Shown, its previews draw their
// elements, which loads the pictures.
TEST_F(ToolsPaneTest, PreviewPicturesLoadWhenThePageIsShown)
{
    Vell::TextureManager* textures = Vell::TextureManager::Instance();
    textures->UnloadUnreferencedTextures(100);
    const int before = textures->GetTextureCount();
    ToolsPane& pane = MakeToolsPane();
    EditorTest::PumpEvents();
    EXPECT_EQ(textures->GetTextureCount(), before) << "the Tilesets page is the one shown";
    pane.GetNotebook()->SetSelection(2);
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return textures->GetTextureCount() > before; }));
}

// Test that a tileset button starts painting with that tileset's index ("Empty" erases) and is
// the only one lit; clicking the lit button again keeps it lit.
TEST_F(ToolsPaneTest, TilesetButtonStartsPainting)
{
    EditorWindow& view = MakePaneView();
    ToolsPane& pane = MakeToolsPane();
    for (int k : {2, 0, 3, 3, 1}) {
        SCOPED_TRACE(k);
        ClickToggle(*pane.GetTilesetButtons()[static_cast<std::size_t>(k)]);
        auto* state = dynamic_cast<EditTilesetState*>(view.State);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetTileset(), k == 0 ? 0 : GetTileset(k - 1).Index);
        EXPECT_EQ(LitButtons(pane), std::vector<int>{k});
    }
}

// Test that picking Crab places Crabs, a tileset afterwards paints while Crab stays selected in the
// list, and a preview places its element with only that preview marked; the marks of the other
// pickers stay as they were once each pick has had all its effects.
TEST_F(ToolsPaneTest, PicksSwitchBetweenPaintingAndPlacing)
{
    EditorWindow& view = MakePaneView();
    ToolsPane& pane = MakeToolsPane();
    const auto crab = static_cast<int>(
        std::find(PlaceableClassNames().begin(), PlaceableClassNames().end(), "Crab") - PlaceableClassNames().begin());

    ClickObjectRow(pane, crab);
    auto* placing = dynamic_cast<NewObjectState*>(view.State);
    ASSERT_NE(placing, nullptr);
    EXPECT_EQ(placing->GetClassName(), "Crab");
    ASSERT_EQ(pane.GetObjectList()->GetSelection(), crab);

    ClickToggle(*pane.GetTilesetButtons()[1]);
    EXPECT_NE(dynamic_cast<EditTilesetState*>(view.State), nullptr);
    EXPECT_EQ(pane.GetObjectList()->GetSelection(), crab);
    EXPECT_EQ(LitButtons(pane), std::vector<int>{1});

    for (int n : {4, 9, 0}) {
        ClickPreview(*pane.GetGraphicPreviews()[static_cast<std::size_t>(n)]);
        auto* graphic = dynamic_cast<NewGraphicState*>(view.State);
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->GetGraphicName(), pane.GetLandscapeElements()[static_cast<std::size_t>(n)]);
        EXPECT_EQ(MarkedPreviews(pane), std::vector<int>{n});
    }
    EXPECT_EQ(LitButtons(pane), std::vector<int>{1});
    EXPECT_EQ(pane.GetObjectList()->GetSelection(), crab);
}

// Test that a right click in the view, which leaves painting or placing for object editing,
// clears every mark of the pane: each picker has its mark before, the row's included.
TEST_F(ToolsPaneTest, RightClickInTheViewClearsThePickers)
{
    EditorWindow& view = MakePaneView();
    ToolsPane& pane = MakeToolsPane();
    ClickObjectRow(pane, 3);
    ClickPreview(*pane.GetGraphicPreviews()[2]);
    ClickToggle(*pane.GetTilesetButtons()[2]);
    ASSERT_NE(dynamic_cast<EditTilesetState*>(view.State), nullptr);
    ASSERT_EQ(LitButtons(pane), std::vector<int>{2});
    ASSERT_EQ(MarkedPreviews(pane), std::vector<int>{2});
    ASSERT_EQ(pane.GetObjectList()->GetSelection(), 3);

    SendMouse(view, wxEVT_RIGHT_DOWN, wxPoint(200, 200), RightButton);
    RunDeferredCalls();
    EXPECT_NE(dynamic_cast<EditObjectState*>(view.State), nullptr);
    EXPECT_TRUE(LitButtons(pane).empty());
    EXPECT_TRUE(MarkedPreviews(pane).empty());
    EXPECT_EQ(pane.GetObjectList()->GetSelection(), wxNOT_FOUND);
}

// Test, through the display's own input queue, that a real click on a tileset button starts
// painting with that tileset and lights the button.
TEST_F(ToolsPaneTest, RealClickOnATilesetButtonPaints)
{
    EditorWindow& view = MakePaneView();
    ToolsPane& pane = MakeToolsPane();
    wxBitmapToggleButton& button = *pane.GetTilesetButtons()[3];
    EditorTest::PumpEvents(10);

    wxUIActionSimulator pointer;
    pointer.MouseMove(button.ClientToScreen(wxPoint(29, 29)));
    EditorTest::PumpEvents(10);
    pointer.MouseClick();
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return dynamic_cast<EditTilesetState*>(view.State) != nullptr; }));
    if (auto* state = dynamic_cast<EditTilesetState*>(view.State)) {
        EXPECT_EQ(state->GetTileset(), GetTileset(2).Index);
    }
    EXPECT_EQ(LitButtons(pane), std::vector<int>{3});
}

// The row GTK's list selects by itself when it gets the focus with nothing selected: a real click
// on the Objects tab with the test frame focused at the click, or focused only afterwards (as when
// a window manager brings the window to the front with that click). Which of the list's focus and
// its own selection comes first is the toolkit's affair; the pane gives that selection no meaning
// either way.
class ObjectsTabTest : public ToolsPaneTest {
protected:
    // Test that once the list has had the focus and its own selection it shows no row, the view
    // still edits objects and a click in the level places nothing; that a row clicked then places
    // its class, and a key in the list moves the pick.
    void ExpectTheListsOwnSelectionPicksNothing(bool focusedAtTheClick)
    {
        EditorWindow& view = MakePaneView();
        ToolsPane& pane = MakeToolsPane();
        wxListBox& list = *pane.GetObjectList();
        // Bound after the pane's handlers, so called before them: a selection recorded here has
        // reached the pane by the time the test looks.
        list.Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
            listEvents.emplace_back("selection");
            event.Skip();
        });
        list.Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            listEvents.emplace_back("focus");
            event.Skip();
        });
        EditorTest::PumpEvents(10);

        wxFrame& frame = *EditorTest::TestFrame();
        wxFrame* other = nullptr;
        if (focusedAtTheClick) {
            frame.Raise();
            EXPECT_TRUE(EditorTest::PumpUntil([&] { return frame.IsActive(); }));
        } else {
            other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(0, 0), wxSize(100, 100));
            other->Show();
            other->Raise();
            EXPECT_TRUE(EditorTest::PumpUntil([&] { return other->IsActive() && !frame.IsActive(); }));
        }
        EditorTest::PumpEvents(10);
        EditorTest::ShowToolsPage(pane, EditorTest::kObjectsPage);
        EditorTest::PumpEvents(10);
        if (other) {
            other->Destroy();
            frame.Raise();
            EXPECT_TRUE(EditorTest::PumpUntil([&] { return frame.IsActive(); }));
        }
        const auto saw = [&](const char* event) {
            return std::find(listEvents.begin(), listEvents.end(), event) != listEvents.end();
        };
        // Until the list's own selection has come, "no row shown" would hold of itself.
        EXPECT_TRUE(EditorTest::PumpUntil([&] { return saw("focus") && saw("selection"); }))
            << testing::PrintToString(listEvents);
        RunDeferredCalls();
        EXPECT_EQ(list.GetSelection(), wxNOT_FOUND) << testing::PrintToString(listEvents);
        EXPECT_NE(dynamic_cast<EditObjectState*>(view.State), nullptr);

        EditorTest::ClickOnScreen(view, wxPoint(450, 350));
        EXPECT_EQ(view.Objects.GetCount(), 0u);
        EXPECT_EQ(view.History->GetCount(), 0u);

        ClickObjectRow(pane, 2);
        auto* placing = dynamic_cast<NewObjectState*>(view.State);
        ASSERT_NE(placing, nullptr);
        EXPECT_EQ(placing->GetClassName(), "Puffer");
        EXPECT_EQ(list.GetSelection(), 2);

        list.SetFocus();
        EXPECT_TRUE(EditorTest::PumpUntil([&] { return wxWindow::FindFocus() == &list; }));
        wxUIActionSimulator user;
        user.Char(WXK_DOWN);
        // The list moves its selection as it handles the key; the pick follows in a deferred call.
        EXPECT_TRUE(EditorTest::PumpUntil([&] { return list.GetSelection() == 3; }));
        RunDeferredCalls();
        placing = dynamic_cast<NewObjectState*>(view.State);
        ASSERT_NE(placing, nullptr);
        EXPECT_EQ(placing->GetClassName(), "Chaser");
    }

    std::vector<std::string> listEvents;
};

TEST_F(ObjectsTabTest, FocusWithTheListsOwnSelectionPicksNothing)
{
    ExpectTheListsOwnSelectionPicksNothing(true);
}

TEST_F(ObjectsTabTest, FocusAfterTheListsOwnSelectionPicksNothing)
{
    ExpectTheListsOwnSelectionPicksNothing(false);
}

// Test that without an active level view a pick changes nothing and lights nothing: the row
// clicked, which the list selects by itself, is shown no longer once the click has reached the
// list and what it deferred has run.
TEST_F(ToolsPaneTest, PicksWithoutAViewDoNothing)
{
    ToolsPane& pane = MakeToolsPane();
    host.activeWindow = nullptr;
    ClickToggle(*pane.GetTilesetButtons()[1]);
    ClickObjectRow(pane, 5);
    ClickPreview(*pane.GetGraphicPreviews()[0]);
    EXPECT_TRUE(LitButtons(pane).empty());
    EXPECT_TRUE(MarkedPreviews(pane).empty());
    EXPECT_EQ(pane.GetObjectList()->GetSelection(), wxNOT_FOUND);
}

// Test that the tile sizer places its items in rows of whole cells at the width it is given (at
// least one column) and asks for one cell's width and a cell's height per row.
TEST(TileSizerTest, ItemsFillRowsOfCells)
{
    struct Row {
        int tile, border, width, items;
        wxSize minimum;
        std::vector<wxPoint> corners;
    };
    const Row rows[] = {
        {58, 0, 130, 5, {58, 174}, {{10, 20}, {68, 20}, {10, 78}, {68, 78}, {10, 136}}},
        {58, 0, 57, 2, {58, 116}, {{10, 20}, {10, 78}}},
        {58, 0, 116, 2, {58, 58}, {{10, 20}, {68, 20}}},
        {75, 2, 160, 3, {79, 158}, {{12, 22}, {91, 22}, {12, 101}}},
        {75, 2, 160, 0, {0, 0}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tile << "/" << row.border << " width " << row.width);
        wxTileSizer sizer(row.tile, row.border);
        for (int i = 0; i < row.items; ++i)
            sizer.Add(row.tile, row.tile);
        sizer.SetDimension(wxPoint(10, 20), wxSize(row.width, 400));
        EXPECT_EQ(sizer.CalcMin(), row.minimum);
        ASSERT_EQ(sizer.GetChildren().GetCount(), row.corners.size());
        std::size_t i = 0;
        for (wxSizerItem* item : sizer.GetChildren()) {
            EXPECT_EQ(item->GetPosition(), row.corners[i]) << "item " << i;
            EXPECT_EQ(item->GetSize(), wxSize(row.tile, row.tile));
            ++i;
        }
    }
    EXPECT_STREQ(wxTileSizer(1, 0).GetClassInfo()->GetClassName(), L"wxTileSizer");
}

} // namespace
