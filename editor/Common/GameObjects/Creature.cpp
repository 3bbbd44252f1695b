/*
 * Registers the creature's editable properties and scales its look to Radius over the reference
 * radius each time Radius is set.
 */
#include "Creature.h"

#include "Graphic.h"

VELL_REGISTER_CLASS(Creature)

Creature::Creature() = default;

void Creature::RegisterProperties()
{
    AddProperty("Radius", &Creature::GetRadius, &Creature::SetRadiusProperty);
    AddProperty("Speed", &Creature::GetSpeed, &Creature::SetSpeed);
    AddProperty("InstantKill", &Creature::GetInstantKill, &Creature::SetInstantKill);
}

void Creature::SetRadius(float radius)
{
    m_radius = radius;
    if (Vell::Graphic* visual = GetVisual()) {
        // For example, the Beholder's reference 0.29 and Radius 0.35 give a scale of about 1.21.
        const float scale = radius / m_referenceRadius;
        visual->SetScale(scale, scale);
    }
}
