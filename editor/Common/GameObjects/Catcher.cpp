#include "Catcher.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Catcher)

Catcher::Catcher()
{
    SetVisual(LoadLook(CharactersScene, "Catcher"));
    SetReferenceRadius(0.24f);
    SetRadius(0.33f);
}

void Catcher::RegisterProperties() { AddProperty("MaxFriends", &Catcher::GetMaxFriends, &Catcher::SetMaxFriends); }
