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
    : wxAuiMDIChildFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame")
{
    View = new EditorWindow(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(View, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    Bind(wxEVT_ACTIVATE, &ChildFrame::OnActivate, this);
    Bind(wxEVT_CLOSE_WINDOW, &ChildFrame::OnClose, this);
}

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
    // The grid may show an object of the level that was active before; edits there must not
    // reach it through this one.
    if (event.GetActive())
        if (PropertyDisplay* properties = GetMainPropertyDisplay())
            properties->Populate(nullptr);
    View->RefreshLayerList();
}

void ChildFrame::OnClose(wxCloseEvent& event)
{
    if (!Closing) {
        // A save that fails or is cancelled keeps the level open, as Cancel does, unless the close
        // cannot be refused.
        if (!AskToSave(event.CanVeto()) && event.CanVeto()) {
            event.Veto();
            return;
        }
        Closing = true;
    }
    if (g_mainFrame)
        g_mainFrame->SetLayerRows({});
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->Populate(nullptr);
    event.Skip();
}
