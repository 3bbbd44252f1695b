// Starting a program without a shell and without waiting for it.
#pragma once

#include <string>
#include <vector>

// Starts the executable, which must be an absolute path, with argv = { executable, arguments... }
// through posix_spawn: the arguments reach the program exactly as given (no shell, no quoting,
// no search path), the working directory is changed in the child only (the current one when
// empty), and the child inherits the environment and the standard streams but no other
// descriptor opened with close-on-exec. A detached thread reaps the child when it ends, so no
// zombie is left. Returns the process id, or -1 with the system's text for the error (a
// missing executable, a missing working directory, a relative path).
long SpawnDetachedProcess(const std::string& executable, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory, std::string& error);
