// Squid: a creature whose look is the actor "InkFish" of the characters scene at scale 1 for a
// Radius of 0.53.
#pragma once

#include "Creature.h"

class Squid : public Vell::RTTIClass<Squid, Creature> {
public:
    Squid();
};
