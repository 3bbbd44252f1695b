#include "CrystalShark2.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(CrystalShark2)

CrystalShark2::CrystalShark2()
{
    SetVisual(LoadLook(CharactersScene, "CrystalShark2"));
    SetReferenceRadius(0.69f);
    SetRadius(0.5f);
}
