/*
 * Registers Bubble, gives it its look at Radius 0.37 (scale 0.37 / 0.75) and exposes MaxFriends.
 */
#include "Bubble.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Bubble)

Bubble::Bubble()
{
    TakeLook(*this, kCharactersScene, "Bubble");
    SetReferenceRadius(0.75f);
    SetRadius(0.37f);
}

void Bubble::RegisterProperties() { AddProperty("MaxFriends", &Bubble::GetMaxFriends, &Bubble::SetMaxFriends); }
