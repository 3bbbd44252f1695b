// CrystalShark2: a creature whose look is the actor "CrystalShark2" of the characters scene at
// scale 1 for a Radius of 0.69.
#pragma once

#include "Creature.h"

class CrystalShark2 : public Vell::RTTIClass<CrystalShark2, Creature> {
public:
    CrystalShark2();
};
