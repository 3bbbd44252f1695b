// Hive: a creature whose look is the actor "Hive" of the items scene at scale 1 for a Radius of
// 0.47. Health, ReloadTime and SpawnDescription are stored for the game.
#pragma once

#include "Creature.h"

#include <cstdint>
#include <string>

class Hive : public Vell::RTTIClass<Hive, Creature> {
public:
    Hive();

    static void RegisterProperties();

    std::int32_t GetHealth() const { return m_health; }
    void SetHealth(std::int32_t health) { m_health = health; }
    float GetReloadTime() const { return m_reloadTime; }
    void SetReloadTime(float seconds) { m_reloadTime = seconds; }
    const std::string& GetSpawnDescription() const { return m_spawnDescription; }
    void SetSpawnDescription(const std::string& description) { m_spawnDescription = description; }

private:
    std::int32_t m_health = 100;
    float m_reloadTime = 1.0f;
    std::string m_spawnDescription;
};
