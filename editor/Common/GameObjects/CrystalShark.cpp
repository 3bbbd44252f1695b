#include "CrystalShark.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(CrystalShark)

CrystalShark::CrystalShark()
{
    SetVisual(LoadLook(CharactersScene, "CrystalShark"));
    SetReferenceRadius(0.69f);
    SetRadius(0.5f);
}
