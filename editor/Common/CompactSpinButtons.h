// Spin buttons that fit a property grid's row.
//
// GTK 3 draws a spin button as a text entry with a horizontal pair of "−" and "+" buttons, each
// about 35 pixels wide with the theme's padding, and at least 32 pixels high: more than a grid
// row (about 19 pixels). Laid out in a row, the pair either takes the text's room or is measured
// below its minimum, which GTK reports every time it lays the button out. Inside a window marked
// here, every spin button has no padding or minimum size beyond its icons: a pair of 16-pixel
// buttons, about 33 by 17 pixels, that fits a row beside the text it steps. Elsewhere (another
// toolkit) spin buttons already fit a row and nothing changes.
#pragma once

class wxWindow;

// Marks window so that every spin button inside it, now or created later, is drawn compact. Marking
// a window twice changes nothing.
void UseCompactSpinButtons(wxWindow& window);
