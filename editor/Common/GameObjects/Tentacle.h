// Tentacle: a tentacle plant, turned by Rotation (degrees) and scaled by Scale; Amplitude is how
// far it sways.
#pragma once

#include "GameObject.h"

class Tentacle : public Vell::RTTIClass<Tentacle, GameObject> {
public:
    Tentacle();

    static void RegisterProperties();

    float GetScale() const { return m_scale; }
    // Stores and scales the look to (Scale, Scale).
    void SetScale(float scale);
    float GetRotation() const { return m_rotation; }
    // Stores and turns the look.
    void SetRotation(float degrees);
    float GetAmplitude() const { return m_amplitude; }
    void SetAmplitude(float amplitude) { m_amplitude = amplitude; }

private:
    float m_scale = 1.0f;
    float m_rotation = 0.0f;
    float m_amplitude = 1.0f;
};
