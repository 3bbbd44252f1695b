// Catcher: a creature whose look is the actor "Catcher" of the characters scene at scale 1 for a
// Radius of 0.24. MaxFriends is stored for the game.
#pragma once

#include "Creature.h"

#include <cstdint>

class Catcher : public Vell::RTTIClass<Catcher, Creature> {
public:
    Catcher();

    static void RegisterProperties();

    std::int32_t GetMaxFriends() const { return m_maxFriends; }
    void SetMaxFriends(std::int32_t maxFriends) { m_maxFriends = maxFriends; }

private:
    std::int32_t m_maxFriends = 0;
};
