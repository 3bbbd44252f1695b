/*
 * Registers AreaTrigger, takes its items-scene look and exposes Enabled, Size and SecretAreaScore.
 * SetEnabled tints the look, and SetSize sizes it in world units. Both store their value even when
 * there is no look.
 */
#include "AreaTrigger.h"

#include "Graphic.h"
#include "LookScenes.h"

VELL_REGISTER_CLASS(AreaTrigger)

namespace {

// World units per level unit. For example, the default Size of 3 x 3 sizes the look to 768 x 768.
constexpr float kWorldScale = 256.0f;

} // namespace

AreaTrigger::AreaTrigger()
{
    // The tint stays the scene's own until Enabled is set.
    TakeLook(*this, kItemsScene, "AreaTrigger");
    // Sizes the fresh look from the default Size.
    SetSize(m_size);
}

void AreaTrigger::RegisterProperties()
{
    AddProperty("Enabled", &AreaTrigger::GetEnabled, &AreaTrigger::SetEnabled);
    AddProperty("Size", &AreaTrigger::GetSize, &AreaTrigger::SetSize);
    AddProperty("SecretAreaScore", &AreaTrigger::GetSecretAreaScore, &AreaTrigger::SetSecretAreaScore);
}

void AreaTrigger::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // A look the scene files could not supply is skipped; the value is still stored.
    if (Vell::Graphic* look = GetVisual())
        look->SetColor(Vell::Color(enabled ? 0xFFFFFFFFu : kDisabledTint));
}

void AreaTrigger::SetSize(const Vell::Vector2& size)
{
    m_size = size;
    if (Vell::Graphic* look = GetVisual())
        look->SetSize(m_size * kWorldScale);
}
