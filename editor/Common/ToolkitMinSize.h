// The least size the toolkit can lay a control out at.
//
// wxWidgets sizes controls by their best size and lets sizers, or the main frame's dock, make
// them as small as they like. GTK 3 cannot draw a control below its minimum, and complains each
// time it is asked to: a list or grid that scrolls needs room for its scroll bars (at least 46
// pixels high with the default theme, 73 for a list box with its frame), a notebook for its tab
// row, a text control for its padding. A control whose minimum is kept here never gets less from
// a sizer, so a pane that holds it stays large enough.
#pragma once

#include <wx/gdicmn.h>

#include <functional>
#include <vector>

class wxWindow;

// GTK 3: the minimum width and height of the control's widget, measured without the size wx
// asked for, of it and of the windows set aside (children whose requests would count, such as a
// notebook's pages); elsewhere 0 by 0 (any size will do).
wxSize ToolkitMinSize(wxWindow& window, const std::vector<wxWindow*>& setAside = {});
// Makes that size the control's minimum size.
void KeepToolkitMinSize(wxWindow& window);

// The toolkit's minimum sizes of controls made only to be measured: make creates them as children
// of the holder it is given, a hidden child of parent (GTK measures a hidden control as nothing,
// and a shown one inside a hidden holder is measured but never drawn). They go with the holder.
std::vector<wxSize> MeasureThrowawayControls(wxWindow& parent,
                                             const std::function<std::vector<wxWindow*>(wxWindow& holder)>& make);
