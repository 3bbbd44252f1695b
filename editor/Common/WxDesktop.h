// WxDesktop: the real DesktopServices, with the toolkit's file, message and text dialogs, the
// editor's own colour dialog with its alpha channel (wxBetterColourDialog), posix_spawn and the
// steady clock.
#pragma once

#include "DesktopServices.h"

class WxDesktop : public DesktopServices {
public:
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override;
    int ShowMessage(wxWindow* parent, const std::string& text, const std::string& caption, long style) override;
    bool AskText(wxWindow* parent, const std::string& message, const std::string& caption,
                 std::string& text) override;
    bool ChooseColour(wxWindow* parent, Vell::Color& colour) override;
    void ShowPopupMenu(wxWindow& window, wxMenu& menu, int x, int y) override;
    long StartProcess(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory, std::string& error) override;
    std::uint64_t GetMilliseconds() override;
    std::uint64_t GetProcessorMilliseconds() override;
};
