// Merger: a creature whose look is the actor "Morpher" of the characters scene at scale 1 for a
// Radius of 0.16.
#pragma once

#include "Creature.h"

class Merger : public Vell::RTTIClass<Merger, Creature> {
public:
    Merger();
};
