/*
 * Builds the eel's look and keeps it turned and scaled to match its Rotation and Scale properties.
 * Speed is only stored. The scale the scene gives the look is read once here and used as the base
 * for every later SetScale.
 */
#include "ElectricEel.h"

#include "Graphic.h"
#include "LookScenes.h"

VELL_REGISTER_CLASS(ElectricEel)

ElectricEel::ElectricEel()
{
    // Without a look, the base scale stays 1.0.
    if (const Vell::Graphic* look = TakeLook(*this, kCharactersScene, "Eel"))
        m_baseScale = look->GetScale().X;
    // Scale starts at 1, so the base alone is applied. Only the x scale is passed: a scene scale
    // of (0.8, 0.6) is shown as (0.8, 0.8).
    ScaleLook(*this, m_baseScale);
}

void ElectricEel::RegisterProperties()
{
    AddProperty("Rotation", &ElectricEel::GetRotation, &ElectricEel::SetRotation);
    AddProperty("Scale", &ElectricEel::GetScale, &ElectricEel::SetScale);
    AddProperty("Speed", &ElectricEel::GetSpeed, &ElectricEel::SetSpeed);
}

void ElectricEel::SetRotation(float degrees)
{
    m_rotation = degrees;
    TurnLook(*this, m_rotation);
}

void ElectricEel::SetScale(float scale)
{
    m_scale = scale;
    // With a base of 0.8 and a Scale of 2, the look is shown at 1.6 on both axes.
    ScaleLook(*this, m_baseScale * m_scale);
}
