// The main frame's File, Edit, Tools and Help commands, closing the frame, and the idle update.
// Every command works on the level of the active child frame and does nothing without one,
// except New, Open, Generate statistics, About and Exit.
#include "MainFrame.h"

#include "ChildFrame.h"
#include "DesktopServices.h"
#include "EditObjectState.h"
#include "EditorStrings.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "LayerCommands.h"
#include "LayersPane.h"
#include "ToolsPane.h"
#include "UndoHistory.h"

#include "PathUtils.h"

#include <wx/msgdlg.h>
#include <wx/toolbar.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kNewLevelWidth = 32;
constexpr int kNewLevelHeight = 32;
constexpr float kNewLevelTileSize = 512.0f;
constexpr const char* kUntitled = "Untitled";
constexpr const char* kLevelFilter = "Lumaray Level files (*.lml)|*.lml";

// Starts the game in the project directory with the arguments, without waiting for it. A project
// without the game (such as the bundled sample) can still be edited: only when the game is to be
// started is the user told, by the game's name and the folder it was looked for in, that there is
// none to run; a game there that fails to start is reported by RunProcess.
void StartGame(const std::vector<std::string>& arguments)
{
    const std::string game = GetProjectDirectory() + "/" + MainFrame::kGameExecutable;
    if (::access(game.c_str(), X_OK) != 0) {
        GetDesktop().ShowMessage(nullptr,
                                 std::string("The game \"") + MainFrame::kGameExecutable +
                                     "\" is not in the project directory " + GetProjectDirectory() +
                                     ", so it cannot be started.",
                                 "Lumaray Editor", wxOK | wxICON_ERROR);
        return;
    }
    RunProcess(game, arguments, GetProjectDirectory());
}

void NameAfterLevel(ChildFrame& child)
{
    child.SetTitle(ToWx(Vell::GetFileName(child.GetView()->GetLevelPath())));
}

// Whether two absolute paths name one file: the same file on disk (whatever links lead to it), or,
// for a file not on disk, the same path once resolved.
bool IsSameFile(const std::string& first, const std::string& second)
{
    std::error_code error;
    if (std::filesystem::equivalent(first, second, error))
        return true;
    const std::string resolved = ResolveRealPath(first);
    return !resolved.empty() && resolved == ResolveRealPath(second);
}

} // namespace

void MainFrame::OnNew(wxCommandEvent&)
{
    auto* child = new ChildFrame(this, wxID_ANY, kUntitled);
    child->GetView()->NewLevel(kNewLevelWidth, kNewLevelHeight, kNewLevelTileSize);
}

void MainFrame::OnOpen(wxCommandEvent&)
{
    FileDialogRequest request;
    request.Parent = this;
    request.Message = "Choose file to open";
    request.Wildcard = kLevelFilter;
    std::string path;
    if (GetDesktop().ChooseFile(request, path))
        OpenLevel(path);
}

ChildFrame* MainFrame::OpenLevel(const std::string& path)
{
    std::string relative;
    if (!MakeProjectRelativePath(relative, path)) {
        GetDesktop().ShowMessage(nullptr, "Can't open level outside the project directory", "Lumaray Editor",
                                 wxOK | wxICON_ERROR);
        return nullptr;
    }
    if (ChildFrame* open = FindLevelFrame(path)) {
        ActivateChildFrame(open);
        return open;
    }
    ChildFrame* previous = GetActiveChildFrame();
    auto* child = new ChildFrame(this, wxID_ANY, ToWx(Vell::GetFileName(path)));
    if (!child->GetView()->LoadLevel(relative)) {
        // The view has told the user why; only this new frame goes, without the save question,
        // and the level that was in front comes back to the front (the notebook would show the
        // new frame's neighbour).
        child->Destroy();
        if (previous)
            previous->Activate();
        return nullptr;
    }
    return child;
}

ChildFrame* MainFrame::FindLevelFrame(const std::string& path, const EditorWindow* except) const
{
    for (ChildFrame* child : GetChildFrames()) {
        const EditorWindow* view = child->GetView();
        if (view && view != except && !child->IsClosing() && !view->GetLevelPath().empty() &&
            IsSameFile(GetProjectFilePath(view->GetLevelPath()), path))
            return child;
    }
    return nullptr;
}

EditorWindow* MainFrame::FindOpenLevel(const std::string& path, const EditorWindow* except) const
{
    ChildFrame* child = FindLevelFrame(path, except);
    return child ? child->GetView() : nullptr;
}

void MainFrame::ActivateChildFrame(ChildFrame* child)
{
    GetNotebook()->SetSelection(static_cast<std::size_t>(GetNotebook()->GetPageIndex(child)));
    // A tab that was already current hears of no activation.
    child->TakeKeyboardFocus();
}

void MainFrame::OnSave(wxCommandEvent& event)
{
    ChildFrame* child = GetActiveChildFrame();
    if (child && child->GetView() && child->GetView()->SaveLevel(event.GetId() == wxID_SAVEAS))
        NameAfterLevel(*child);
}

void MainFrame::OnPlay(wxCommandEvent&)
{
    ChildFrame* child = GetActiveChildFrame();
    if (!child || !child->GetView())
        return;
    // Saving commits a value still being typed in the property grid. The level is saved whether
    // or not the game can be started: the designer asked for the level as it is now.
    if (!child->GetView()->SaveLevel(false))
        return;
    NameAfterLevel(*child);
    StartGame({"-level", child->GetView()->GetLevelPath()});
}

void MainFrame::OnGenerateStatistics(wxCommandEvent&)
{
    FileDialogRequest request;
    request.Parent = this;
    request.Message = "Save as";
    request.DefaultFile = "stats.txt";
    request.Wildcard = "Text file|*.txt";
    request.Save = true;
    request.OverwritePrompt = true;
    std::string path;
    if (GetDesktop().ChooseFile(request, path))
        StartGame({"-stats", path});
}

void MainFrame::OnBrushSize(wxCommandEvent& event)
{
    // The radio group keeps the choice; the outline under the pointer is drawn anew with it, not
    // at the animation's next look at a still picture.
    event.Skip();
    if (EditorWindow* view = GetActiveEditorWindow())
        view->Refresh(false);
}

void MainFrame::OnUndo(wxCommandEvent&)
{
    if (EditorWindow* view = GetActiveEditorWindow())
        view->GetHistory().Undo();
}

void MainFrame::OnRedo(wxCommandEvent&)
{
    if (EditorWindow* view = GetActiveEditorWindow())
        view->GetHistory().Redo();
}

void MainFrame::OnCut(wxCommandEvent&)
{
    if (EditObjectState* state = GetEditObjectState())
        state->Cut();
}

void MainFrame::OnCopy(wxCommandEvent&)
{
    if (EditObjectState* state = GetEditObjectState())
        state->Copy();
}

void MainFrame::OnPaste(wxCommandEvent&)
{
    if (EditObjectState* state = GetEditObjectState())
        state->Paste();
}

void MainFrame::OnShrinkUnusedSpace(wxCommandEvent&)
{
    if (EditorWindow* view = GetActiveEditorWindow())
        ShrinkUnusedSpace(*view);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    GetDesktop().ShowMessage(this, "Lumaray Editor.\nUsing " + FromWx(wxVERSION_STRING), "About",
                             wxOK | wxICON_INFORMATION);
}

void MainFrame::OnExit(wxCommandEvent&)
{
    Close(false);
}

void MainFrame::OnCloseFrame(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        for (ChildFrame* child : GetChildFrames()) {
            if (!child->IsModified())
                continue;
            // The question is about the level in front of the user.
            ActivateChildFrame(child);
            if (!child->AskToSave(true)) {
                event.Veto();
                return;
            }
        }
    }
    // Every level has had its answer: the frames go without asking again.
    for (ChildFrame* child : GetChildFrames())
        child->MarkClosing();
    event.Skip();
}

void MainFrame::OnIconize(wxIconizeEvent& event)
{
    event.Skip();
    ChildFrame::SetMinimised(event.IsIconized(), GetActiveChildFrame());
}

void MainFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    EditorWindow* view = GetActiveEditorWindow();
    const bool live = view && view->GetActiveLayer();
    EnableWindow(ToolsPanel, live);
    EnableWindow(PropertiesPanel, live);
    EnableWindow(LayersPanel, live);
    if (live)
        view->OnIdle();

    EnableCommand(wxID_UNDO, view && view->GetHistory().CanUndo());
    EnableCommand(wxID_REDO, view && view->GetHistory().CanRedo());
    EditObjectState* state = GetEditObjectState();
    const bool selection = state && state->HasSelection();
    EnableCommand(wxID_CUT, selection);
    EnableCommand(wxID_COPY, selection);
    EnableCommand(wxID_PASTE, state && Clipboard);
}
