#include "BubbleMaker.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(BubbleMaker)

BubbleMaker::BubbleMaker()
{
    SetVisual(LoadLook(CharactersScene, "BubbleMaker"));
    SetReferenceRadius(0.41f);
    SetRadius(0.37f);
}
