#include "MrGeneric.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(MrGeneric)

MrGeneric::MrGeneric()
{
    SetVisual(LoadLook(CharactersScene, "MrGeneric"));
    SetReferenceRadius(0.35f);
    SetRadius(0.37f);
}
