// Avatar: the player's avatar, placed where it starts; it has no settings of its own.
#pragma once

#include "GameObject.h"

class Avatar : public Vell::RTTIClass<Avatar, GameObject> {
public:
    Avatar();
};
