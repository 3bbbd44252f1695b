// Runs a program as a child process and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct ChildResult {
    int exitCode = -1;  // -1 when it did not exit normally (killed by a signal)
    int signal = 0;     // the signal that ended it, if any
    std::string out;
    std::string err;
};

// Runs path with the arguments (argv[0] is path) and extra environment entries ("NAME=value"),
// waiting at most timeoutSeconds before killing it. The child leads a process group of its own; a
// timeout kills the whole group, whatever the child started included.
ChildResult RunChild(const std::string& path, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {}, int timeoutSeconds = 60);

} // namespace TestSupport
