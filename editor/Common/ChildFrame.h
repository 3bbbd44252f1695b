// ChildFrame: one open level, a tab of the main frame's notebook whose only content is the level's
// view. It refills the Layers pane and gives the view the keyboard focus when its tab becomes
// current (the level opened or its tab chosen) and, before it closes, asks whether to save a
// level changed since it was opened or saved. The level itself (layers, objects, history, path)
// belongs to the view.
//
// A level's animation runs only while the user can see it: the application active, the main
// window not minimised and the level's tab the current one. Otherwise its view's timer stands
// and the level costs nothing.
#pragma once

#include <wx/aui/aui.h>

class EditorWindow;
class MainFrame;

class ChildFrame : public wxAuiMDIChildFrame {
public:
    // The message and caption of the question asked before a level is closed.
    static constexpr const char* kSavePrompt = "Do you want to save file before exit?";
    static constexpr const char* kSavePromptCaption = "Save before exit?";

    ChildFrame(MainFrame* parent, wxWindowID id, const wxString& title);

    EditorWindow* GetView() const { return View; }
    bool IsClosing() const { return Closing; }
    // The level's question has been answered elsewhere (closing the main frame): the frame closes
    // without asking.
    void MarkClosing() { Closing = true; }
    // Whether the level changed since it was opened or last saved: an edit done or undone since
    // then, or a change the file stores that no edit records (UndoHistory::IsClean).
    bool IsModified() const;
    // Asks the save question for this level. Yes saves: true once saved; a save that fails or is
    // cancelled answers false, as Cancel does. No: true. canCancel offers Cancel.
    bool AskToSave(bool canCancel);

    // The application was activated or deactivated, the main window minimised or restored: the
    // active level's timer follows (only that one: the others are hidden behind it).
    static void SetApplicationActive(bool active, ChildFrame* current);
    static void SetMinimised(bool minimised, ChildFrame* current);
    // Starts the view's timer when the level can be seen with this tab current, else stops it.
    void UpdateViewTimer(bool current);
    // Gives the level's view the keyboard focus, as the level comes in front of the designer
    // (opened, or its tab chosen), so that its keys work before any click in it.
    void TakeKeyboardFocus();

    void OnActivate(wxActivateEvent& event);
    void OnClose(wxCloseEvent& event);

#ifdef __WXGTK__
    void GTKHandleRealized() override;
#endif

private:
    // The frame given to the constructor.
    MainFrame& GetMainFrame() const;
    // Shows this level in the Layers pane (its layers, its active layer selected); when it is the
    // one becoming active, also its tool in the Tools pane, and an empty property grid.
    void ShowInPanes(bool active);

    EditorWindow* View = nullptr;
    bool Closing = false;
};
