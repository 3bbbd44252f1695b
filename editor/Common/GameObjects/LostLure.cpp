#include "LostLure.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(LostLure)

// A new lure shows its look as the scene has it, until Scale is set.
LostLure::LostLure() { TakeLook(*this, kCharactersScene, "LostLurePuffer"); }

void LostLure::RegisterProperties() { AddProperty("Scale", &LostLure::GetScale, &LostLure::SetScale); }

void LostLure::SetScale(float scale)
{
    m_scale = scale;
    ScaleLook(*this, m_scale);
}
