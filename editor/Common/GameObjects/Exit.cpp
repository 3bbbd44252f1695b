/*
 * Builds the level exit with its items-scene look shown from marker "Idle".
 */
#include "Exit.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Exit)

Exit::Exit() { TakeLook(*this, kItemsScene, "Exit", "Idle"); }
