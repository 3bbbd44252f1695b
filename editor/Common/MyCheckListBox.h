// MyCheckListBox: the check list of the Layers pane. Row i stands for layer i of the active
// level: its text is the layer's name, its check box whether the layer is shown, the selected row
// is the active layer, and a padlock at the row's right end marks a locked layer (read from the
// level when the row is drawn, so it never goes stale).
//
// The list draws its rows itself (a virtual list box), so the padlock shows on every toolkit
// port. It behaves as the toolkit's check list box: a click on a check box toggles it and sends
// wxEVT_CHECKLISTBOX (the row in the event's int) without changing the selection; a click
// elsewhere selects the row and sends wxEVT_LISTBOX; a double click sends wxEVT_LISTBOX_DCLICK;
// the space bar toggles the selected row's check box. Changes made through the member functions
// send no event. Main thread only.
#pragma once

#include "MainFrameServices.h"

#include <wx/bitmap.h>
#include <wx/vlbox.h>

#include <vector>

class MyCheckListBox : public wxVListBox {
public:
    static constexpr int kPadlockSize = 16;

    // frame: the main frame that outlives the list, whose active level view tells which layers
    // are locked. Window name "listBox", no rows.
    MyCheckListBox(wxWindow* parent, wxWindowID id, MainFrameServices& frame);

    // Replaces every row; selects none.
    void SetRows(const std::vector<LayerListRow>& rows);
    unsigned GetCount() const { return static_cast<unsigned>(m_rows.size()); }
    // Empty for a row that does not exist.
    wxString GetString(unsigned row) const;
    // False for a row that does not exist.
    bool IsChecked(unsigned row) const;
    // Ignored for a row that does not exist.
    void Check(unsigned row, bool check = true);

    // The check box of a row drawn in the rectangle.
    wxRect GetCheckBoxRect(const wxRect& row) const;
    // The white patch and the padlock of a locked layer's row drawn in the rectangle.
    static wxRect GetPadlockPatch(const wxRect& row);
    static wxPoint GetPadlockCorner(const wxRect& row);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const override;
    wxCoord OnMeasureItem(size_t row) const override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    // The row whose check box is under the point, or -1.
    int HitCheckBox(const wxPoint& point) const;
    void ToggleAndNotify(int row);
    // Whether the active level has a layer at the row and it is locked.
    bool IsRowLocked(size_t row) const;
    // Built on first use: the toolkit must be running.
    const wxBitmap& GetPadlock() const;

    MainFrameServices& m_frame;
    std::vector<LayerListRow> m_rows;
    mutable wxBitmap m_padlock;
};
