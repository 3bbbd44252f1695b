/*
 * Implements the point actor. Its properties are registered for animation and the editor.
 * GetPosition resolves the stored offset through the anchor and the grandparent's bones, and the
 * local transform is a translation to that result. Drawing, hit-testing and collection happen only
 * in edit mode 1, where the point shows as handle circles of fixed radius.
 */
#include "PointObject.h"

#include "BlendMode.h"
#include "DrawCollector.h"
#include "Graphic.h"
#include "PlatformRenderer.h"
#include "ZoraCommon.h"

#include <cmath>

VELL_REGISTER_CLASS(Vell::PointObject)

namespace Vell {

namespace {

// Anchors closer to (0, 0) than this on both axes mean "not anchored".
constexpr float kAnchorEpsilon = 0.001f;
// The handles' scale: a process-wide value that nothing changes.
constexpr float kHandleScale = 1.0f;
// The radii are in the point's local units, before kHandleScale; the outer radius is also the hit
// radius.
constexpr float kOuterRadius = 5.0f;
constexpr float kInnerRadius = 3.0f;
constexpr std::uint32_t kOuterColor = 0xFFFFFFFFu;
constexpr std::uint32_t kInnerColor = 0xFFFF0000u;
constexpr std::uint32_t kSelectionInside = 0xFF00FF00u;
constexpr std::uint32_t kSelectionOutside = 0x2000FF00u;

} // namespace

void PointObject::RegisterProperties()
{
    // Position is animated through its stored value rather than GetPosition, so keys hold the
    // offset and not the anchored or skinned point.
    AddAnimableProperty("Position", &PointObject::GetStoredPosition, &PointObject::SetPosition);
    AddAnimableProperty("Anchor", &PointObject::GetAnchor, &PointObject::SetAnchor);
    AddProperty("SkinningWeights", &PointObject::GetSkinningWeights, &PointObject::SetSkinningWeights);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::Vector2Property { Name 'Position' Group 5 } "
                "Metadata::Vector2Property { Name 'Anchor' Step [ 0.5 0.5 ] Group 6 } "
                "Metadata::SkinningWeightsProperty { Name 'SkinningWeights' } ] }");
}

PointObject::PointObject() = default;

bool PointObject::IsAnchored() const
{
    // Either component is enough: an anchor of (0.0005, 0.3) is anchored, but (0.0005, -0.0002) is
    // not.
    return std::fabs(m_anchor.X) >= kAnchorEpsilon || std::fabs(m_anchor.Y) >= kAnchorEpsilon;
}

// An anchored point without a Graphic parent yields the origin. Example: an anchor of (0.5, 1) and
// a position of (2, -3) in a parent of size (100, 40) give (52, 37). To skin, the point is mapped
// by the parent's local transform, skinned there, then mapped back with the inverse.
Vector2 PointObject::GetPosition() const
{
    const Graphic* parent = DynamicCast<Graphic>(GetParent());
    Vector2 p = m_position;
    if (IsAnchored()) {
        if (!parent)
            return Vector2(0.0f, 0.0f);
        p = Vector2(m_anchor.X * parent->GetSize().X + m_position.X, m_anchor.Y * parent->GetSize().Y + m_position.Y);
    }
    if (!m_skinningWeights.IsSkinned() || !parent || !parent->GetParent())
        return p;
    Matrix32 local;
    // The graphic caches its transform as it computes it; the point is not changed.
    const_cast<Graphic*>(parent)->GetLocalTransform(local);
    const Vector2 skinned = parent->GetParent()->GetBoneStates().Skin(local.TransformPoint(p), m_skinningWeights);
    return local.GetInverse().TransformPoint(skinned);
}

// The caller supplies the parent's size and bones instead of reading them from the parent, and
// skinning is applied to the matrix's result.
Vector2 PointObject::GetTransformedPosition(const Matrix32& matrix, const Vector2& size, const BoneTable* bones) const
{
    Vector2 p = m_position;
    if (IsAnchored())
        p = Vector2(size.X * m_anchor.X + m_position.X, size.Y * m_anchor.Y + m_position.Y);
    p = matrix.TransformPoint(p);
    if (bones && m_skinningWeights.IsSkinned())
        p = bones->Skin(p, m_skinningWeights);
    return p;
}

Matrix32& PointObject::GetLocalTransform(Matrix32& out)
{
    // The translation uses the resolved position, so anchoring and skinning move the point's
    // transform as well.
    out = Matrix32::MakeTranslation(GetPosition());
    return out;
}

RenderState& PointObject::ComputeRenderState(RenderState& out, const RenderState& parent)
{
    Matrix32 local;
    GetLocalTransform(local);
    out.Transform = local * parent.Transform;
    out.Tint = parent.Tint;
    out.Blend = parent.Blend;
    return out;
}

bool PointObject::HitTest(const RenderState& state, const Vector2& point)
{
    // The distance is tested squared in local space and must be strictly less than 25, so a point
    // exactly 5 units away misses; a failed MapToLocal also misses.
    if (GetEditorMode() != 1)
        return false;
    Vector2 local;
    return MapToLocal(state.Transform, point, local) && local.GetLengthSquared() < kOuterRadius * kOuterRadius;
}

void PointObject::DrawHandle(bool outerCircle) const
{
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const Vector2 centre(0.0f, 0.0f);
    // With false, only the inner circle and any highlight gradient are drawn.
    if (outerCircle)
        renderer->DrawCircle2d(centre, kOuterRadius * kHandleScale, Color(kOuterColor), -1);
    renderer->DrawCircle2d(centre, kInnerRadius * kHandleScale, Color(kInnerColor), -1);
    if (HasAttribute(Highlighted))
        renderer->DrawGradientCircle2d(centre, kOuterRadius * kHandleScale, Color(kSelectionInside),
                                       Color(kSelectionOutside), -1);
}

void PointObject::Render(const RenderState& state)
{
    if (GetEditorMode() != 1)
        return;
    BeginDraw(state);
    DrawHandle(true);
    EndDraw();
}

void PointObject::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (GetEditorMode() != 1)
        return;
    // The state's blend field is read as a BlendMode and also converted to the combine mode the
    // collector takes.
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, nullptr, BlendModeToCombineMode(mode), mode);
}

} // namespace Vell
