/*
 * Lets CustomProjection's subtree ignore its parent. Hit tests and cursor queries report nothing,
 * and the render state and local transform are reset. Render puts in an orthographic projection of
 * m_bounds while the children draw.
 */
#include "CustomProjection.h"

#include "Diagnostics.h"
#include "PlatformRenderer.h"
#include "ZoraCommon.h"

#include <cmath>

CustomProjection::CustomProjection()
{
    SetContainer(true);
}

bool CustomProjection::HitTest(const Vell::RenderState&, const Vell::Vector2&)
{
    return false;
}

int CustomProjection::GetCursorAt(const Vell::RenderState&, int, const Vell::Vector2&)
{
    return 0;
}

Vell::RenderState& CustomProjection::ComputeRenderState(Vell::RenderState& out, const Vell::RenderState&)
{
    out = Vell::RenderState();
    return out;
}

Vell::Matrix32& CustomProjection::GetLocalTransform(Vell::Matrix32& out)
{
    out = Vell::Matrix32::Identity();
    return out;
}

void CustomProjection::Render(const Vell::RenderState&)
{
    const bool finite = std::isfinite(m_bounds.Left) && std::isfinite(m_bounds.Top) && std::isfinite(m_bounds.Right) &&
                        std::isfinite(m_bounds.Bottom);
    // Edges that are NaN or infinite would give a degenerate projection, so they are refused just
    // like empty bounds.
    if (m_bounds.IsEmpty() || !finite) {
        Vell::LogMessage("Empty bounds in CustomProjection!\n");
        return;
    }
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    // Pushed before the projection is replaced and popped after the children, so later drawing
    // gets the renderer's earlier state back.
    renderer->PushTransform(true);
    renderer->SetOrthoProjection(m_bounds.Left, m_bounds.Top, m_bounds.Right, m_bounds.Bottom);
    // The children get a fresh state, as ComputeRenderState gives, so the parent's transform never
    // reaches them.
    Vell::Actor::Render(Vell::RenderState());
    renderer->PopTransform(true);
}
