/*
 * Builds Merger from the "Morpher" actor, with reference and starting Radius.
 */
#include "Merger.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Merger)

Merger::Merger()
{
    TakeLook(*this, kCharactersScene, "Morpher");
    SetReferenceRadius(0.16f);
    SetRadius(0.3f);
}
