// SeaHog: a creature whose look is built from three actors of the characters scene stacked on
// the object's position: "SeaHogCannonTop" in front, "SeaHog", then "SeaHogCannonBottom". The
// look is turned by Rotation + 90, so the default Rotation of -90 shows it unturned; it has
// scale 1 for a Radius of 0.35. The attack values are stored for the game.
#pragma once

#include "Creature.h"

class SeaHog : public Vell::RTTIClass<SeaHog, Creature> {
public:
    SeaHog();

    static void RegisterProperties();

    float GetRotation() const { return m_rotation; }
    // Stores the angle (degrees) and turns the look to angle + 90.
    void SetRotation(float degrees);
    float GetAttackDistance() const { return m_attackDistance; }
    void SetAttackDistance(float distance) { m_attackDistance = distance; }
    float GetAttackVelocity() const { return m_attackVelocity; }
    void SetAttackVelocity(float velocity) { m_attackVelocity = velocity; }
    float GetReturnVelocity() const { return m_returnVelocity; }
    void SetReturnVelocity(float velocity) { m_returnVelocity = velocity; }

private:
    float m_rotation = -90.0f;
    float m_attackDistance = 4.0f;
    float m_attackVelocity = 3.1f;
    float m_returnVelocity = 1.0f;
};
