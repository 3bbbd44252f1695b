#include "Chaser.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Chaser)

Chaser::Chaser()
{
    SetVisual(LoadLook(CharactersScene, "Chaser"));
    SetReferenceRadius(0.29f);
    SetRadius(0.37f);
}
