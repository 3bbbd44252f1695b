// Starting and stopping the GUI toolkit around the editor's (or a test program's) run.
//
// GTK opens the display's graphics driver while the toolkit starts; the driver's libraries (Mesa,
// LLVM) allocate from their static constructors and keep those blocks until exit. As for every
// other call into the graphics driver, that start runs inside a foreign-code scope of the kernel
// stand-in, so those blocks come from the C library and not from the engine's heap "Common",
// whose final report would list them as leaks. The toolkit's table of script names, which it
// builds on first use and keeps until exit, is built there too. (Its event tables, built as
// classes first receive events and freed after the engine's report, still show in that report.)
#pragma once

// wxEntryStart with the program's arguments; false when the toolkit cannot start (no display).
// The application object must have been set (wxApp::SetInstance) before.
bool StartToolkit(int& argc, char** argv);
// wxEntryCleanup.
void StopToolkit();
