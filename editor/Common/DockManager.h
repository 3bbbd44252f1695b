// DockManager: the main frame's AUI manager, which keeps the centre pane (the level views) at
// least as wide as the toolkit can draw it.
//
// The toolkit's manager keeps each side dock at least as wide as its panes' minimum, but nothing
// stops a dock from taking the centre's room: dragging the dock's sash toward the far edge, or
// making the window narrower, leaves the level view less than its scroll bars need (GTK then
// complains on every layout) and finally nothing of it. Here a drag of a side dock's sash stops
// where the centre keeps its least width; a window made narrower takes its width from the side
// docks, down to their own minimum; and the managed frame cannot be made narrower than the side
// docks' minimum and the centre's least width together. A floating pane's window keeps the pane's
// least size as its least client size.
//
// Main thread only.
#pragma once

#include <wx/aui/framemanager.h>

class DockManager : public wxAuiManager {
public:
    DockManager();

    // The least width the centre pane is laid out at, its border included; 0 (the start) keeps
    // none.
    void SetCentreLeastWidth(int width);
    int GetCentreLeastWidth() const { return m_centreLeastWidth; }
    // The least client width of the managed frame: the side docks at their minimum with their
    // sashes, and the centre's least width.
    int GetLeastClientWidth() const;

    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;

private:
    // Runs before the toolkit's own handlers, which lay the frame out with the docks' sizes.
    void OnFrameSize(wxSizeEvent& event);
    void OnSashDrag(wxMouseEvent& event);
    void OnLaidOut(wxAuiManagerEvent& event);

    // The side docks' widths with their sashes, at their least or as they are, but for except.
    int GetSideDocksWidth(bool least, const wxAuiDockInfo* except = nullptr) const;
    // The room the side docks may take together at the frame's present width.
    int GetSideDockRoom() const;
    // Makes the side docks narrower, none below its minimum, until together they take no more than
    // the room; true when a dock changed.
    bool FitSideDocks(int room);
    // The frame's minimum width follows the docks' minimum and the centre's least width.
    void KeepFrameMinWidth();

    int m_centreLeastWidth = 0;
};
