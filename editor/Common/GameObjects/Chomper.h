// Chomper: a creature whose look is the actor "Chomper" of the characters scene, its timeline
// started at the marker "Editor", at scale 1 for a Radius of 0.34.
#pragma once

#include "Creature.h"

class Chomper : public Vell::RTTIClass<Chomper, Creature> {
public:
    Chomper();
};
