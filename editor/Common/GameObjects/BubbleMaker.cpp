/*
 * Gives the bubble maker its look at Radius 0.37, a scale of 0.37 / 0.41.
 */
#include "BubbleMaker.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(BubbleMaker)

BubbleMaker::BubbleMaker()
{
    TakeLook(*this, kCharactersScene, "BubbleMaker");
    SetReferenceRadius(0.41f);
    SetRadius(0.37f);
}
