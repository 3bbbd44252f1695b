// The least height the toolkit can lay a control out at.
//
// wxWidgets sizes controls by their best size and lets sizers, or the main frame's dock, make
// them as small as they like. GTK 3 cannot draw a control below its minimum, and complains each
// time it is asked to: a list or grid that scrolls needs room for its vertical scroll bar (at
// least 46 pixels with the default theme, 73 for a list box with its frame). A control whose
// minimum is kept here never gets less from a sizer, so a pane that holds it stays high enough.
#pragma once

class wxWindow;

// GTK 3: the minimum height of the control's widget; elsewhere 0 (any height will do).
int ToolkitMinHeight(wxWindow& window);
// Makes that height the control's minimum height (its minimum width stays as it was).
void KeepToolkitMinHeight(wxWindow& window);
