// A host program for the entry tests: what HostMain does is chosen by its first argument.
#include "HostMain.h"
#include "MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

int HostMain(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "return5")
        return 5;
    if (mode == "throw-std")
        throw std::runtime_error("x");
    if (mode == "throw-int")
        throw 42;
    if (mode == "args") {
        for (int i = 0; i < argc; ++i)
            std::printf("[%s]", argv[i]);
        return 0;
    }
    std::fprintf(stderr, "unknown mode\n");
    return 99;
}
