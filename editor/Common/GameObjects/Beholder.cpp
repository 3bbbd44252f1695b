#include "Beholder.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Beholder)

Beholder::Beholder()
{
    SetVisual(LoadLook(CharactersScene, "AquaticBeholder"));
    SetReferenceRadius(0.29f);
    SetRadius(0.35f);
}
