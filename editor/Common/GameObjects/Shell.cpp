/*
 * Registers Shell and gives it the characters scene's "Shell" actor as its look.
 */
#include "Shell.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Shell)

Shell::Shell() { TakeLook(*this, kCharactersScene, "Shell"); }
