/*
 * Builds Puffer at scale 1, with its look starting at the "Attack" marker.
 */
#include "Puffer.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Puffer)

Puffer::Puffer()
{
    TakeLook(*this, kCharactersScene, "Puffer2", "Attack");
    SetReferenceRadius(0.38f);
    SetRadius(0.38f);
}
