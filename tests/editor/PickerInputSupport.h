// Helpers of the tests that pick tools in the Tools pane as a user does, through the display's
// own input queue: a click on a page's tab, a tileset button, a row of the Objects list or a
// preview, each with its page brought forward first by a click on its tab.
#pragma once

#include "PreviewWindow.h"
#include "RealInputSupport.h"
#include "ToolsPane.h"

#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace EditorTest {

inline constexpr int kTilesetsPage = 0;
inline constexpr int kObjectsPage = 1;
inline constexpr int kGraphicsPage = 2;

// Runs the calls that the handlers of input already handled deferred (CallAfter), and those they
// defer in turn: afterwards the input has had all its effects, and a check that something stayed
// as it was means what it says.
inline void RunDeferredCalls()
{
    wxTheApp->ProcessPendingEvents();
}

// Moves the pointer into the window from just outside it to the point (in its client
// coordinates), lets it settle and clicks there; returns once the window has seen the button go
// up and the calls its handlers deferred have run. A loaded display may deliver the click late:
// after a fixed number of rounds it could still be on its way, and a caller's check that nothing
// changed would pass before the click was handled. GTK delivers no clicks to a widget disabled
// and enabled again under a pointer that has not moved since (the Tools pane is off for a moment
// while the levels change).
inline void ClickOnScreen(wxWindow& window, const wxPoint& at)
{
    bool released = false;
    const auto onRelease = [&released](wxMouseEvent& event) {
        released = true;
        event.Skip();
    };
    window.Bind(wxEVT_LEFT_UP, onRelease);
    wxUIActionSimulator user;
    user.MouseMove(window.ClientToScreen(wxPoint(-4, -4)));
    PumpEvents(5);
    user.MouseMove(window.ClientToScreen(at));
    PumpEvents(10);
    user.MouseClick();
    const bool handled = PumpUntil([&] { return released; });
    window.Unbind(wxEVT_LEFT_UP, onRelease);
    ASSERT_TRUE(handled) << "the click at " << at.x << ", " << at.y << " never reached " << window.GetName();
    // The press was handled before the release, and what its handlers deferred is queued: the
    // Objects list places the pressed row's class in such a call.
    RunDeferredCalls();
}

// Shows the page of the Tools notebook by a click on its tab, unless it is shown already. The
// docked pane is too narrow for every tab: a tab the notebook does not show is chosen as its
// scroll arrows would.
inline void ShowToolsPage(ToolsPane& pane, int page)
{
    wxNotebook& notebook = *pane.GetNotebook();
    if (notebook.GetSelection() == page)
        return;
    const wxPoint tab = TabLabelOnScreen(notebook, page);
    if (tab == wxDefaultPosition)
        notebook.SetSelection(static_cast<std::size_t>(page));
    else
        ClickOnScreen(notebook, notebook.ScreenToClient(tab));
    ASSERT_TRUE(PumpUntil([&] { return notebook.GetSelection() == page; })) << "tab " << page;
}

inline void ClickTilesetButton(ToolsPane& pane, int k)
{
    ShowToolsPage(pane, kTilesetsPage);
    ClickOnScreen(*pane.GetTilesetButtons()[static_cast<std::size_t>(k)], wxPoint(29, 29));
}

// Scrolls the row into view if needed, then clicks it.
inline void ClickObjectRow(ToolsPane& pane, int row)
{
    ShowToolsPage(pane, kObjectsPage);
    wxListBox& list = *pane.GetObjectList();
    list.EnsureVisible(row);
    // GTK scrolls the list smoothly, over several frames: the row is clicked where it comes to rest.
    wxPoint at = RowOnScreen(list, row);
    for (int still = 0, tries = 0; still < 3 && tries < 100; ++tries) {
        PumpEvents(2);
        wxMilliSleep(20);
        const wxPoint now = RowOnScreen(list, row);
        still = now == at ? still + 1 : 0;
        at = now;
    }
    ASSERT_NE(at, wxDefaultPosition) << "row " << row;
    ClickOnScreen(list, list.ScreenToClient(at));
}

inline void ClickGraphicPreview(ToolsPane& pane, int n)
{
    ShowToolsPage(pane, kGraphicsPage);
    PreviewWindow& preview = *pane.GetGraphicPreviews()[static_cast<std::size_t>(n)];
    ClickOnScreen(preview, wxPoint(preview.GetClientSize().x / 2, preview.GetClientSize().y / 2));
}

} // namespace EditorTest
