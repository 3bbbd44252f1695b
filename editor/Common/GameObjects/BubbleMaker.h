// BubbleMaker: a creature whose look is the actor "BubbleMaker" of the characters scene at scale 1
// for a Radius of 0.41.
#pragma once

#include "Creature.h"

class BubbleMaker : public Vell::RTTIClass<BubbleMaker, Creature> {
public:
    BubbleMaker();
};
