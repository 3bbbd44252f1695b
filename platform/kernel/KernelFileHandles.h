// Internal to the kernel stand-in: CloseHandle serves threads and files alike.
#pragma once

#include "Win32Kernel.h"

// Closes the handle when it is an open file of KernelFiles.cpp and returns true; false when it
// is not one (then it is left alone for the other kinds of handle).
bool KernelCloseFileHandle(HANDLE handle);
