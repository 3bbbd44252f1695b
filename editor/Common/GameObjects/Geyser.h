// Geyser: a vent that erupts in its Direction (degrees; 0 points along +X). Its look points up
// in the scene, so it is turned by Direction - 90.
#pragma once

#include "GameObject.h"

class Geyser : public Vell::RTTIClass<Geyser, GameObject> {
public:
    Geyser();

    static void RegisterProperties();

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    float GetDirection() const { return m_direction; }
    // Stores and turns the look to Direction - 90.
    void SetDirection(float degrees);
    float GetInitialDelay() const { return m_initialDelay; }
    void SetInitialDelay(float seconds) { m_initialDelay = seconds; }
    float GetIdleTime() const { return m_idleTime; }
    void SetIdleTime(float seconds) { m_idleTime = seconds; }
    float GetEruptionTime() const { return m_eruptionTime; }
    void SetEruptionTime(float seconds) { m_eruptionTime = seconds; }

private:
    bool m_enabled = true;
    float m_direction = 0.0f;
    float m_initialDelay = 0.0f;
    float m_idleTime = 1.0f;
    float m_eruptionTime = 1.0f;
};
