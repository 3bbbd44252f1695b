// Stem: a creature whose look is the actor "Stem" of the characters scene at scale 1 for a Radius
// of 0.15.
#pragma once

#include "Creature.h"

class Stem : public Vell::RTTIClass<Stem, Creature> {
public:
    Stem();
};
