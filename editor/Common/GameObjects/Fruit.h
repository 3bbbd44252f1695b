// Fruit: the base of the five fruits that the plants grow. It adds nothing to GameObject but its
// class, by which the editor tells fruits apart.
#pragma once

#include "GameObject.h"

class Fruit : public Vell::RTTIClass<Fruit, GameObject> {
public:
    Fruit();
};
