/*
 * Registers Catcher, gives it its look at Radius 0.33 (scale 0.33 / 0.24) and exposes MaxFriends.
 */
#include "Catcher.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Catcher)

Catcher::Catcher()
{
    TakeLook(*this, kCharactersScene, "Catcher");
    SetReferenceRadius(0.24f);
    SetRadius(0.33f);
}

void Catcher::RegisterProperties() { AddProperty("MaxFriends", &Catcher::GetMaxFriends, &Catcher::SetMaxFriends); }
