// Thief: a creature whose look is the actor "Thief" of the characters scene at scale 1 for a Radius
// of 0.23.
#pragma once

#include "Creature.h"

class Thief : public Vell::RTTIClass<Thief, Creature> {
public:
    Thief();
};
