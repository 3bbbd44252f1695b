// CrystalShark3: a creature whose look is the actor "CrystalShark3" of the characters scene at
// scale 1 for a Radius of 0.69.
#pragma once

#include "Creature.h"

class CrystalShark3 : public Vell::RTTIClass<CrystalShark3, Creature> {
public:
    CrystalShark3();
};
