#include "Puffer.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Puffer)

Puffer::Puffer()
{
    SetVisual(LoadLook(CharactersScene, "Puffer2", "Attack"));
    SetReferenceRadius(0.38f);
    SetRadius(0.38f);
}
