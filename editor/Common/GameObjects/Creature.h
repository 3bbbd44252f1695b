// Creature: the base of the game objects that swim, bite and follow the avatar.
//
// Each creature class's constructor sets its reference radius, the Radius at which its look has
// scale 1; SetRadius scales the look in proportion. The reference radius is never stored.
#pragma once

#include "GameObject.h"

class Creature : public Vell::RTTIClass<Creature, GameObject> {
public:
    Creature();

    static void RegisterProperties();

    // Stores Radius and scales the visual to Radius / reference radius on both axes. The Radius
    // property's setter is this virtual operation, so an override also runs when a level is
    // read.
    virtual void SetRadius(float radius);

    float GetRadius() const { return m_radius; }
    float GetReferenceRadius() const { return m_referenceRadius; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    bool GetInstantKill() const { return m_instantKill; }
    void SetInstantKill(bool instantKill) { m_instantKill = instantKill; }

protected:
    // For the constructors of the creature classes; the look keeps its scale until SetRadius.
    void SetReferenceRadius(float radius) { m_referenceRadius = radius; }

private:
    // The property's setter, dispatching to the virtual SetRadius.
    void SetRadiusProperty(float radius) { SetRadius(radius); }

    float m_radius = 0.0f;
    float m_referenceRadius = 0.1f;
    float m_speed = 1.0f;
    bool m_instantKill = false;
};
