/*
 * Builds TankFish from the "Tank" actor at its reference radius, hence at scale 1.
 */
#include "TankFish.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(TankFish)

TankFish::TankFish()
{
    TakeLook(*this, kCharactersScene, "Tank");
    SetReferenceRadius(0.5f);
    SetRadius(0.5f);
}
