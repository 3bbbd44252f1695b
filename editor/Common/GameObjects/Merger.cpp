#include "Merger.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Merger)

Merger::Merger()
{
    SetVisual(LoadLook(CharactersScene, "Morpher"));
    SetReferenceRadius(0.16f);
    SetRadius(0.3f);
}
