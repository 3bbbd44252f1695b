// CrystalShark: a creature whose look is the actor "CrystalShark" of the characters scene at scale
// 1 for a Radius of 0.69.
#pragma once

#include "Creature.h"

class CrystalShark : public Vell::RTTIClass<CrystalShark, Creature> {
public:
    CrystalShark();
};
