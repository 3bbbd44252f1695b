#include "CrystalShark3.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(CrystalShark3)

CrystalShark3::CrystalShark3()
{
    SetVisual(LoadLook(CharactersScene, "CrystalShark3"));
    SetReferenceRadius(0.69f);
    SetRadius(0.5f);
}
