// Landmark: a named point of the level that other objects refer to; shown by the editor's target
// icon at half its size.
#pragma once

#include "GameObject.h"

class Landmark : public Vell::RTTIClass<Landmark, GameObject> {
public:
    Landmark();
};
