/*
 * Implements DesktopServices over wxWidgets dialogs and the system clocks, and holds the
 * process-wide choice of which implementation GetDesktop hands out. Each method turns its request
 * into one modal dialog or call, converting strings with ToWx and FromWx. A cancelled dialog
 * returns false and leaves the output argument unchanged.
 */
#include "WxDesktop.h"

#include "wxBetterColourDialog.h"

#include "EditorStrings.h"
#include "ProcessLauncher.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textdlg.h>
#include <wx/window.h>

#include <chrono>
#include <ctime>

namespace {

// Null until SetDesktop installs another implementation; setting it back to null restores the
// wxWidgets one.
DesktopServices* g_desktop = nullptr;

} // namespace

DesktopServices& GetDesktop()
{
    // Built on the first call and kept for the rest of the process; returned whenever no other
    // implementation is set.
    static WxDesktop real;
    return g_desktop ? *g_desktop : real;
}

void SetDesktop(DesktopServices* desktop)
{
    g_desktop = desktop;
}

bool WxDesktop::ChooseFile(const FileDialogRequest& request, std::string& path)
{
    // The overwrite prompt is only added to save dialogs.
    long style = request.Save ? wxFD_SAVE : wxFD_OPEN;
    if (request.Save && request.OverwritePrompt)
        style |= wxFD_OVERWRITE_PROMPT;
    wxFileDialog dialog(request.Parent, ToWx(request.Message), ToWx(request.DefaultDirectory),
                        ToWx(request.DefaultFile), ToWx(request.Wildcard), style, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    // A negative FilterIndex keeps the dialog's default filter.
    if (request.FilterIndex >= 0)
        dialog.SetFilterIndex(request.FilterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = FromWx(dialog.GetPath());
    // ChosenFilterIndex is optional and is written only when the user confirms.
    if (request.ChosenFilterIndex)
        *request.ChosenFilterIndex = dialog.GetFilterIndex();
    return true;
}

int WxDesktop::ShowMessage(wxWindow* parent, const std::string& text, const std::string& caption, long style)
{
    return wxMessageBox(ToWx(text), ToWx(caption), style, parent);
}

bool WxDesktop::AskText(wxWindow* parent, const std::string& message, const std::string& caption,
                        std::string& text)
{
    wxTextEntryDialog dialog(parent, ToWx(message), ToWx(caption), ToWx(text));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    text = FromWx(dialog.GetValue());
    return true;
}

bool WxDesktop::ChooseColour(wxWindow* parent, Vell::Color& colour)
{
    // Asked for a grid's row, the dialog stands beside that row, where the grid puts its own
    // editor dialogs.
    auto* grid = dynamic_cast<wxPropertyGrid*>(parent);
    // Only a property grid with a selected row gets the positioned dialog; any other parent, or a
    // grid with nothing selected, gets the plain one.
    wxPGProperty* row = grid ? grid->GetSelection() : nullptr;
    if (!row)
        return ChooseColourWithBetterDialog(parent, colour);
    // The callback receives the dialog's size and returns where the grid places editor dialogs for
    // that row.
    return ChooseColourWithBetterDialog(parent, colour, [grid, row](const wxSize& size) {
        return grid->GetGoodEditorDialogPosition(row, size);
    });
}

void WxDesktop::ShowPopupMenu(wxWindow& window, wxMenu& menu, int x, int y)
{
    window.PopupMenu(&menu, x, y);
}

long WxDesktop::StartProcess(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::string& workingDirectory, std::string& error)
{
    return SpawnDetachedProcess(executable, arguments, workingDirectory, error);
}

std::uint64_t WxDesktop::GetMilliseconds()
{
    // The steady clock is unaffected by changes to the wall clock, so differences between calls
    // measure elapsed time; its epoch is unspecified.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::uint64_t WxDesktop::GetProcessorMilliseconds()
{
    // Processor time used by the whole process, not wall time: seconds scaled to milliseconds plus
    // truncated nanoseconds. For example, 2 s and 1,999,999 ns give 2001.
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<std::uint64_t>(used.tv_sec) * 1000u + static_cast<std::uint64_t>(used.tv_nsec) / 1000000u;
}
