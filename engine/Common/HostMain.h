// The host program's entry, called once by the engine's process entry.
//
// C++ reserves the name main for the process entry, which the engine owns (it stands for the
// Windows WinMain), so the host's own main is called HostMain. It receives the command line as
// the C run-time library parsed it and returns the process exit code. It may throw: the engine
// shows the exception in a box captioned "Unhandled exception" and exits with code 1.
#pragma once

int HostMain(int argc, char** argv);
