// Vell::Bone: one bone of a two-dimensional skeleton.
//
// A bone writes its current pose into entry Index of its parent's bone table on every update;
// the graphics and points beside it (children of the same parent) that carry skinning weights
// are deformed by the entries they name. A bone's origin is Position in the parent's space, or,
// with a BaseIndex, a point relative to the end of that base bone: Position.x counts base-bone
// lengths along it, Position.y units across it, and Rotation adds to the base's angle.
//
// The skin transform carries a point from where it lies in the reference pose (RefPosition,
// RefRotation, RefLength) to the current pose, stretched along the bone by Length / RefLength.
// A RefLength of 0 leaves the entry's skin transform as it was: such a bone deforms nothing.
//
// Children are updated before the bone itself (last to first), so a bone that hangs from a base
// bone sees the base's pose of the same step only when the base comes after it among the
// parent's children.
//
// Bones draw a gizmo and are hit only in the scene tool (edit mode 1). Bone indices are checked
// as they are set: outside 0..BoneTable::MaxIndex they are refused with a panic.
#pragma once

#include "Actor.h"

namespace Vell {

class Bone : public AnimableClass<Bone, Actor> {
public:
    Bone();
    static void RegisterProperties();

    // ---- Actor's operations ------------------------------------------------------------------
    // The actor's step, then the pose written into the parent's bone table (nothing without an
    // Index or a parent).
    void UpdateStep(int milliseconds) override;
    // In the scene tool: the band along the bone, from its origin to Length.
    bool HitTest(const RenderState& state, const Vector2& point) override;
    // Children lie in the bone's frame; tint and blend mode pass on unchanged.
    RenderState& ComputeRenderState(RenderState& out, const RenderState& parent) override;
    // The gizmo, in the scene tool while the parent shows its children's handles.
    void Render(const RenderState& state) override;
    // In the scene tool, reports itself without a texture.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    // ---- Bone's operation --------------------------------------------------------------------
    // Rotation by the computed angle, then translation to the computed origin.
    virtual Matrix32& GetTransform(Matrix32& out) const;

    // The half-width of the gizmo and of the hit band: |Length| / 10, within 5 to 10.
    float GetHalfWidth() const;

    // ---- Properties --------------------------------------------------------------------------
    const Vector2& GetPosition() const { return m_position; }
    void SetPosition(const Vector2& position) { m_position = position; }
    float GetRotation() const { return m_rotation; }
    void SetRotation(float degrees) { m_rotation = degrees; }
    float GetLength() const { return m_length; }
    void SetLength(float length) { m_length = length; }
    bool GetIKStopper() const { return m_ikStopper; }
    void SetIKStopper(bool stopper) { m_ikStopper = stopper; }
    int GetIndex() const { return m_index; }
    // Panics outside 0..BoneTable::MaxIndex.
    void SetIndex(int index);
    int GetBaseIndex() const { return m_baseIndex; }
    // Panics outside 0..BoneTable::MaxIndex.
    void SetBaseIndex(int index);
    float GetEffectiveRadius() const { return m_effectiveRadius; }
    void SetEffectiveRadius(float radius) { m_effectiveRadius = radius; }
    float GetFadeoutZone() const { return m_fadeoutZone; }
    void SetFadeoutZone(float zone) { m_fadeoutZone = zone; }
    float GetRefRotation() const { return m_refRotation; }
    void SetRefRotation(float degrees) { m_refRotation = degrees; }
    float GetRefLength() const { return m_refLength; }
    void SetRefLength(float length) { m_refLength = length; }
    const Vector2& GetRefPosition() const { return m_refPosition; }
    void SetRefPosition(const Vector2& position) { m_refPosition = position; }
    // Accepted from old files only: they keep no value.
    float GetSkinningScale() const { return 0.0f; }
    void SetSkinningScale(float) {}
    float GetSkinningFalloff() const { return 0.0f; }
    void SetSkinningFalloff(float) {}

    // ---- The pose of the last update ---------------------------------------------------------
    const Vector2& GetComputedOrigin() const { return m_computedOrigin; }
    const Vector2& GetComputedEnd() const { return m_computedEnd; }
    float GetComputedAngle() const { return m_computedAngle; }

private:
    int m_index = 0;
    int m_baseIndex = 0;
    bool m_ikStopper = true;
    float m_rotation = 0.0f;
    float m_length = 100.0f;
    float m_effectiveRadius = 100.0f;
    float m_fadeoutZone = 50.0f;
    float m_refRotation = 0.0f;
    float m_refLength = 0.0f;
    Vector2 m_refPosition{0.0f, 0.0f};
    Vector2 m_position{0.0f, 0.0f};
    Vector2 m_computedOrigin{0.0f, 0.0f};
    Vector2 m_computedEnd{0.0f, 0.0f};
    float m_computedAngle = 0.0f;
};

} // namespace Vell
