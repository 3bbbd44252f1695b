/*
 * Gives the creature its characters-scene look and a starting Radius of 0.5, below its 0.69
 * reference.
 */
#include "CrystalShark.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(CrystalShark)

CrystalShark::CrystalShark()
{
    TakeLook(*this, kCharactersScene, "CrystalShark");
    SetReferenceRadius(0.69f);
    SetRadius(0.5f);
}
