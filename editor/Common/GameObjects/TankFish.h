// TankFish: a creature whose look is the actor "Tank" of the characters scene at scale 1 for a
// Radius of 0.5.
#pragma once

#include "Creature.h"

class TankFish : public Vell::RTTIClass<TankFish, Creature> {
public:
    TankFish();
};
