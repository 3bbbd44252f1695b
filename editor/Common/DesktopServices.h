// DesktopServices: everything through which the editor asks the user something or reaches beyond
// its own windows: file dialogs, message boxes and questions, text entry, the colour dialog,
// popup menus, starting a process, and the clock. Views, states, actions and the frames call
// GetDesktop() and never a modal toolkit dialog directly, so tests script the answers
// (SetDesktop) and run without anyone at the screen. The default is the real one (WxDesktop).
//
// Texts and paths are 8-bit UTF-8 strings as the engine keeps them (see EditorStrings.h for the
// conversion). Main thread only.
#pragma once

#include "Color.h"

#include <cstdint>
#include <string>
#include <vector>

class wxMenu;
class wxWindow;

struct FileDialogRequest {
    wxWindow* Parent = nullptr;
    std::string Message;
    std::string DefaultDirectory;
    std::string DefaultFile;
    // "Description|*.ext" pairs, as the toolkit's file dialogs take them.
    std::string Wildcard;
    // The filter selected when the dialog opens (an index of Wildcard's pairs); -1: the first.
    int FilterIndex = -1;
    // When set, receives the filter selected when the user confirmed the dialog.
    int* ChosenFilterIndex = nullptr;
    // A save dialog (else an open dialog for an existing file).
    bool Save = false;
    // Save dialogs only: ask before a chosen file that exists is replaced.
    bool OverwritePrompt = false;
};

class DesktopServices {
public:
    // The full path chosen; false when the user cancelled.
    virtual bool ChooseFile(const FileDialogRequest& request, std::string& path) = 0;
    // A modal message box. style takes the toolkit's flags: buttons wxOK, wxYES_NO, wxCANCEL;
    // icons wxICON_ERROR, wxICON_QUESTION, wxICON_INFORMATION, wxICON_WARNING; wxCENTRE. Returns
    // the button pressed: wxOK, wxYES, wxNO or wxCANCEL.
    virtual int ShowMessage(wxWindow* parent, const std::string& text, const std::string& caption, long style) = 0;
    // A line of text, starting from text; false when cancelled (text unchanged).
    virtual bool AskText(wxWindow* parent, const std::string& message, const std::string& caption,
                         std::string& text) = 0;
    // A colour with its alpha, starting from colour; false when cancelled (colour unchanged).
    virtual bool ChooseColour(wxWindow* parent, Vell::Color& colour) = 0;
    // Shows the menu at the point of the window's client area. An item chosen reaches the window
    // as a menu command event (its id) before this returns.
    virtual void ShowPopupMenu(wxWindow& window, wxMenu& menu, int x, int y) = 0;
    // Starts the executable (an absolute path) with the arguments (argv[1] on) in the working
    // directory (the current one when empty): no shell, nothing inherited but the environment and
    // the standard streams, no waiting. The process is reaped when it ends. Returns its process
    // id, or -1 with the system's text for the error.
    virtual long StartProcess(const std::string& executable, const std::vector<std::string>& arguments,
                              const std::string& workingDirectory, std::string& error) = 0;
    // Milliseconds of a steady clock (its origin is arbitrary).
    virtual std::uint64_t GetMilliseconds() = 0;
    // Milliseconds of processor time the process has used, all its threads together.
    virtual std::uint64_t GetProcessorMilliseconds() = 0;

protected:
    ~DesktopServices() = default;
};

// The services in use: the one given to SetDesktop, else the real one.
DesktopServices& GetDesktop();
// Installs services (not owned) in place of the real ones; null returns to the real ones.
void SetDesktop(DesktopServices* desktop);
