// Starting and stopping the GUI toolkit around the editor's (or a test program's) run.
//
// GTK opens the display's graphics driver while the toolkit starts; the driver's libraries (Mesa,
// LLVM) allocate from their static constructors and keep those blocks until exit. As for every
// other call into the graphics driver, that start runs inside a foreign-code scope of the kernel
// stand-in, so those blocks come from the C library and not from the engine's heap "Common",
// whose final report would list them as leaks. The toolkit's table of script names, which it
// builds on first use and keeps until exit, is built there too.
//
// The toolkit's per-class event lookup tables are built in "Common" as classes first receive
// events and would be freed only by the toolkit library's own static destructors, after the
// engine's final report; StopToolkit and ReleaseToolkitTables free them before. Its caches of the
// system colours and fonts, kept in static objects that the same destructors free, are left out
// of that report (ExcludeToolkitCachesFromLeakReport).
#pragma once

#include <functional>

// wxEntryStart with the program's arguments; false when the toolkit cannot start (no display).
// The application object must have been set (wxApp::SetInstance) before.
bool StartToolkit(int& argc, char** argv);
// The toolkit's own start (the application's Initialize), run inside the foreign-code scope with
// the tables the toolkit builds on first use; returns what start returned.
bool RunToolkitStart(const std::function<bool()>& start);
// ExcludeToolkitCachesFromLeakReport, wxEntryCleanup, then ReleaseToolkitTables.
void StopToolkit();
// While the toolkit runs (before its clean-up): the system colour and font caches, whatever they
// hold now or are filled with here, are never listed as leaks.
void ExcludeToolkitCachesFromLeakReport();
// Frees the event lookup tables; for after the toolkit has been cleaned up (wxEntry returned).
void ReleaseToolkitTables();
