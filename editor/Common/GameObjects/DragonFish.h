// DragonFish: a creature whose look is the actor "DragonFish" of the characters scene, its
// timeline started at the marker "Normal", at scale 1 for a Radius of 0.82. PathVertex names the
// path vertex object it starts from (a name, not an object of that class).
#pragma once

#include "Creature.h"

#include <cstdint>
#include <string>

class DragonFish : public Vell::RTTIClass<DragonFish, Creature> {
public:
    DragonFish();

    static void RegisterProperties();

    std::int32_t GetMaxFriends() const { return m_maxFriends; }
    void SetMaxFriends(std::int32_t maxFriends) { m_maxFriends = maxFriends; }
    const std::string& GetPathVertex() const { return m_pathVertex; }
    void SetPathVertex(const std::string& name) { m_pathVertex = name; }

private:
    std::int32_t m_maxFriends = 10;
    std::string m_pathVertex;
};
