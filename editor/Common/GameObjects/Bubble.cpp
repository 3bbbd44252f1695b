#include "Bubble.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Bubble)

Bubble::Bubble()
{
    SetVisual(LoadLook(CharactersScene, "Bubble"));
    SetReferenceRadius(0.75f);
    SetRadius(0.37f);
}

void Bubble::RegisterProperties() { AddProperty("MaxFriends", &Bubble::GetMaxFriends, &Bubble::SetMaxFriends); }
