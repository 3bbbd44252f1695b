// Jellyfish: a jellyfish that rises and sinks by Distance (level units) at its two speeds,
// scaled by Scale relative to the size its scene gives it, on each axis.
//
// The base scale is the look's scale as the scene has it; it is never stored.
#pragma once

#include "GameObject.h"
#include "Vector2.h"

class Jellyfish : public Vell::RTTIClass<Jellyfish, GameObject> {
public:
    Jellyfish();

    static void RegisterProperties();

    float GetScale() const { return m_scale; }
    // Stores and scales the look to base scale x Scale, axis by axis.
    void SetScale(float scale);
    float GetUpSpeed() const { return m_upSpeed; }
    void SetUpSpeed(float speed) { m_upSpeed = speed; }
    float GetDownSpeed() const { return m_downSpeed; }
    void SetDownSpeed(float speed) { m_downSpeed = speed; }
    float GetDistance() const { return m_distance; }
    void SetDistance(float distance) { m_distance = distance; }
    float GetAnimationSpeed() const { return m_animationSpeed; }
    void SetAnimationSpeed(float speed) { m_animationSpeed = speed; }
    float GetInitialDelay() const { return m_initialDelay; }
    void SetInitialDelay(float seconds) { m_initialDelay = seconds; }

    const Vell::Vector2& GetBaseScale() const { return m_baseScale; }

private:
    float m_scale = 1.0f;
    float m_upSpeed = 1.0f;
    float m_downSpeed = 1.0f;
    float m_distance = 3.0f;
    float m_initialDelay = 0.0f;
    float m_animationSpeed = 1.0f;
    Vell::Vector2 m_baseScale{1.0f, 1.0f};
};
