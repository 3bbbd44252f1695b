// MrGeneric: a creature whose look is the actor "MrGeneric" of the characters scene at scale 1 for
// a Radius of 0.35.
#pragma once

#include "Creature.h"

class MrGeneric : public Vell::RTTIClass<MrGeneric, Creature> {
public:
    MrGeneric();
};
