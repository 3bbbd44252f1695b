// Application: the editor's toolkit application object. Its construction begins loading the
// graphics driver; Initialize starts the toolkit meanwhile, then brings up the engine and the
// project's game data, before any window exists; OnInit opens the main window; OnExit frees the
// game data once the main window is gone. (The file is not named after the class because the
// engine's own Vell::Application lives in "Application.h".)
//
// The project directory is the directory of the running executable: it is made the current
// directory and mounted as the only bundle, so every relative data path resolves inside it.
//
// Main thread only.
#pragma once

#include <wx/app.h>

class Application : public wxApp {
public:
    // The caption of the box that reports an exception which escaped an event handler, and the
    // text for an exception that is no standard one.
    static constexpr const char* kExceptionCaption = "LumarayEditor";
    static constexpr const char* kUnknownExceptionText = "Unhandled exception caught, program will terminate.";

    // Begins setting up the graphics driver (EGL) on a thread of its own.
    Application();

    // Starts the toolkit itself (GTK and its display driver) with the driver's allocations kept
    // out of the engine's heaps; false when it cannot (no display). Then waits for the driver's
    // set-up (so that no failure below ends the process while it runs), starts the engine
    // application, loads the tuning variables, file attributes, tilesets with their map tiles
    // and sound banks from the executable's directory, hides the engine's game window and sets
    // the project directory. A failure there is the failing step's fatal error.
    bool Initialize(int& argc, wxChar** argv) override;
    // Image and icon resources, the engine's edit mode, and the main frame, centred and shown.
    bool OnInit() override;
    // Frees the tilesets and the scene cache.
    int OnExit() override;
    // Shows the exception being handled in a box and ends the process with exit code 1; nothing
    // is cleaned up.
    [[noreturn]] void OnUnhandledException() override;
    // An exception that escaped an event handler, caught by the toolkit where the handler was
    // called (inside GTK's C code, which no exception may cross): ends the process as above, at
    // once, before anything is freed under the windows that are still open.
    [[noreturn]] bool OnExceptionInMainLoop() override;
    // Queued events run from the toolkit's idle callback without that catch: one whose handler
    // throws ends the process the same way.
    void ProcessPendingEvents() override;
    // Records whether the application is active and updates the active level's view timer: it
    // runs only while the application is active, the main window is not minimised and the
    // level's tab is the current one, so it stops on deactivation and starts again on
    // activation. The other levels' timers stay stopped: their tabs are hidden. Always skipped.
    void OnActivateApp(wxActivateEvent& event);

protected:
    // For hosts that bring the engine and the data up themselves (test programs): the start-up of
    // the default constructor is left out.
    struct WithoutStartUp {};
    explicit Application(WithoutStartUp);

private:
    // The engine and project start-up of Initialize.
    void StartUp();

    // False for hosts that start the engine and the data themselves.
    bool m_startUp = false;
};
