// ElectricEel: an eel, turned by Rotation (degrees) and scaled by Scale relative to the size its
// scene gives it; Speed is how fast it swims.
//
// The base scale is the x scale of the look as the scene has it, so a look drawn with unequal
// axes is shown uniform. It is never stored.
#pragma once

#include "GameObject.h"

class ElectricEel : public Vell::RTTIClass<ElectricEel, GameObject> {
public:
    ElectricEel();

    static void RegisterProperties();

    float GetRotation() const { return m_rotation; }
    // Stores and turns the look.
    void SetRotation(float degrees);
    float GetScale() const { return m_scale; }
    // Stores and scales the look to base scale x Scale on both axes.
    void SetScale(float scale);
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    float GetBaseScale() const { return m_baseScale; }

private:
    float m_rotation = 0.0f;
    float m_scale = 1.0f;
    float m_speed = 1.0f;
    float m_baseScale = 1.0f;
};
