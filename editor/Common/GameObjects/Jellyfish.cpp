/*
 * Builds a jellyfish whose look is scaled axis by axis from the scene's own scale by the Scale
 * property. The movement and timing properties are only stored. Unlike ElectricEel, the look keeps
 * the scene's ratio between its axes.
 */
#include "Jellyfish.h"

#include "Graphic.h"
#include "LookScenes.h"

VELL_REGISTER_CLASS(Jellyfish)

Jellyfish::Jellyfish()
{
    if (const Vell::Graphic* look = TakeLook(*this, kCharactersScene, "Jellyfish"))
        m_baseScale = look->GetScale();
    // Applies the default Scale of 1, which leaves the look at its scene scale.
    SetScale(m_scale);
}

void Jellyfish::RegisterProperties()
{
    AddProperty("Scale", &Jellyfish::GetScale, &Jellyfish::SetScale);
    AddProperty("UpSpeed", &Jellyfish::GetUpSpeed, &Jellyfish::SetUpSpeed);
    AddProperty("DownSpeed", &Jellyfish::GetDownSpeed, &Jellyfish::SetDownSpeed);
    AddProperty("Distance", &Jellyfish::GetDistance, &Jellyfish::SetDistance);
    AddProperty("AnimationSpeed", &Jellyfish::GetAnimationSpeed, &Jellyfish::SetAnimationSpeed);
    AddProperty("InitialDelay", &Jellyfish::GetInitialDelay, &Jellyfish::SetInitialDelay);
}

void Jellyfish::SetScale(float scale)
{
    m_scale = scale;
    // With no visual, the value is only stored. A base of (0.5, 0.4) with Scale 2 gives (1.0,
    // 0.8).
    if (Vell::Graphic* look = GetVisual())
        look->SetScale(m_baseScale.X * m_scale, m_baseScale.Y * m_scale);
}
