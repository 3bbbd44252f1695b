/*
 * Gives the creature its characters-scene look and a starting Radius of 0.5, below its 0.69
 * reference.
 */
#include "CrystalShark3.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(CrystalShark3)

CrystalShark3::CrystalShark3()
{
    TakeLook(*this, kCharactersScene, "CrystalShark3");
    SetReferenceRadius(0.69f);
    SetRadius(0.5f);
}
