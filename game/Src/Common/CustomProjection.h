// CustomProjection: an actor that draws its children through a projection of its own, set to its
// Bounds, whatever its parent's transform, tint or blend mode: each plane of a level (Layer)
// scrolls and scales by choosing what Bounds shows. Nothing under it is ever hit by the
// engine's hit test, and it offers no cursor.
#pragma once

#include "Aabb2.h"
#include "Actor.h"

class CustomProjection : public Vell::Actor {
public:
    // A container with empty Bounds.
    CustomProjection();

    bool HitTest(const Vell::RenderState& state, const Vell::Vector2& point) override;
    int GetCursorAt(const Vell::RenderState& state, int device, const Vell::Vector2& point) override;
    // A fresh state (identity, white, Default blend), whatever the parent's.
    Vell::RenderState& ComputeRenderState(Vell::RenderState& out, const Vell::RenderState& parent) override;
    Vell::Matrix32& GetLocalTransform(Vell::Matrix32& out) override;
    // The children with the projection set to Bounds, from a fresh state. Empty (or not finite)
    // Bounds draw nothing and log "Empty bounds in CustomProjection!". Needs the renderer.
    void Render(const Vell::RenderState& state) override;

    // The rectangle, in the children's coordinates, that the projection shows.
    const Vell::Aabb2& GetBounds() const { return m_bounds; }
    void SetBounds(const Vell::Aabb2& bounds) { m_bounds = bounds; }

private:
    Vell::Aabb2 m_bounds = Vell::Aabb2::MakeEmpty();
};
