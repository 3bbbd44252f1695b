// Vell::PointObject: an actor that is one point in its parent graphic's rectangle, the vertex
// and control-point base of distortion meshes and splines.
//
// Position is the point itself, or, while Anchor is not (0, 0), its offset from the place Anchor
// names as a fraction of the parent graphic's Size (so the point follows the parent's size). A
// point whose SkinningWeights name a bone is carried by the bones of its grandparent, the actor
// beside its parent graphic.
//
// Points draw handles and are hit only in the scene tool (edit mode 1); everywhere else they are
// invisible and only their effect on meshes, splines and gears shows.
#pragma once

#include "Actor.h"
#include "SkinningWeights.h"

namespace Vell {

class BoneTable;

class PointObject : public AnimableClass<PointObject, Actor> {
public:
    PointObject();
    static void RegisterProperties();

    // ---- Actor's operations ------------------------------------------------------------------
    // In the scene tool: closer than the handle's radius to the point.
    bool HitTest(const RenderState& state, const Vector2& point) override;
    // The translation to the point before the parent's transform; tint and blend pass unchanged.
    RenderState& ComputeRenderState(RenderState& out, const RenderState& parent) override;
    Matrix32& GetLocalTransform(Matrix32& out) override;
    // The handle, in the scene tool.
    void Render(const RenderState& state) override;
    // In the scene tool, reports itself without a texture.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    // The point in the parent's space: anchored in the parent graphic's rectangle, then skinned
    // with the grandparent's bones.
    Vector2 GetPosition() const;
    // The point for a parent of the given size, through the matrix, skinned with the bones when
    // they are given and the point is skinned.
    Vector2 GetTransformedPosition(const Matrix32& matrix, const Vector2& size, const BoneTable* bones) const;

    // ---- Properties --------------------------------------------------------------------------
    // The stored Position (the point, or its offset from the anchored place).
    const Vector2& GetStoredPosition() const { return m_position; }
    void SetPosition(const Vector2& position) { m_position = position; }
    const Vector2& GetAnchor() const { return m_anchor; }
    void SetAnchor(const Vector2& anchor) { m_anchor = anchor; }
    const SkinningWeights& GetSkinningWeights() const { return m_skinningWeights; }
    void SetSkinningWeights(const SkinningWeights& weights) { m_skinningWeights = weights; }

    bool IsAnchored() const;

protected:
    // The handle circles every point draws, and the selection gradient when highlighted.
    void DrawHandle(bool outerCircle) const;

private:
    Vector2 m_position{0.0f, 0.0f};
    Vector2 m_anchor{0.0f, 0.0f};
    SkinningWeights m_skinningWeights;
};

} // namespace Vell
