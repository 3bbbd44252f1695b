// Shell: a shell of the level; it has no settings of its own.
#pragma once

#include "GameObject.h"

class Shell : public Vell::RTTIClass<Shell, GameObject> {
public:
    Shell();
};
