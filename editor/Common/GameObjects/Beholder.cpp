/*
 * Gives the beholder its look at Radius 0.35, a scale of 0.35 / 0.29.
 */
#include "Beholder.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Beholder)

Beholder::Beholder()
{
    TakeLook(*this, kCharactersScene, "AquaticBeholder");
    SetReferenceRadius(0.29f);
    SetRadius(0.35f);
}
