#include "Thief.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Thief)

Thief::Thief()
{
    SetVisual(LoadLook(CharactersScene, "Thief"));
    SetReferenceRadius(0.23f);
    SetRadius(0.3f);
}
