/*
 * Builds Stem from its actor. Radius equals the reference, so it starts at scale 1.
 */
#include "Stem.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Stem)

Stem::Stem()
{
    TakeLook(*this, kCharactersScene, "Stem");
    SetReferenceRadius(0.15f);
    SetRadius(0.15f);
}
