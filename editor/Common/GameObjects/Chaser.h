// Chaser: a creature whose look is the actor "Chaser" of the characters scene at scale 1 for a
// Radius of 0.29.
#pragma once

#include "Creature.h"

class Chaser : public Vell::RTTIClass<Chaser, Creature> {
public:
    Chaser();
};
