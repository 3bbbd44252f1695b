// AnglerFish: an angler fish of the level; it has no settings of its own.
#pragma once

#include "GameObject.h"

class AnglerFish : public Vell::RTTIClass<AnglerFish, GameObject> {
public:
    AnglerFish();
};
