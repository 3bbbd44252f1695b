/*
 * Registers Straight, TangentAngle and TangentWeight as animable properties with their editor
 * metadata. In editor mode 1 it draws the point's handle with two opposite tangent arms. The arms
 * are scaled by kArmLength per unit of weight, not by any chord, so they show direction and
 * relative weight rather than the curve's real tangent length.
 */
#include "SplinePoint.h"

#include "PlatformRenderer.h"
#include "ZoraCommon.h"

#include <cmath>

VELL_REGISTER_CLASS(Vell::SplinePoint)

namespace Vell {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// The arms' length per unit of TangentWeight.
constexpr float kArmLength = 10.0f;
constexpr std::uint32_t kArmColor = 0xFF00FF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

void SplinePoint::RegisterProperties()
{
    AddAnimableProperty("Straight", &SplinePoint::GetStraight, &SplinePoint::SetStraight);
    AddAnimableProperty("TangentAngle", &SplinePoint::GetTangentAngle, &SplinePoint::SetTangentAngle);
    AddAnimableProperty("TangentWeight", &SplinePoint::GetTangentWeight, &SplinePoint::SetTangentWeight);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::FloatProperty { Name 'TangentAngle' Step 10 } "
                "Metadata::FloatProperty { Name 'TangentWeight' Step 0.5 } "
                "Metadata::BoolProperty { Name 'Straight' } ] }");
}

SplinePoint::SplinePoint() = default;

void SplinePoint::Render(const RenderState& state)
{
    if (GetEditorMode() != 1)
        return;
    BeginDraw(state);
    DrawHandle(true);
    const float angle = m_tangentAngle * kDegreesToRadians;
    // Angle 0 and weight 1 give arms ending at (10, 0) and (-10, 0); a negative weight swaps them.
    const Vector2 arm = Vector2(std::cos(angle), std::sin(angle)) * (m_tangentWeight * kArmLength);
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const Vector2 centre(0.0f, 0.0f);
    // Each end gets a line from the centre and two rings, radius 1 in the arm colour and radius 2
    // in white.
    for (const Vector2& end : {arm, -arm}) {
        renderer->DrawVector2d(centre, end, Color(kWhite), Color(kArmColor), 1.0f);
        renderer->DrawCircle2d(end, 1.0f, Color(kArmColor), -1);
        renderer->DrawCircle2d(end, 2.0f, Color(kWhite), -1);
    }
    EndDraw();
}

} // namespace Vell
