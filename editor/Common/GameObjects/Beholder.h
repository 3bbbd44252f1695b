// Beholder: a creature whose look is the actor "AquaticBeholder" of the characters scene at scale 1
// for a Radius of 0.29.
#pragma once

#include "Creature.h"

class Beholder : public Vell::RTTIClass<Beholder, Creature> {
public:
    Beholder();
};
