/*
 * Gives the chomper its look from the marker "Editor", at scale 1.
 */
#include "Chomper.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Chomper)

Chomper::Chomper()
{
    TakeLook(*this, kCharactersScene, "Chomper", "Editor");
    SetReferenceRadius(0.34f);
    SetRadius(0.34f);
}
