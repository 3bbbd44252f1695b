/*
 * Builds MrGeneric from its actor, with reference and starting Radius.
 */
#include "MrGeneric.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(MrGeneric)

MrGeneric::MrGeneric()
{
    TakeLook(*this, kCharactersScene, "MrGeneric");
    SetReferenceRadius(0.35f);
    SetRadius(0.37f);
}
