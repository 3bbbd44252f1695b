/*
 * Gives the angler fish the characters scene's actor "AnglerFish" as its look.
 */
#include "AnglerFish.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(AnglerFish)

AnglerFish::AnglerFish() { TakeLook(*this, kCharactersScene, "AnglerFish"); }
