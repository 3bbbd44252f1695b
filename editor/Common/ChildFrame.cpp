#include "ChildFrame.h"

#include "DesktopServices.h"
#include "EditorWindow.h"
#include "MainFrame.h"
#include "UndoHistory.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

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

void ChildFrame::OnActivate(wxActivateEvent& event)
{
    if (Closing)
        return;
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
    event.Skip();
}
