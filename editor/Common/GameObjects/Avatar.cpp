/*
 * Gives the avatar the characters scene's actor "Avatar" as its look.
 */
#include "Avatar.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Avatar)

Avatar::Avatar() { TakeLook(*this, kCharactersScene, "Avatar"); }
