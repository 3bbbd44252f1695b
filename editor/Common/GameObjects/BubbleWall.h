// BubbleWall: a wall of bubbles, which a friends' house names by its Name; no settings of its own.
#pragma once

#include "GameObject.h"

class BubbleWall : public Vell::RTTIClass<BubbleWall, GameObject> {
public:
    BubbleWall();
};
