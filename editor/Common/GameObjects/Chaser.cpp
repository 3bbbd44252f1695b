/*
 * Gives the chaser its look at Radius 0.37, a scale of 0.37 / 0.29.
 */
#include "Chaser.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Chaser)

Chaser::Chaser()
{
    TakeLook(*this, kCharactersScene, "Chaser");
    SetReferenceRadius(0.29f);
    SetRadius(0.37f);
}
