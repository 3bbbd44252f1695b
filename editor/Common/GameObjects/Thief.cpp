/*
 * Builds Thief from its actor, with reference radius and a larger starting Radius.
 */
#include "Thief.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Thief)

Thief::Thief()
{
    TakeLook(*this, kCharactersScene, "Thief");
    SetReferenceRadius(0.23f);
    SetRadius(0.3f);
}
