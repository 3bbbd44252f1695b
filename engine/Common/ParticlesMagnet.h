// Vell::ParticlesMagnet: a rectangle that pulls the particles of the emitters beside it (its
// siblings) toward its edges.
//
// A particle outside the rectangle is pulled toward the nearest point of it, one inside toward
// the nearest edge, at Strength x the particle's magnet amount per second, divided by the
// distance to the power Attenuation when Attenuation is above 0.0001; a pull never carries a
// particle past its target. A magnet draws nothing itself.
#pragma once

#include "Graphic.h"

namespace Vell {

class ParticlesMagnet : public AnimableClass<ParticlesMagnet, Graphic> {
public:
    ParticlesMagnet();
    ~ParticlesMagnet() override;
    static void RegisterProperties();

    float GetAttenuation() const { return m_attenuation; }
    void SetAttenuation(float attenuation) { m_attenuation = attenuation; }
    float GetStrength() const { return m_strength; }
    void SetStrength(float strength) { m_strength = strength; }

private:
    float m_attenuation = 0.0f;
    float m_strength = 1000.0f;
};

} // namespace Vell
