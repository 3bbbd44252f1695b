#include "Squid.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Squid)

Squid::Squid()
{
    SetVisual(LoadLook(CharactersScene, "InkFish"));
    SetReferenceRadius(0.53f);
    SetRadius(0.4f);
}
