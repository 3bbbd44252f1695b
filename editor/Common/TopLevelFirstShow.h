// A top-level window laid out at its own size when it is first shown.
//
// Under a window manager that reports the frames it draws around windows, wxGTK defers the first
// show of a top-level window until that report has come, so that the frame is accounted for in
// the window's size. Meanwhile it makes the window's X window (realizes it) with a placeholder
// width of 2 pixels, and when the report comes and the window is shown, GTK lays the window's
// contents out at that width before the window gets its real one: the menu bar and the toolbar,
// given less than their padding, make GTK log a critical and a warning on every start. A window
// prepared here is made at its own size instead; its contents are laid out only once it is shown,
// and the window's size and the deferral itself are as before.
#pragma once

class wxTopLevelWindow;

// For a window that has not been shown yet (once it has, nothing changes).
void PrepareFirstShow(wxTopLevelWindow& window);
