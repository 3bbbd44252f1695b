// Helpers of the tests that drive the editor through the display's own input queue: where on the
// screen a user clicks a notebook tab or a list row, typing into a row of the property grid, and
// Ctrl with a key as the keyboard sends it.
#pragma once

#include "EditorTestSupport.h"
#include "EditorWindow.h"
#include "PropertyEditor.h"
#include "UndoHistory.h"

#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <string>

namespace EditorTest {

// The screen point of the middle of a notebook tab's label, where a user clicks to show the page;
// wxDefaultPosition when the tab is not to be found.
inline wxPoint TabLabelOnScreen(wxNotebook& notebook, int page)
{
    const wxSize size = notebook.GetSize();
    for (int y = 0; y < size.y; ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < size.x; ++x) {
            long flags = 0;
            if (notebook.HitTest(wxPoint(x, y), &flags) == page && (flags & wxBK_HITTEST_ONLABEL) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first >= 0)
            return notebook.ClientToScreen(wxPoint((first + last) / 2, y + 3));
    }
    return wxDefaultPosition;
}

// The screen point a few pixels into a row of the list; wxDefaultPosition when it is not shown.
inline wxPoint RowOnScreen(wxListBox& list, int row)
{
    for (int y = 0; y < list.GetClientSize().y; ++y)
        if (list.HitTest(wxPoint(20, y)) == row)
            return list.ClientToScreen(wxPoint(20, y + 4));
    return wxDefaultPosition;
}

// Types the text into the value cell of the grid's row as a user does: a click on the cell opens
// the text editor, Ctrl-A selects what it holds, the text replaces it and Enter commits it.
inline void TypeIntoGridRow(PropertyEditor& grid, const char* label, const std::string& text)
{
    wxUIActionSimulator input;
    wxPGProperty* row = grid.GetProperty(label);
    ASSERT_NE(row, nullptr) << label;
    const wxRect cell = grid.GetPropertyRect(row, row);
    const wxPoint at(grid.GetSplitterPosition() + 20, cell.y + cell.height / 2);
    input.MouseMove(grid.GetPanel()->ClientToScreen(at));
    PumpEvents(5);
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<wxTextCtrl*>(grid.GetEditorControl()) != nullptr; }));
    input.Char('A', wxMOD_CONTROL);
    PumpEvents(5);
    input.Text(text.c_str());
    PumpEvents(5);
    input.Char(WXK_RETURN);
    PumpEvents(10);
}

// One press of the key with Ctrl, as the keyboard sends it; pumps until the cursor of the view's
// history has moved or two seconds have passed, and answers where it stands.
inline std::size_t PressWithCtrl(int key, EditorWindow& view)
{
    wxUIActionSimulator input;
    const std::size_t before = view.GetHistory().GetCursor();
    input.Char(key, wxMOD_CONTROL);
    PumpUntil([&] { return view.GetHistory().GetCursor() != before; });
    PumpEvents(5);
    return view.GetHistory().GetCursor();
}

} // namespace EditorTest
