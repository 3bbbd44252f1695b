#include "ChildFrame.h"

#include "DesktopServices.h"
#include "EditorWindow.h"
#include "MainFrame.h"
#include "UndoHistory.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

namespace {

// What hides every level at once, whichever tab is current.
bool g_applicationActive = true;
bool g_minimised = false;

} // namespace

ChildFrame::ChildFrame(MainFrame* parent, wxWindowID id, const wxString& title)
{
    // Created in two steps so that the toolkit's realisation of the window, which runs inside
    // Create, already reaches this class's GTKHandleRealized.
    Create(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
    View = new EditorWindow(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(View, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    Bind(wxEVT_ACTIVATE, &ChildFrame::OnActivate, this);
    Bind(wxEVT_CLOSE_WINDOW, &ChildFrame::OnClose, this);
    // The frame became the active one inside Create, before it could hear of it.
    const bool current = parent->GetActiveChild() == this;
    UpdateViewTimer(current);
    if (current) {
        ShowInPanes(true);
        TakeKeyboardFocus();
    }
}

MainFrame& ChildFrame::GetMainFrame() const
{
    return *static_cast<MainFrame*>(GetMDIParentFrame());
}

#ifdef __WXGTK__
void ChildFrame::GTKHandleRealized()
{
    // The frame is a notebook page, a plain child widget: the top-level window's handling of its
    // realisation (window-manager decorations, the resize grip of a GtkWindow) does not apply to
    // it and makes GTK report an invalid cast for every level opened.
    wxWindow::GTKHandleRealized();
}
#endif

bool ChildFrame::IsModified() const
{
    return !View->GetHistory().IsClean();
}

bool ChildFrame::AskToSave(bool canCancel)
{
    const long buttons = canCancel ? wxYES_NO | wxCANCEL : wxYES_NO;
    switch (GetDesktop().ShowMessage(nullptr, kSavePrompt, kSavePromptCaption, buttons | wxICON_QUESTION)) {
    case wxYES:
        return View->SaveLevel(false);
    case wxNO:
        return true;
    default:
        return false;
    }
}

void ChildFrame::SetApplicationActive(bool active, ChildFrame* current)
{
    g_applicationActive = active;
    if (current)
        current->UpdateViewTimer(true);
}

void ChildFrame::SetMinimised(bool minimised, ChildFrame* current)
{
    g_minimised = minimised;
    if (current)
        current->UpdateViewTimer(true);
}

void ChildFrame::UpdateViewTimer(bool current)
{
    View->SetTimerActive(current && g_applicationActive && !g_minimised);
}

void ChildFrame::OnActivate(wxActivateEvent& event)
{
    if (Closing)
        return;
    // A tab that is not the current one is hidden: its level stands still.
    UpdateViewTimer(event.GetActive());
    ShowInPanes(event.GetActive());
    if (event.GetActive())
        TakeKeyboardFocus();
}

void ChildFrame::TakeKeyboardFocus()
{
    // Space pans only in the view that has the keyboard; elsewhere it does what that window does
    // with it (the Layers list hides its selected layer), and the drag that follows edits the level.
    View->SetFocus();
}

void ChildFrame::ShowInPanes(bool active)
{
    // The grid may show an object of the level that was active before; edits there must not
    // reach it through this one.
    if (active)
        if (PropertyDisplay* properties = GetMainPropertyDisplay())
            properties->Populate(nullptr);
    View->RefreshLayerList();
    // Refilling the list drops its selection: the row of the level's active layer is selected
    // again, and the Tools pane and the status bar show this level's tool, not the last one's.
    if (g_mainFrame)
        g_mainFrame->SelectLayerRow(View->ActiveLayerIndex);
    if (active)
        GetMainFrame().ShowToolOf(View);
}

void ChildFrame::OnClose(wxCloseEvent& event)
{
    if (!Closing) {
        // Only a level changed since it was opened or saved is asked about, as closing the editor
        // does. A save that fails or is cancelled keeps the level open, as Cancel does, unless the
        // close cannot be refused.
        if (IsModified() && !AskToSave(event.CanVeto()) && event.CanVeto()) {
            event.Veto();
            return;
        }
        Closing = true;
    }
    if (g_mainFrame)
        g_mainFrame->SetLayerRows({});
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->Populate(nullptr);
    // Until another level is activated, no level's tool is shown.
    GetMainFrame().ShowToolOf(nullptr);
    event.Skip();
}
