// The "AdvSpinCtrl" editor: the drag arithmetic, the stepped text of every value kind, and the
// editor at work in a real grid (a spin event from its button, and one drag under the X server).
#include "CompositeProperties.h"
#include "EditorTestSupport.h"
#include "MainFrameTestSupport.h"
#include "PropertyEditor.h"
#include "RealInputSupport.h"
#include "SpinDrag.h"
#include "SpinEditorLayout.h"
#include "ToolsPane.h"
#include "ToolkitMinSize.h"
#include "wxAdvSpinCtrlEditor.h"

#include "GameObject.h"

#include <wx/aui/framemanager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace {

struct DragCase {
    const char* what;
    int pressY;
    int moveY;
    int steps;
    bool warp;
    int warpY;
    int rememberedAfter;
};

// Test one step per 10 pixels (toward zero, the rest of a step dropped once a step is sent) and the
// wrap at the screen's edges, which moves the remembered row with the pointer.
TEST(SpinDragTest, StepsAndWraps)
{
    const int height = 1080;
    const DragCase cases[] = {
        {"25 up: two steps, 5 pixels dropped", 500, 475, 2, false, 0, 475},
        {"9 up: nothing yet", 500, 491, 0, false, 0, 500},
        {"31 down", 500, 531, -3, false, 0, 531},
        {"top row: to the bottom, 2 pixels more", 5, 0, 0, true, 1078, 1085},
        {"top row after 30 up", 30, 0, 3, true, 1078, 1078},
        {"bottom row: to the top", 1075, 1079, 0, true, 1, -5},
    };
    for (const DragCase& c : cases) {
        SpinDrag drag;
        drag.Press(c.pressY);
        const SpinDragMotion motion = drag.Move(c.moveY, height);
        EXPECT_EQ(motion.Steps, c.steps) << c.what;
        EXPECT_EQ(motion.Warp, c.warp) << c.what;
        if (c.warp) {
            EXPECT_EQ(motion.WarpY, c.warpY) << c.what;
        }
        EXPECT_EQ(drag.GetRememberedY(), c.rememberedAfter) << c.what;
    }

    // After a wrap at the top, moving on upward keeps stepping up instead of jumping back.
    SpinDrag drag;
    drag.Press(5);
    drag.Move(0, height);
    EXPECT_EQ(drag.Move(1068, height).Steps, 1);
}

struct StepCase {
    const char* what;
    wxPGProperty* property;
    const char* text;
    int component;
    long steps;
    const char* expected;
};

// Test the text a step gives for each value kind: two components from the value with the row's
// own step (3 decimals), floats from the text within Min and Max (saturated or wrapped), integers
// from the text, and no change for text that is no number.
TEST(SpinEditorTest, StepText)
{
    RegisterAdvSpinCtrlEditor();
    wxVector2Property vector("Position", wxPG_LABEL, Vell::Vector2(1, 2));
    vector.SetStep(Vell::Vector2(0.5f, 0.25f));
    wxVector2Property small("Size", wxPG_LABEL, Vell::Vector2(0.1234f, 0));
    wxRangeProperty range("Speed", wxPG_LABEL, Range(1, 2));
    wxFloatProperty saturated("Radius", wxPG_LABEL, 1.5);
    saturated.SetAttribute("Step", 0.1);
    saturated.SetAttribute("Max", 1.55);
    wxFloatProperty wrapped("Radius", wxPG_LABEL, 1.5);
    wrapped.SetAttribute("Step", 0.1);
    wrapped.SetAttribute("Min", 1.0);
    wrapped.SetAttribute("Max", 1.55);
    wrapped.SetAttribute("Wrap", 1L);
    wxIntProperty channel("Red", wxPG_LABEL, 255);
    channel.SetAttribute("Min", 0L);
    channel.SetAttribute("Max", 255L);
    wxIntProperty count("Count", wxPG_LABEL, 3);
    count.SetAttribute("Step", 5L);

    const StepCase cases[] = {
        {"vector, second button up", &vector, "", 1, 1, "1; 2.25"},
        {"vector, with Shift", &vector, "", 1, 10, "1; 4.5"},
        {"vector, second button down", &vector, "", 1, -1, "1; 1.75"},
        {"vector, first button", &vector, "", 0, 2, "2; 2"},
        {"three decimals, default step", &small, "", 1, 1, "0.123; 1"},
        {"range, default step", &range, "", 0, -1, "0; 2"},
        {"float saturates at Max", &saturated, "1.5", 0, 1, "1.55"},
        {"float wraps past Max", &wrapped, "1.5", 0, 1, "1.05"},
        {"channel stays at 255", &channel, "255", 0, 1, "255"},
        {"integer by its step, from the text", &count, "7", 0, 2, "17"},
    };
    for (const StepCase& c : cases) {
        wxString result;
        ASSERT_TRUE(wxAdvSpinCtrlEditor::StepText(*c.property, c.text, c.component, c.steps, result)) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }
    wxString result = "unchanged";
    EXPECT_FALSE(wxAdvSpinCtrlEditor::StepText(count, "abc", 0, 1, result));
    EXPECT_FALSE(wxAdvSpinCtrlEditor::StepText(saturated, "x1", 0, 1, result));
    EXPECT_EQ(result, "unchanged");
}


struct LayoutCase {
    const char* what;
    int width;
    int textNeed;
    int textWidth;
    int shown;
};

// Test how a spin editor shares its cell with two 33-pixel buttons: the text first, then the
// buttons that fit beside the width it needs, the last dropped first; never a width below zero.
TEST(SpinEditorLayout, TextFirstThenTheButtonsThatFit)
{
    const LayoutCase cases[] = {
        {"room for all", 200, 50, 133, 2},
        {"exactly room for all", 117, 50, 50, 2},
        {"the second button dropped", 100, 50, 66, 1},
        {"both dropped", 60, 50, 60, 0},
        {"a cell narrower than the text", 30, 50, 30, 0},
        {"no cell", -5, 50, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        const SpinEditorLayout layout = LayOutSpinEditor(c.width, c.textNeed, {33, 33}, 1);
        EXPECT_EQ(layout.TextWidth, c.textWidth) << c.what;
        EXPECT_EQ(layout.ShownButtons, c.shown) << c.what;
    }
}

} // namespace

namespace {

class SpinEditorGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = new wxPropertyGrid(EditorTest::TestFrame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        EditorTest::PumpEvents();
    }
    void TearDown() override
    {
        grid->Destroy();
        EditorTest::PumpEvents();
    }

    wxPropertyGrid* grid = nullptr;
};

// Test that a vector row gets two spin buttons beside its text control, and that a step sent by the
// second button reaches the editor through the grid and becomes the row's new value.
TEST_F(SpinEditorGridTest, ButtonStepChangesTheRow)
{
    auto* vector = new wxVector2Property("Position", wxPG_LABEL, Vell::Vector2(1, 2));
    grid->Append(vector);
    vector->SetStep(Vell::Vector2(0.5f, 0.25f));
    ASSERT_TRUE(grid->SelectProperty(vector));
    EditorTest::PumpEvents();
    wxWindow* panel = grid->GetEditorControlSecondary();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetChildren().size(), 2u);
    auto* second = dynamic_cast<wxSpinButton*>(panel->GetChildren()[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetId(), wxAdvSpinCtrlEditor::FirstButtonId + 1);

    wxSpinEvent up(wxEVT_SPIN_UP, second->GetId());
    up.SetEventObject(second);
    second->GetEventHandler()->ProcessEvent(up);
    EditorTest::PumpEvents();
    EXPECT_EQ(*Vector2FromVariant(vector->GetValue()), Vell::Vector2(1, 2.25f));
}

// Test, with the real pointer of the X server, that pressing a spin button and dragging it 45
// pixels down steps the value down once per 10 pixels, and that once released the button lets the
// pointer go: the value steps no more (the native control stops repeating its step) and a click
// elsewhere reaches its row. On GTK a capture taken by the button grabbed its parent's window
// instead: the drag stepped once, the native control went on stepping, and the grab kept every
// later click of the program.
TEST_F(SpinEditorGridTest, DragStepsPerTenPixelsAndLetsThePointerGo)
{
    auto* count = new wxIntProperty("Count", wxPG_LABEL, 10);
    auto* other = new wxIntProperty("Other", wxPG_LABEL, 0);
    grid->Append(count);
    grid->Append(other);
    count->SetEditor(RegisterAdvSpinCtrlEditor());
    ASSERT_TRUE(grid->SelectProperty(count));
    EditorTest::PumpEvents(20);
    wxWindow* button = grid->GetEditorControlSecondary()->GetChildren()[0];
    const wxRect rect = button->GetScreenRect();
    // On the "−" half of the pair: the press steps once natively as well. Down, so that the drag
    // stays clear of the screen's top edge, where it would wrap.
    const wxPoint start(rect.x + rect.width / 4, rect.y + rect.height / 2);
    const long before = count->GetValue().GetLong();

    wxUIActionSimulator pointer;
    pointer.MouseMove(start);
    EditorTest::PumpEvents(10);
    pointer.MouseDown();
    EditorTest::PumpEvents(10);
    for (int dy = 5; dy <= 45; dy += 5) {
        pointer.MouseMove(start.x, start.y + dy);
        EditorTest::PumpEvents(5);
    }
    pointer.MouseUp();
    EditorTest::PumpEvents(20);

    // Four drag steps, and the press's own (two should the native control have repeated it before
    // the drag began).
    const long stepped = before - count->GetValue().GetLong();
    EXPECT_GE(stepped, 5);
    EXPECT_LE(stepped, 6);
    const wxLongLong waitUntil = wxGetLocalTimeMillis() + 800;
    while (wxGetLocalTimeMillis() < waitUntil)
        EditorTest::PumpEvents(1);
    EXPECT_EQ(before - count->GetValue().GetLong(), stepped) << "the value went on stepping after the release";

    const wxRect otherRow = grid->GetPropertyRect(other, other);
    pointer.MouseMove(grid->GetPanel()->ClientToScreen(wxPoint(40, otherRow.y + otherRow.height / 2)));
    EditorTest::PumpEvents(5);
    pointer.MouseClick();
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return grid->GetSelection() == other; }))
        << "a click on another row after the drag did not reach it";
}

// The main frame at its default layout (1024 by 768 pixels, the Properties pane 250 wide) with the
// sample level open and the ray (Avatar1) shown in the grid.
class SpinEditorLayoutTest : public EditorTest::MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        ChildFrame* child = OpenReef();
        ASSERT_NE(child, nullptr);
        for (GameObject* object : child->GetView()->Objects)
            if (object->GetName() == "Avatar1")
                ray = object;
        ASSERT_NE(ray, nullptr);
        grid().Populate(ray);
        EditorTest::PumpEvents();
    }

    PropertyEditor& grid() { return *main->PropertyGrid; }

    // Clicks the row's value cell as a user does; the row's text control once it is open.
    wxTextCtrl* Edit(const char* label)
    {
        wxPGProperty* row = grid().GetProperty(label);
        EXPECT_NE(row, nullptr) << label;
        if (!row)
            return nullptr;
        const wxRect cell = grid().GetPropertyRect(row, row);
        wxUIActionSimulator pointer;
        pointer.MouseMove(grid().GetPanel()->ClientToScreen(wxPoint(grid().GetSplitterPosition() + 10, cell.y + cell.height / 2)));
        EditorTest::PumpEvents(5);
        pointer.MouseClick();
        EXPECT_TRUE(EditorTest::PumpUntil([&] {
            return grid().GetSelection() == row && dynamic_cast<wxTextCtrl*>(grid().GetEditorControl()) != nullptr;
        })) << label;
        EditorTest::PumpEvents(5);
        return dynamic_cast<wxTextCtrl*>(grid().GetEditorControl());
    }

    // Checks that the open row's text shows its value whole and that the spin buttons shown (shown:
    // how many; -1 any number) lie beside it, inside the value cell and the grid's visible width,
    // each with room for its icons and drawn compact, within the row's height.
    void ExpectTextAndButtonsInTheCell(const char* label, const wxString& value, int shown)
    {
        SCOPED_TRACE(label);
        auto* text = dynamic_cast<wxTextCtrl*>(grid().GetEditorControl());
        wxWindow* secondary = grid().GetEditorControlSecondary();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(secondary, nullptr);
        EXPECT_EQ(text->GetValue(), value);
        const wxRect row = grid().GetPropertyRect(grid().GetSelection(), grid().GetSelection());
        const int cellLeft = grid().GetSplitterPosition();
        const int cellRight = grid().GetPanel()->GetClientSize().x;

        const wxRect textRect = text->GetRect();
        EXPECT_GE(textRect.x, cellLeft);
        EXPECT_LE(textRect.GetRight(), cellRight - 1);
        EXPECT_GE(textRect.width, text->GetSizeFromTextSize(text->GetTextExtent(value).x).x)
            << "the text control is too narrow to show " << value.utf8_string();

        // The grid's own editor has one spin button as its secondary control; this editor a panel
        // of them.
        std::vector<wxWindow*> spins;
        if (dynamic_cast<wxSpinButton*>(secondary))
            spins.push_back(secondary);
        else
            for (wxWindow* button : secondary->GetChildren())
                if (button->IsShown())
                    spins.push_back(button);
        if (!secondary->IsShown())
            spins.clear();
        if (shown >= 0) {
            ASSERT_EQ(static_cast<int>(spins.size()), shown);
        }
        if (spins.empty())
            return;
        const wxRect panel = secondary->GetRect();
        EXPECT_GT(panel.x, textRect.GetRight());
        EXPECT_LE(panel.GetRight(), cellRight - 1);
        EXPECT_GE(panel.y, row.y);
        EXPECT_LE(panel.GetBottom(), row.GetBottom());
        for (wxWindow* spin : spins) {
            const wxRect rect = spin == secondary ? panel : wxRect(panel.GetPosition() + spin->GetPosition(), spin->GetSize());
            EXPECT_GE(rect.width, spin->GetBestSize().x);
            EXPECT_LE(spin->GetBestSize().y, row.height) << "a spin button not drawn compact";
            EXPECT_GE(rect.x, panel.x);
            EXPECT_LE(rect.GetRight(), panel.GetRight());
        }
    }

    // Drags the sash between the side dock and the level view to the screen column x, in steps.
    void DragDockSash(int x)
    {
        const wxRect dock = main->ToolsPanel->GetScreenRect();
        const wxRect centre = main->GetClientWindow()->GetScreenRect();
        const wxPoint sash((dock.GetRight() + centre.GetLeft()) / 2, centre.y + centre.height / 2);
        wxUIActionSimulator pointer;
        pointer.MouseMove(sash);
        EditorTest::PumpEvents(5);
        pointer.MouseDown();
        EditorTest::PumpEvents(5);
        const int step = x < sash.x ? -40 : 40;
        for (int at = sash.x; (x - at) * step > 0; at += step) {
            pointer.MouseMove(at, sash.y);
            EditorTest::PumpEvents(3);
        }
        pointer.MouseMove(x, sash.y);
        EditorTest::PumpEvents(3);
        pointer.MouseUp();
        EditorTest::PumpEvents(10);
    }

    // Clicks the "+" (right) half of the open row's first shown spin button.
    void ClickFirstPlus()
    {
        wxWindow* first = grid().GetEditorControlSecondary()->GetChildren()[0];
        const wxRect plus = first->GetScreenRect();
        wxUIActionSimulator pointer;
        pointer.MouseMove(plus.x + plus.width * 3 / 4, plus.y + plus.height / 2);
        EditorTest::PumpEvents(5);
        pointer.MouseClick();
    }

    GameObject* ray = nullptr;
};

// Test that the ray's Position row, edited at the default layout, shows "12; 20" whole beside two
// spin buttons inside the cell, and that a real click on the first button's "+" (its right half)
// steps the first component; and that the X row below it shows its text beside the grid's own
// spin button, which steps it. GTK 3's spin buttons at their theme's size took the whole cell
// and left the text a negative width; given less than their height, they made GTK complain (which
// the test program counts as a failure).
TEST_F(SpinEditorLayoutTest, PositionAndXShowTheirTextBesideTheirButtons)
{
    ASSERT_NE(Edit("Position"), nullptr);
    ExpectTextAndButtonsInTheCell("Position", "12; 20", 2);

    ClickFirstPlus();
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return ray->GetPosition() == Vell::Vector2(13, 20); }))
        << "Position is " << ray->GetPosition().X << "; " << ray->GetPosition().Y;
    auto* text = dynamic_cast<wxTextCtrl*>(grid().GetEditorControl());
    ASSERT_NE(text, nullptr) << "the row's editor closed on the click";
    EXPECT_EQ(text->GetValue(), "13; 20");

    grid().Expand("Position");
    EditorTest::PumpEvents();
    ASSERT_NE(Edit("Position.X"), nullptr);
    ExpectTextAndButtonsInTheCell("X", "13", 1);
}

// Test the side dock's sash dragged with the X server's pointer to either edge of the screen. To
// the right, the level view keeps the width its scroll bars need (it went down to nothing, and GTK
// complained, which fails the test). To the left, the dock stops at its least width, and the ray's
// Position still shows "12; 20" whole beside the spin buttons that fit, a shown one still stepping
// its component: the dock went down to 163 pixels, below what GTK can draw the Tools pane's tab row
// at, and the text got 6 pixels beside both pairs.
TEST_F(SpinEditorLayoutTest, TheDockSashStopsWhereThePanesAndTheViewCanBeDrawn)
{
    ChildFrame* child = main->GetActiveChildFrame();
    ASSERT_NE(child, nullptr);
    const int screenWidth = wxGetDisplaySize().x;
    DragDockSash(screenWidth - 1);
    const int viewLeast = ToolkitMinSize(*child->GetView()).x;
    EXPECT_GE(child->GetView()->GetSize().x, viewLeast);
    EXPECT_LE(child->GetView()->GetScreenRect().GetRight(),
              main->ClientToScreen(wxPoint(main->GetClientSize().x, 0)).x) << "the view lies beyond the window's edge";

    const int wide = main->ToolsPanel->GetSize().x;
    DragDockSash(0);
    EXPECT_LT(main->ToolsPanel->GetSize().x, wide) << "the sash did not move";
    EXPECT_EQ(main->ToolsPanel->GetSize().x, main->AuiManager.GetPane(main->ToolsPanel).min_size.x)
        << "the dock stopped short of, or went past, its least width";

    ASSERT_NE(Edit("Position"), nullptr);
    ExpectTextAndButtonsInTheCell("Position", "12; 20", -1);
    ASSERT_FALSE(grid().GetEditorControlSecondary()->GetChildren().empty());
    if (!grid().GetEditorControlSecondary()->GetChildren()[0]->IsShown())
        return;
    ClickFirstPlus();
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return ray->GetPosition() == Vell::Vector2(13, 20); }))
        << "Position is " << ray->GetPosition().X << "; " << ray->GetPosition().Y;
}

// Test that the grid's splitter dragged with the X server's pointer past the grid's right edge,
// while the X component of Position is edited, stops where the value column keeps the width the
// grid's own spin editor can be drawn at (its button beside the least text control), and that the
// row's text then still shows "12" whole. The column went down to about 30 pixels, where the grid
// lays that editor's text out at less than nothing.
TEST_F(SpinEditorLayoutTest, TheGridsSplitterStopsWhereTheValueColumnCanBeDrawn)
{
    grid().Expand("Position");
    EditorTest::PumpEvents();
    ASSERT_NE(Edit("Position.X"), nullptr);
    const wxRect row = grid().GetPropertyRect(grid().GetSelection(), grid().GetSelection());
    const wxPoint splitter =
        grid().GetPanel()->ClientToScreen(wxPoint(grid().GetSplitterPosition(), row.y + row.height / 2));
    const int right = grid().GetScreenRect().GetRight() + 40;
    wxUIActionSimulator pointer;
    pointer.MouseMove(splitter);
    EditorTest::PumpEvents(5);
    pointer.MouseDown();
    EditorTest::PumpEvents(5);
    for (int x = splitter.x; x < right; x += 4) {
        pointer.MouseMove(x, splitter.y);
        EditorTest::PumpEvents(3);
    }
    pointer.MouseUp();
    EditorTest::PumpEvents(10);
    EXPECT_GT(grid().GetSplitterPosition(), splitter.x - grid().GetPanel()->GetScreenPosition().x) << "the splitter did not move";
    EXPECT_GE(grid().GetPanel()->GetClientSize().x - grid().GetSplitterPosition(), grid().GetLeastValueWidth());

    ASSERT_NE(Edit("Position.X"), nullptr);
    ExpectTextAndButtonsInTheCell("X", "12", -1);
}

// Test that the Properties pane floated and its window resized as small as a designer may (100 by
// 100, 60 by 60) keeps the grid as large as GTK can draw it and the edited Position whole, and
// that once wide again the row shows both spin buttons. The floating window had no least width:
// GTK complained (which fails the test) and the text was given less than nothing.
TEST_F(SpinEditorLayoutTest, AFloatingPropertiesPaneShowsItsTextWholeAtAnySize)
{
    wxAuiPaneInfo& pane = main->AuiManager.GetPane("Properties");
    pane.Float().FloatingPosition(main->GetScreenPosition() + wxPoint(300, 200)).FloatingSize(wxSize(400, 300));
    main->AuiManager.Update();
    EditorTest::PumpEvents(10);
    ASSERT_NE(pane.frame, nullptr);
    ASSERT_NE(Edit("Position"), nullptr);
    for (const wxSize size : {wxSize(100, 100), wxSize(60, 60), wxSize(400, 300)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        pane.frame->SetSize(size);
        EditorTest::PumpEvents(10);
        const wxSize least = ToolkitMinSize(grid());
        EXPECT_GE(grid().GetSize().x, least.x);
        EXPECT_GE(grid().GetSize().y, least.y);
        ExpectTextAndButtonsInTheCell("Position", "12; 20", size.x >= 400 ? 2 : -1);
    }
}

} // namespace
