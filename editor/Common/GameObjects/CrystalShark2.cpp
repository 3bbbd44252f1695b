/*
 * Gives the creature its characters-scene look and a starting Radius of 0.5, below its 0.69
 * reference.
 */
#include "CrystalShark2.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(CrystalShark2)

CrystalShark2::CrystalShark2()
{
    TakeLook(*this, kCharactersScene, "CrystalShark2");
    SetReferenceRadius(0.69f);
    SetRadius(0.5f);
}
