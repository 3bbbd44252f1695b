#include "SpinEditorLayout.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <numeric>

namespace {

// The gap the grid's own spin editor leaves between its text and its button.
constexpr int kGap = 1;

std::vector<wxWindow*> SpinButtonsOf(wxWindow& secondary)
{
    if (dynamic_cast<wxSpinButton*>(&secondary))
        return {&secondary};
    std::vector<wxWindow*> buttons;
    for (wxWindow* child : secondary.GetChildren())
        if (dynamic_cast<wxSpinButton*>(child))
            buttons.push_back(child);
    return buttons;
}

} // namespace

SpinEditorLayout LayOutSpinEditor(int width, int textNeed, const std::vector<int>& buttonWidths, int gap)
{
    width = std::max(width, 0);
    for (int shown = static_cast<int>(buttonWidths.size()); shown > 0; --shown) {
        const int buttons = std::accumulate(buttonWidths.begin(), buttonWidths.begin() + shown, 0);
        const int text = width - buttons - gap;
        if (text >= textNeed)
            return {text, shown};
    }
    return {width, 0};
}

bool IsSpinEditorSecondary(const wxWindow& secondary)
{
    return !SpinButtonsOf(const_cast<wxWindow&>(secondary)).empty();
}

void FitSpinEditor(wxTextCtrl& text, wxWindow& secondary, int cellRight, int textLeast)
{
    const std::vector<wxWindow*> buttons = SpinButtonsOf(secondary);
    const bool lone = buttons.size() == 1 && buttons[0] == &secondary;
    // A panel's buttons keep the width their editor gave them; the grid's lone button is made at
    // its natural width, which a narrow cell may have taken from it since.
    std::vector<int> widths;
    for (wxWindow* button : buttons)
        widths.push_back(lone ? button->GetBestSize().x : button->GetSize().x);
    const int need = std::max(text.GetSizeFromTextSize(text.GetTextExtent(text.GetValue()).x).x, textLeast);
    const wxRect textRect = text.GetRect();
    const SpinEditorLayout layout = LayOutSpinEditor(cellRight - textRect.x, need, widths, kGap);

    text.SetSize(textRect.x, textRect.y, layout.TextWidth, textRect.height);
    const int shownWidth = std::accumulate(widths.begin(), widths.begin() + layout.ShownButtons, 0);
    // A hidden window keeps no room: the toolkit would go on drawing one of no width where it was.
    secondary.Show(layout.ShownButtons > 0);
    const wxRect rect = secondary.GetRect();
    secondary.SetSize(cellRight - shownWidth, rect.y, shownWidth, rect.height);
    if (lone)
        return;
    int x = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool shown = static_cast<int>(i) < layout.ShownButtons;
        buttons[i]->Show(shown);
        if (shown) {
            buttons[i]->SetSize(x, buttons[i]->GetPosition().y, widths[i], buttons[i]->GetSize().y);
            x += widths[i];
        }
    }
}
