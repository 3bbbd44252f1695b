// The Layers pane with a real level view: its list shows the level's layers by name with their
// visibility; check boxes show and hide layers, a click makes a layer active, a double click
// locks it and the padlock is drawn for locked layers only (never for a row without a layer); the
// buttons add, delete, duplicate and reorder layers and the list follows.
#include "MyCheckListBox.h"
#include "PaneTestSupport.h"

#include "Layer.h"
#include "Scene.h"
#include "UndoHistory.h"

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using EditorTest::LeftButton;
using EditorTest::NoButton;
using EditorTest::SendMouse;

std::vector<std::string> RowTexts(const MyCheckListBox& list)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        texts.push_back(list.GetString(i).utf8_string());
    return texts;
}

std::vector<std::string> LayerNames(const EditorWindow& view)
{
    std::vector<std::string> names;
    for (int i = 0; i < view.GetLayerCount(); ++i)
        names.push_back(view.GetLayerAt(i)->GetName());
    return names;
}

// A point inside the row's check box, or on its text.
wxPoint OnCheckBox(const MyCheckListBox& list, int row)
{
    const wxRect box = list.GetCheckBoxRect(list.GetItemRect(static_cast<size_t>(row)));
    return wxPoint(box.x + box.width / 2, box.y + box.height / 2);
}

wxPoint OnText(const MyCheckListBox& list, int row)
{
    const wxRect rect = list.GetItemRect(static_cast<size_t>(row));
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

void Click(MyCheckListBox& list, const wxPoint& at)
{
    SendMouse(list, wxEVT_LEFT_DOWN, at, LeftButton);
    SendMouse(list, wxEVT_LEFT_UP, at, NoButton);
}

// As the toolkit delivers a double click: press, release, double click, release.
void DoubleClick(MyCheckListBox& list, const wxPoint& at)
{
    Click(list, at);
    SendMouse(list, wxEVT_LEFT_DCLICK, at, LeftButton);
    SendMouse(list, wxEVT_LEFT_UP, at, NoButton);
}

void Press(LayersPane& pane, LayersPane::Button which)
{
    wxBitmapButton* button = pane.GetButton(which);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

class LayersPaneTest : public EditorTest::PaneFixture {
protected:
    // A level of the layers "Main layer", "A", "B" (added with the New layer button), "B" active.
    EditorWindow& MakeLevel(LayersPane& pane)
    {
        EditorWindow& view = MakePaneView();
        desktop.textAnswers = {std::string("A"), std::string("B")};
        Press(pane, LayersPane::NewLayerButton);
        Press(pane, LayersPane::NewLayerButton);
        return view;
    }
    void ExpectListFollows(const EditorWindow& view, const LayersPane& pane)
    {
        EXPECT_EQ(RowTexts(*pane.GetLayerList()), LayerNames(view));
        EXPECT_EQ(pane.GetSelectedLayerRow(), view.ActiveLayerIndex);
    }
};

// Test that the pane has its five 24-pixel buttons over the list, and that the list shows the
// level's layers by name, all checked, with the active layer selected.
TEST_F(LayersPaneTest, ListShowsTheLayersOfTheActiveLevel)
{
    LayersPane& pane = MakeLayersPane();
    EXPECT_EQ(pane.GetName(), "panel");
    for (int i = 0; i < LayersPane::ButtonCount; ++i) {
        wxBitmapButton* button = pane.GetButton(static_cast<LayersPane::Button>(i));
        EXPECT_EQ(button->GetSize(), wxSize(24, 24));
        EXPECT_EQ(button->GetName(), "button");
        EXPECT_LT(button->GetPosition().y, pane.GetLayerList()->GetPosition().y);
    }
    EXPECT_EQ(pane.GetLayerList()->GetName(), "listBox");

    EditorWindow& view = MakeLevel(pane);
    EXPECT_EQ(RowTexts(*pane.GetLayerList()), (std::vector<std::string>{"Main layer", "A", "B"}));
    EXPECT_EQ(pane.GetSelectedLayerRow(), 2);
    EXPECT_EQ(view.ActiveLayerIndex, 2);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(pane.GetLayerList()->IsChecked(i));
}

// Test that a click on a check box hides or shows that layer without changing the selection or
// the active layer, that the space bar toggles the selected row, and that a click on a row's text
// makes its layer active and shows it in the property grid.
TEST_F(LayersPaneTest, CheckBoxesShowAndHideLayersAndClicksSelect)
{
    LayersPane& pane = MakeLayersPane();
    EditorWindow& view = MakeLevel(pane);
    MyCheckListBox& list = *pane.GetLayerList();

    Click(list, OnCheckBox(list, 0));
    EXPECT_FALSE(list.IsChecked(0));
    EXPECT_FALSE(view.IsLayerVisible(0));
    EXPECT_TRUE(view.IsLayerVisible(1));
    EXPECT_EQ(view.ActiveLayerIndex, 2);
    EXPECT_EQ(list.GetSelection(), 2);

    Click(list, OnText(list, 0));
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(view.ActiveLayerIndex, 0);
    EXPECT_EQ(host.shown, view.GetLayerAt(0));
    EXPECT_FALSE(view.IsLayerVisible(0)) << "a hidden layer stays hidden while active";

    EditorTest::SendKey(list, wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_TRUE(view.IsLayerVisible(0));

    // A quick double click on a check box toggles twice and locks nothing.
    DoubleClick(list, OnCheckBox(list, 1));
    EXPECT_TRUE(view.IsLayerVisible(1));
    EXPECT_FALSE(view.GetLayerAt(1)->Locked);
}

// Test that a double click on a row locks its layer and asks for a repaint; a second one unlocks.
// The file keeps the lock, so the level counts as changed, though nothing is there to undo.
TEST_F(LayersPaneTest, DoubleClickLocksAndUnlocks)
{
    LayersPane& pane = MakeLayersPane();
    EditorWindow& view = MakeLevel(pane);
    MyCheckListBox& list = *pane.GetLayerList();
    const int repaints = host.layerListRepaints;
    view.GetHistory().MarkClean();
    const std::size_t actions = view.GetHistory().GetCount();

    DoubleClick(list, OnText(list, 1));
    EXPECT_EQ(view.ActiveLayerIndex, 1);
    EXPECT_TRUE(view.GetLayerAt(1)->Locked);
    EXPECT_FALSE(view.GetLayerAt(2)->Locked);
    EXPECT_EQ(host.layerListRepaints, repaints + 1);
    EXPECT_FALSE(view.GetHistory().IsClean());
    EXPECT_EQ(view.GetHistory().GetCount(), actions) << "locking records no action";

    DoubleClick(list, OnText(list, 1));
    EXPECT_FALSE(view.GetLayerAt(1)->Locked);
}

// Test that the buttons reorder, add, duplicate and delete layers of the active level, the list
// following the level every time (rows and selection), that the main layer is never deleted, and
// that undoing follows too.
TEST_F(LayersPaneTest, ButtonsChangeTheLayersAndTheListFollows)
{
    LayersPane& pane = MakeLayersPane();
    EditorWindow& view = MakeLevel(pane);
    using Names = std::vector<std::string>;
    struct Step {
        std::optional<int> select;
        LayersPane::Button button;
        Names names;
        int active;
    };
    const Step steps[] = {
        {std::nullopt, LayersPane::MoveUpButton, {"Main layer", "B", "A"}, 1},
        {std::nullopt, LayersPane::MoveUpButton, {"B", "Main layer", "A"}, 0},
        {std::nullopt, LayersPane::MoveUpButton, {"B", "Main layer", "A"}, 0},
        {std::nullopt, LayersPane::MoveDownButton, {"Main layer", "B", "A"}, 1},
        {2, LayersPane::MoveDownButton, {"Main layer", "B", "A"}, 2},
        {1, LayersPane::DuplicateLayerButton, {"Main layer", "B", "A", "B copy"}, 3},
        {0, LayersPane::DeleteLayerButton, {"Main layer", "B", "A", "B copy"}, 0},
        {2, LayersPane::DeleteLayerButton, {"Main layer", "B", "B copy"}, 2},
    };
    MyCheckListBox& list = *pane.GetLayerList();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "button " << step.button << " on row " << view.ActiveLayerIndex);
        if (step.select)
            Click(list, OnText(list, *step.select));
        Press(pane, step.button);
        EXPECT_EQ(LayerNames(view), step.names);
        EXPECT_EQ(view.ActiveLayerIndex, step.active);
        ExpectListFollows(view, pane);
    }
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Can't delete main layer");

    view.GetHistory().Undo();
    EXPECT_EQ(LayerNames(view), (Names{"Main layer", "B", "A", "B copy"}));
    ExpectListFollows(view, pane);
}

// Test that without an active view the buttons and the list do nothing.
TEST_F(LayersPaneTest, WithoutAViewNothingHappens)
{
    LayersPane& pane = MakeLayersPane();
    pane.SetLayerRows({{"Main layer", true}, {"Back", false}});
    for (int i = 0; i < LayersPane::ButtonCount; ++i)
        Press(pane, static_cast<LayersPane::Button>(i));
    MyCheckListBox& list = *pane.GetLayerList();
    Click(list, OnCheckBox(list, 1));
    DoubleClick(list, OnText(list, 0));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"Main layer", "Back"}));
}

// The list's drawing of one row into a picture.
class PaintedList : public MyCheckListBox {
public:
    using MyCheckListBox::MyCheckListBox;
    wxImage PaintRow(size_t row) const
    {
        wxBitmap bitmap(kWidth, kHeight, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(kBackground));
            dc.Clear();
            OnDrawItem(dc, wxRect(0, 0, kWidth, kHeight), row);
        }
        return bitmap.ConvertToImage();
    }
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 20;
    static inline const wxColour kBackground{0, 0, 255};
};

wxColour PixelAt(const wxImage& image, const wxPoint& point)
{
    return wxColour(image.GetRed(point.x, point.y), image.GetGreen(point.x, point.y), image.GetBlue(point.x, point.y));
}

// Test that the padlock (on its white patch) is drawn at the right end of a locked layer's row
// only: not for an unlocked layer, not for a row past the level's layers, not without a view.
TEST_F(LayersPaneTest, PadlockOnlyForRowsOfLockedLayers)
{
    EditorWindow& view = MakePaneView();
    auto* back = new Layer;
    back->SetName("Back");
    back->Locked = true;
    view.GetLayers()->GetChildren().InsertAt(1, back);
    auto* list = new PaintedList(EditorTest::TestFrame(), wxID_ANY, host);
    panes.push_back(list);
    list->SetRows({{"Main layer", true}, {"Back", true}, {"Gone", true}});

    const wxRect row(0, 0, PaintedList::kWidth, PaintedList::kHeight);
    const wxPoint corner = MyCheckListBox::GetPadlockCorner(row);
    // A pixel of the patch that the padlock leaves clear (inside its shackle), and one of its
    // outline.
    const wxPoint patch = corner + wxPoint(7, 3);
    const wxPoint outline = corner + wxPoint(2, 7);
    EXPECT_TRUE(MyCheckListBox::GetPadlockPatch(row).Contains(patch));

    struct Case {
        const char* what;
        size_t row;
        bool withView;
        bool padlock;
    };
    const Case cases[] = {
        {"unlocked layer", 0, true, false},
        {"locked layer", 1, true, true},
        {"row without a layer", 2, true, false},
        {"no active view", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.activeWindow = c.withView ? &view : nullptr;
        const wxImage image = list->PaintRow(c.row);
        EXPECT_EQ(PixelAt(image, patch), c.padlock ? *wxWHITE : PaintedList::kBackground);
        EXPECT_EQ(PixelAt(image, outline), c.padlock ? wxColour(0x40, 0x40, 0x40) : PaintedList::kBackground);
    }
}

// Test, through the display's own input queue, that a real click on a check box hides its layer
// and a real double click on a row locks its layer.
TEST_F(LayersPaneTest, RealClicksHideAndLock)
{
    LayersPane& pane = MakeLayersPane();
    EditorWindow& view = MakeLevel(pane);
    MyCheckListBox& list = *pane.GetLayerList();
    EditorTest::PumpEvents(10);

    wxUIActionSimulator pointer;
    pointer.MouseMove(list.ClientToScreen(OnCheckBox(list, 1)));
    EditorTest::PumpEvents(10);
    pointer.MouseClick();
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return !view.IsLayerVisible(1); }));
    EXPECT_EQ(view.ActiveLayerIndex, 2);

    pointer.MouseMove(list.ClientToScreen(OnText(list, 1)));
    EditorTest::PumpEvents(10);
    pointer.MouseDblClick();
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return view.GetLayerAt(1)->Locked; }));
    EXPECT_EQ(view.ActiveLayerIndex, 1);
    EXPECT_FALSE(view.IsLayerVisible(1));
}

} // namespace
