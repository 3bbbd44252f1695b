// The GUI toolkit started for a benchmark program as the editor starts it, under an application
// object that does nothing of its own. Such a program needs a display (run it under xvfb-run).
#pragma once

#include "EditorToolkit.h"

#include <wx/app.h>

namespace ToolkitBench {

class App : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Starts the toolkit with the program's name as its only argument; false when it cannot start
// (no display).
inline bool Start(char* programName)
{
    wxApp::SetInstance(new App);
    static int argc = 1;
    static char* argv[] = {programName, nullptr};
    if (!StartToolkit(argc, argv))
        return false;
    wxTheApp->CallOnInit();
    return true;
}

} // namespace ToolkitBench
