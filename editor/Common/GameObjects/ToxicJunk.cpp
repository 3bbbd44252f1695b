#include "ToxicJunk.h"

#include "LookScenes.h"

#include <iterator>

VELL_REGISTER_CLASS(ToxicJunk)

namespace {

// The actors of the visuals, by value.
constexpr const char* kLooks[] = {"Barrel1", "Barrel2", "Wheel1", "Wheel2"};

} // namespace

// A new junk shows its barrel as the scene has it: Rotation and Scale reach the look only when
// they are set.
ToxicJunk::ToxicJunk() { TakeLook(*this, kItemsScene, kLooks[0]); }

void ToxicJunk::RegisterProperties()
{
    AddProperty("Rotation", &ToxicJunk::GetRotation, &ToxicJunk::SetRotation);
    AddProperty("Scale", &ToxicJunk::GetScale, &ToxicJunk::SetScale);
    AddProperty("Visual", &ToxicJunk::GetVisual, &ToxicJunk::SetVisual);
}

void ToxicJunk::SetRotation(float degrees)
{
    m_rotation = degrees;
    TurnLook(*this, m_rotation);
}

void ToxicJunk::SetScale(float scale)
{
    m_scale = scale;
    ScaleLook(*this, m_scale);
}

void ToxicJunk::SetVisual(ToxicJunkVisual visual)
{
    m_visual = visual;
    const int value = static_cast<int>(visual);
    if (value >= 0 && value < static_cast<int>(std::size(kLooks)))
        TakeLook(*this, kItemsScene, kLooks[value]);
    SetRotation(m_rotation);
    SetScale(m_scale);
}
