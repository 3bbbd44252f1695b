#include "Chomper.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Chomper)

Chomper::Chomper()
{
    SetVisual(LoadLook(CharactersScene, "Chomper", "Editor"));
    SetReferenceRadius(0.34f);
    SetRadius(0.34f);
}
