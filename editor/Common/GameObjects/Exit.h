// Exit: the exit of the level, an element of its chain of progress; shown from its marker "Idle".
#pragma once

#include "ProgressChainElement.h"

class Exit : public Vell::RTTIClass<Exit, ProgressChainElement> {
public:
    Exit();
};
