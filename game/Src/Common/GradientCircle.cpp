/*
 * Registers GradientCircle as a graphic with three edited properties: Radius, InnerColor and
 * OuterColor. The size is kept at a square twice the radius, with the pivot at its centre, so the
 * circle always fills its box. HitTest moves the mapped point to the box centre, then tests it
 * against the circle or the square depending on the hit-test method. Render asks the platform
 * renderer for a gradient disc with a fixed segment count, tinting both colours by the graphic's
 * Color.
 */
#include "GradientCircle.h"

#include "GameUtils.h"
#include "PlatformRenderer.h"
#include "ZoraCommon.h"

VELL_REGISTER_CLASS(GradientCircle)

namespace {

constexpr int kSegments = 20;

} // namespace

void GradientCircle::RegisterProperties()
{
    AddProperty("Radius", &GradientCircle::GetRadius, &GradientCircle::SetRadius);
    AddProperty("InnerColor", &GradientCircle::GetInnerColor, &GradientCircle::SetInnerColor);
    AddProperty("OuterColor", &GradientCircle::GetOuterColor, &GradientCircle::SetOuterColor);
}

GradientCircle::GradientCircle()
{
    // The box starts out matching the default radius, and SetRadius keeps it matched from then on.
    SetSize(2.0f * m_radius, 2.0f * m_radius);
    SetPivot(0.5f, 0.5f);
    SetBlendMode(Vell::BlendMode::Add);
}

void GradientCircle::SetRadius(float radius)
{
    m_radius = radius;
    SetSize(2.0f * radius, 2.0f * radius);
}

float GradientCircle::GetLevelRadius() const
{
    return m_radius * WorldToLevel.X;
}

void GradientCircle::SetLevelRadius(float radius)
{
    SetRadius(radius / WorldToLevel.X);
}

bool GradientCircle::HitTest(const Vell::RenderState& state, const Vell::Vector2& point)
{
    if (!IsActive())
        return false;
    Vell::Vector2 local;
    if (!Vell::MapToLocal(state.Transform, point, local))
        return false;
    // Local coordinates start at the box corner, so half the size is subtracted to measure from
    // the circle centre. For example, with radius 10 the size is 20, and local (13, 10) becomes
    // (3, 0), which is inside.
    const float x = local.X - GetSize().X * 0.5f;
    const float y = local.Y - GetSize().Y * 0.5f;
    if (GetHitTestMethod() == Vell::HitTestMethod::Contents)
        return m_radius * m_radius > x * x + y * y;
    return -m_radius <= x && x <= m_radius && -m_radius <= y && y <= m_radius;
}

void GradientCircle::Render(const Vell::RenderState& state)
{
    const Vell::Vector2 centre(GetSize().X * 0.5f, GetSize().Y * 0.5f);
    Vell::BeginDraw(state);
    SubsystemBase<PlatformRenderer>::Get()->DrawGradientCircle2d(
        centre, m_radius, m_innerColor.Modulate(GetColor()), m_outerColor.Modulate(GetColor()), kSegments);
    Vell::EndDraw();
}
