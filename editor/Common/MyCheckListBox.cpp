/*
 * A virtual list box that draws each layer row itself: a native check box, the row's name, and a
 * padlock when the active level's layer at that row is locked. The names and check marks are a
 * copy kept in m_rows, replaced whole by SetRows. The lock is not kept: it is read from the
 * frame's active view at each paint, so a lock change shows only after a repaint. A click in the
 * check box column, a double click there, or Space on the selected row toggles the mark and sends
 * wxEVT_CHECKLISTBOX with the row number. Clicks elsewhere are skipped, so the base list box
 * selects as usual.
 */
#include "MyCheckListBox.h"

#include "EditorStrings.h"
#include "EditorWindow.h"

#include "Layer.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// A grey padlock on a transparent background.
const char* const kPadlockPicture[] = {
    "16 16 3 1",
    "  c None",
    ". c #404040",
    "+ c #A8A8A8",
    "                ",
    "     ......     ",
    "    .++++++.    ",
    "    .+.  .+.    ",
    "    .+.  .+.    ",
    "    .+.  .+.    ",
    "    .+.  .+.    ",
    "  ............  ",
    "  .++++++++++.  ",
    "  .++++++++++.  ",
    "  .++++..++++.  ",
    "  .++++..++++.  ",
    "  .++++++++++.  ",
    "  .++++++++++.  ",
    "  ............  ",
    "                ",
};

constexpr int kCheckBoxMargin = 2;
constexpr int kTextGap = 4;

} // namespace

MyCheckListBox::MyCheckListBox(wxWindow* parent, wxWindowID id, MainFrameServices& frame)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, "listBox"), m_frame(frame)
{
    Bind(wxEVT_LEFT_DOWN, &MyCheckListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &MyCheckListBox::OnLeftDoubleClick, this);
    Bind(wxEVT_KEY_DOWN, &MyCheckListBox::OnKeyDown, this);
}

void MyCheckListBox::SetRows(const std::vector<LayerListRow>& rows)
{
    m_rows = rows;
    // The selection is cleared before the count changes, so an old index never lands on a
    // different row.
    SetSelection(wxNOT_FOUND);
    SetItemCount(m_rows.size());
    Refresh();
}

wxString MyCheckListBox::GetString(unsigned row) const
{
    return row < m_rows.size() ? ToWx(m_rows[row].Name) : wxString();
}

bool MyCheckListBox::IsChecked(unsigned row) const
{
    return row < m_rows.size() && m_rows[row].Checked;
}

void MyCheckListBox::Check(unsigned row, bool check)
{
    // An index past the rows, or an unchanged mark, leaves the row without a redraw.
    if (row >= m_rows.size() || m_rows[row].Checked == check)
        return;
    m_rows[row].Checked = check;
    RefreshRow(row);
}

wxRect MyCheckListBox::GetCheckBoxRect(const wxRect& row) const
{
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(const_cast<MyCheckListBox*>(this));
    // The box is centred in the row. With a row 20 high and a box 13 high, the top is row.y + 3,
    // since 7 / 2 is 3 in integers.
    return wxRect(row.x + kCheckBoxMargin, row.y + (row.height - size.y) / 2, size.x, size.y);
}

wxRect MyCheckListBox::GetPadlockPatch(const wxRect& row)
{
    // From (right - 14, top + 2) up to, not including, (right - 3, bottom - 1), where right and
    // bottom are the first pixels past the row.
    const int right = row.x + row.width;
    const int bottom = row.y + row.height;
    // A rectangle built from two points includes both corners. For a row at (0,0) sized 100×20, it
    // runs from (86,2) to (96,18), which is 11 wide and 17 high.
    return wxRect(wxPoint(right - 14, row.y + 2), wxPoint(right - 4, bottom - 2));
}

wxPoint MyCheckListBox::GetPadlockCorner(const wxRect& row)
{
    return wxPoint(row.x + row.width - kPadlockSize, row.y);
}

wxCoord MyCheckListBox::OnMeasureItem(size_t /*row*/) const
{
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(const_cast<MyCheckListBox*>(this));
    // Every row is the height of the tallest of the check box, a line of text and the padlock,
    // plus 2.
    return std::max({box.y, GetCharHeight(), kPadlockSize}) + 2;
}

void MyCheckListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const
{
    if (row >= m_rows.size())
        return;
    // The renderer takes a non-const window.
    auto* self = const_cast<MyCheckListBox*>(this);
    const wxRect box = GetCheckBoxRect(rect);
    int flags = m_rows[row].Checked ? static_cast<int>(wxCONTROL_CHECKED) : 0;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    wxRendererNative::Get().DrawCheckBox(self, dc, box, flags);

    // A disabled list is greyed even on a selected row.
    wxColour text = GetForegroundColour();
    if (!IsEnabled())
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    else if (IsSelected(row))
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);
    const wxString label = ToWx(m_rows[row].Name);
    // GetRight is the box's last pixel. A box at x 2 that is 13 wide ends at 14, so the text
    // starts at 19.
    const int x = box.GetRight() + 1 + kTextGap;
    dc.DrawText(label, x, rect.y + (rect.height - dc.GetTextExtent(label).y) / 2);

    if (!IsRowLocked(row))
        return;
    // The padlock sits on a small white patch, so that it reads the same on a selected row.
    const wxDCPenChanger pen(dc, *wxWHITE_PEN);
    const wxDCBrushChanger brush(dc, *wxWHITE_BRUSH);
    dc.DrawRectangle(GetPadlockPatch(rect));
    // The mask keeps the picture's transparent pixels from covering the white patch.
    dc.DrawBitmap(GetPadlock(), GetPadlockCorner(rect), true);
}

bool MyCheckListBox::IsRowLocked(size_t row) const
{
    // The list and the level may be out of step for a moment (a row without a layer).
    const EditorWindow* view = m_frame.GetActiveEditorWindow();
    if (!view || row >= static_cast<size_t>(view->GetLayerCount()))
        return false;
    const Layer* layer = view->GetLayerAt(static_cast<int>(row));
    return layer && layer->Locked;
}

const wxBitmap& MyCheckListBox::GetPadlock() const
{
    // The bitmap is built on the first locked row drawn and then reused.
    if (!m_padlock.IsOk())
        m_padlock = wxBitmap(kPadlockPicture);
    return m_padlock;
}

int MyCheckListBox::HitCheckBox(const wxPoint& point) const
{
    const int row = VirtualHitTest(point.y);
    // Rows the list counts but m_rows lacks are no hit.
    if (row == wxNOT_FOUND || row >= static_cast<int>(m_rows.size()))
        return -1;
    // Any height of the row counts: only the column of the check boxes is told apart.
    const wxRect box = GetCheckBoxRect(wxRect(0, 0, GetClientSize().x, 1));
    // Both edges of the box count as on it.
    return point.x >= box.x && point.x <= box.GetRight() ? row : -1;
}

void MyCheckListBox::ToggleAndNotify(int row)
{
    Check(static_cast<unsigned>(row), !IsChecked(static_cast<unsigned>(row)));
    wxCommandEvent event(wxEVT_CHECKLISTBOX, GetId());
    event.SetEventObject(this);
    event.SetInt(row);
    // The event is handled before this returns, so listeners read the mark already changed.
    GetEventHandler()->ProcessEvent(event);
}

void MyCheckListBox::OnLeftDown(wxMouseEvent& event)
{
    const int row = HitCheckBox(event.GetPosition());
    if (row < 0) {
        event.Skip();
        return;
    }
    // The click is not skipped, so focus is given here; that lets Space reach the list afterwards.
    SetFocus();
    ToggleAndNotify(row);
}

void MyCheckListBox::OnLeftDoubleClick(wxMouseEvent& event)
{
    // A quick second click on a check box toggles it again; it does not lock the layer.
    const int row = HitCheckBox(event.GetPosition());
    // Away from a check box, the double click goes on to the base list box.
    if (row < 0)
        event.Skip();
    else
        ToggleAndNotify(row);
}

void MyCheckListBox::OnKeyDown(wxKeyEvent& event)
{
    const int row = GetSelection();
    // Any other key, or Space with no row selected, is skipped, which leaves keyboard navigation
    // to the base list box.
    if (event.GetKeyCode() == WXK_SPACE && row != wxNOT_FOUND && row < static_cast<int>(m_rows.size()))
        ToggleAndNotify(row);
    else
        event.Skip();
}
