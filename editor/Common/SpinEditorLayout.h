// How a spin editor of the property grid shares its value cell: the text control first, then, to
// its right, as many of its spin buttons as fit beside the width the text needs.
//
// A narrow cell (a narrow Properties pane, or the grid's splitter dragged far to the right) has
// no room for the text and every button. The text is what the designer reads and types, so it
// keeps the width its value needs, as far as the cell allows; buttons that do not fit are hidden,
// the last first (typing still edits). No width below zero is ever given to the toolkit.
//
// Both spin editors of the grid are laid out this way: the "AdvSpinCtrl" editor (a panel of one
// or two buttons) and the grid's own "SpinCtrl" editor (one button), when the grid makes them and
// each time it lays them out again (PropertyEditor). Main thread only.
#pragma once

#include <vector>

class wxTextCtrl;
class wxWindow;

struct SpinEditorLayout {
    int TextWidth = 0;
    // The first this many buttons are shown.
    int ShownButtons = 0;
};

// width: from the text's left edge to the cell's right edge; textNeed: the least width the text
// should have; buttonWidths: each button's width, in order; gap: between the text and the first
// shown button.
SpinEditorLayout LayOutSpinEditor(int width, int textNeed, const std::vector<int>& buttonWidths, int gap);

// True for the secondary control of a spin editor: a spin button, or a panel of them.
bool IsSpinEditorSecondary(const wxWindow& secondary);

// Lays the open editor out within the cell that ends at cellRight (the grid's window coordinates):
// the text keeps its position, height and at least textLeast pixels (the toolkit's minimum), the
// secondary control its height, and its buttons their natural width.
void FitSpinEditor(wxTextCtrl& text, wxWindow& secondary, int cellRight, int textLeast);
