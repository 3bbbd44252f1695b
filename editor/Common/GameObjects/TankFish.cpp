#include "TankFish.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(TankFish)

TankFish::TankFish()
{
    SetVisual(LoadLook(CharactersScene, "Tank"));
    SetReferenceRadius(0.5f);
    SetRadius(0.5f);
}
