// Vell::MaskedEffect: draws the two graphics that follow it among its parent's children as one
// picture seen through the other.
//
// Instead of each drawing itself, only the area where their rectangles overlap is drawn, with
// the first partner's texture as the picture and the second's as the mask (colour and alpha =
// picture texel x tint x mask texel). The partners must expose a texture (images, movies,
// scenes drawing into a render target); the effect marks both as drawn elsewhere on every
// update, and they clear the mark in their own update, so disabling the effect or moving it
// gives the partners their own drawing back from the next update on.
#pragma once

#include "Actor.h"
#include "PropertyEnums.h"

namespace Vell {

class Graphic;

// One step of Sutherland-Hodgman clipping, in place: keeps the part of the polygon on the
// non-negative side of the line from p0 to p1, adding the crossing points. The result has at
// most count + 1 vertices (the array must hold them); fewer than 3 leave count 0.
void ClipPolygonByLine(Vector2* polygon, int& count, const Vector2& p0, const Vector2& p1);

class MaskedEffect : public AnimableClass<MaskedEffect, Actor> {
public:
    MaskedEffect();
    ~MaskedEffect() override;
    static void RegisterProperties();

    // The actor's step, then the partners marked as drawn here.
    void UpdateStep(int milliseconds) override;
    void Render(const RenderState& state) override;
    // When enabled, reports itself without a texture.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    // The two graphics after the effect among its parent's children; false when there are not
    // two more children or one of them is no graphic.
    bool GetPartners(Graphic*& a, Graphic*& b) const;
    // The overlap of the two rectangles, textured with both textures, in the parent's space.
    void DrawPair(const RenderState& state, Graphic& a, Graphic& b);

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    BlendMode GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(BlendMode mode) { m_blendMode = mode; }

private:
    bool m_enabled = true;
    BlendMode m_blendMode = BlendMode::Default;
};

} // namespace Vell
