// Ctrl-Z and Ctrl-Y through the display's input queue, wherever the keyboard focus is.
#include "MainFrameTestSupport.h"

#include "LayersPane.h"
#include "MyCheckListBox.h"
#include "PropertyEditor.h"
#include "RealInputSupport.h"
#include "ToolsPane.h"

#include "Layer.h"

#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace EditorTest;

class KeyboardUndoTest : public MainFrameFixture {
protected:
    // The sample level open, its active layer in the grid.
    EditorWindow& OpenLevelInFront()
    {
        ChildFrame* child = OpenReef();
        main->Raise();
        EditorWindow& view = *child->GetView();
        main->PropertyGrid->Populate(view.GetActiveLayer());
        PumpEvents(10);
        return view;
    }

    void TypeIntoRow(const char* label, const std::string& text)
    {
        EditorTest::TypeIntoGridRow(*main->PropertyGrid, label, text);
    }

    static std::size_t Press(int key, EditorWindow& view) { return EditorTest::PressWithCtrl(key, view); }

    wxUIActionSimulator input;
};

// Test that with the Properties grid holding the focus every Ctrl-Z undoes one action and every
// Ctrl-Y redoes one, each press once (every second press used to be lost).
TEST_F(KeyboardUndoTest, EveryPressUndoesOrRedoesOneActionInTheGrid)
{
    EditorWindow& view = OpenLevelInFront();
    Layer& layer = *view.GetActiveLayer();
    const std::string original = layer.GetName();
    TypeIntoRow("Name", "First");
    TypeIntoRow("Name", "Second");
    ASSERT_EQ(layer.GetName(), "Second");
    ASSERT_EQ(view.GetHistory().GetCursor(), 2u);

    PropertyEditor& grid = *main->PropertyGrid;
    const wxWindow* focus = wxWindow::FindFocus();
    ASSERT_TRUE(focus && (focus == &grid || grid.IsDescendant(const_cast<wxWindow*>(focus))))
        << "the grid holds the focus after Enter";

    EXPECT_EQ(Press('Z', view), 1u) << "press 1";
    EXPECT_EQ(layer.GetName(), "First");
    EXPECT_EQ(Press('Z', view), 0u) << "press 2";
    EXPECT_EQ(layer.GetName(), original);
    EXPECT_EQ(Press('Y', view), 1u) << "press 3";
    EXPECT_EQ(Press('Y', view), 2u) << "press 4";
    EXPECT_EQ(layer.GetName(), "Second");
    EXPECT_EQ(Press('Z', view), 1u) << "press 5";
}

// Test that Ctrl-Z and Ctrl-Y undo and redo one action per press wherever the focus is in the
// main frame: the level view, the layer list, the tools pane and the empty property grid.
TEST_F(KeyboardUndoTest, EveryPressCountsWhereverTheFocusIs)
{
    EditorWindow& view = OpenLevelInFront();
    PropertyEditor& grid = *main->PropertyGrid;
    struct Holder {
        const char* what;
        wxWindow* window;
    };
    const Holder holders[] = {
        {"level view", &view},
        {"layer list", main->LayersPanel->GetLayerList()},
        {"tools pane", main->ToolsPanel->GetNotebook()},
        {"property grid without a row", &grid},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.what);
        ChildFrame& child = *main->GetActiveChildFrame();
        const std::size_t start = view.GetHistory().GetCursor();
        Edit(child);
        Edit(child);
        grid.Populate(nullptr);
        holder.window->SetFocus();
        PumpEvents(10);
        ASSERT_EQ(wxWindow::FindFocus(), holder.window);
        EXPECT_EQ(Press('Z', view), start + 1);
        EXPECT_EQ(Press('Z', view), start);
        EXPECT_EQ(Press('Y', view), start + 1);
        EXPECT_EQ(Press('Y', view), start + 2);
    }
}

// Test that Ctrl-Z and Ctrl-Y in a row's open text editor stay with that text: the level's
// history does not move and the editor stays open with what was typed, which Enter then applies.
TEST_F(KeyboardUndoTest, InAnOpenTextEditorTheKeysBelongToTheText)
{
    EditorWindow& view = OpenLevelInFront();
    Layer& layer = *view.GetActiveLayer();
    TypeIntoRow("Name", "First");
    ASSERT_EQ(view.GetHistory().GetCursor(), 1u);

    PropertyEditor& grid = *main->PropertyGrid;
    wxPGProperty* row = grid.GetProperty("Name");
    const wxRect cell = grid.GetPropertyRect(row, row);
    input.MouseMove(grid.GetPanel()->ClientToScreen(wxPoint(grid.GetSplitterPosition() + 20, cell.y + cell.height / 2)));
    PumpEvents(5);
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<wxTextCtrl*>(grid.GetEditorControl()) != nullptr; }));
    input.Char(WXK_END);
    input.Text("X");
    PumpEvents(10);
    for (int key : {'Z', 'Y', 'Z'}) {
        input.Char(key, wxMOD_CONTROL);
        PumpEvents(10);
    }
    EXPECT_EQ(view.GetHistory().GetCursor(), 1u) << "the level is not undone under the editor";
    auto* text = dynamic_cast<wxTextCtrl*>(grid.GetEditorControl());
    ASSERT_NE(text, nullptr) << "the editor stays open";
    // The toolkit's single-line entry may undo typing or not; what it shows is what Enter applies.
    const std::string shown = text->GetValue().utf8_string();
    input.Char(WXK_RETURN);
    PumpEvents(10);
    EXPECT_EQ(layer.GetName(), shown);
    EXPECT_EQ(view.GetHistory().GetCursor(), shown == "First" ? 1u : 2u);
}

} // namespace
