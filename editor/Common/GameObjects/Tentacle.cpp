#include "Tentacle.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Tentacle)

// A new tentacle shows its look as the scene has it: Scale and Rotation reach the look only when
// they are set.
Tentacle::Tentacle() { TakeLook(*this, kCharactersScene, "TentaclePlant"); }

void Tentacle::RegisterProperties()
{
    AddProperty("Scale", &Tentacle::GetScale, &Tentacle::SetScale);
    AddProperty("Rotation", &Tentacle::GetRotation, &Tentacle::SetRotation);
    AddProperty("Amplitude", &Tentacle::GetAmplitude, &Tentacle::SetAmplitude);
}

void Tentacle::SetScale(float scale)
{
    m_scale = scale;
    ScaleLook(*this, m_scale);
}

void Tentacle::SetRotation(float degrees)
{
    m_rotation = degrees;
    TurnLook(*this, m_rotation);
}
