#include "Stem.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Stem)

Stem::Stem()
{
    SetVisual(LoadLook(CharactersScene, "Stem"));
    SetReferenceRadius(0.15f);
    SetRadius(0.15f);
}
