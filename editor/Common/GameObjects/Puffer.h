// Puffer: a creature whose look is the actor "Puffer2" of the characters scene, its timeline
// started at the marker "Attack", at scale 1 for a Radius of 0.38.
#pragma once

#include "Creature.h"

class Puffer : public Vell::RTTIClass<Puffer, Creature> {
public:
    Puffer();
};
