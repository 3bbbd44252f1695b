// Bubble: a creature whose look is the actor "Bubble" of the characters scene at scale 1 for a
// Radius of 0.75. MaxFriends is stored for the game.
#pragma once

#include "Creature.h"

#include <cstdint>

class Bubble : public Vell::RTTIClass<Bubble, Creature> {
public:
    Bubble();

    static void RegisterProperties();

    std::int32_t GetMaxFriends() const { return m_maxFriends; }
    void SetMaxFriends(std::int32_t maxFriends) { m_maxFriends = maxFriends; }

private:
    std::int32_t m_maxFriends = 0;
};
