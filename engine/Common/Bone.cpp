/*
 * Computes and publishes a bone's pose and draws its editor gizmo. On each update the bone writes
 * its origin, angle, length and end into its entry of the parent's BoneTable, placing itself
 * relative to a base bone's stored end when it has one. With a nonzero RefLength it also writes
 * the skin transform from the reference pose. The computed pose is kept in the bone as well, and
 * GetTransform builds from it the frame that ComputeRenderState hands to children; the gizmo and
 * the hit band exist only in edit mode 1.
 */
#include "Bone.h"

#include "BlendMode.h"
#include "DrawCollector.h"
#include "MathUtils.h"
#include "PlatformRenderer.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

VELL_REGISTER_CLASS(Vell::Bone)

namespace Vell {

namespace {

// π / 180, applied in double before narrowing to float.
constexpr double kDegreesToRadians = 0.017453292519943295;
// Lengths below this magnitude are taken as this, so that nothing divides by zero.
constexpr float kMinimumLength = 0.0001f;
// Gizmo: the handle scale (a process-wide value that nothing changes) and the colours.
constexpr float kHandleScale = 1.0f;
constexpr float kOutlineWidth = 2.0f;
constexpr float kStopperRadius = 5.0f;
constexpr std::uint32_t kSelectedColor = 0xFF00FF00u;
constexpr std::uint32_t kBoneColor = 0xFF2020FFu;
constexpr std::uint32_t kRadiusColor = 0xFFFFFF00u;
constexpr std::uint32_t kFadeoutColor = 0xFFFF0000u;
// Each half circle of a capsule: 20 steps of 9 degrees.
constexpr int kHalfCircleSteps = 20;

float ToRadians(float degrees)
{
    return static_cast<float>(degrees * kDegreesToRadians);
}

// (x, 0) turned by the angle in degrees.
Vector2 Rotated(float x, float degrees)
{
    float sine;
    float cosine;
    SinCos(ToRadians(degrees), sine, cosine, true);
    return Vector2(x * cosine, x * sine);
}

// The outline of the area within radius of the segment (0, 0)-(length, 0): the two sides and a
// half circle around each end, as pairs of points for DrawLines.
void AppendCapsule(std::vector<Vector2>& points, float length, float radius)
{
    points.push_back(Vector2(0.0f, -radius));
    points.push_back(Vector2(length, -radius));
    points.push_back(Vector2(0.0f, radius));
    points.push_back(Vector2(length, radius));
    const float step = 180.0f / kHalfCircleSteps;
    // The end at length sweeps from -90° to +90° around its right side, and the origin sweeps from
    // 90° to 270° around its left side. Each step adds one segment, so a capsule is 4 + 2 × 20 × 2
    // = 84 points.
    for (const auto& [centre, start] : {std::pair{length, -90.0f}, std::pair{0.0f, 90.0f}}) {
        for (int i = 0; i < kHalfCircleSteps; ++i) {
            points.push_back(Vector2(centre, 0.0f) + Rotated(radius, start + step * static_cast<float>(i)));
            points.push_back(Vector2(centre, 0.0f) + Rotated(radius, start + step * static_cast<float>(i + 1)));
        }
    }
}

} // namespace

void Bone::RegisterProperties()
{
    AddAnimableProperty("Position", &Bone::GetPosition, &Bone::SetPosition);
    AddAnimableProperty("Rotation", &Bone::GetRotation, &Bone::SetRotation);
    AddAnimableProperty("Length", &Bone::GetLength, &Bone::SetLength);
    AddProperty("IKStopper", &Bone::GetIKStopper, &Bone::SetIKStopper);
    AddProperty("Index", &Bone::GetIndex, &Bone::SetIndex);
    AddProperty("BaseIndex", &Bone::GetBaseIndex, &Bone::SetBaseIndex);
    AddProperty("EffectiveRadius", &Bone::GetEffectiveRadius, &Bone::SetEffectiveRadius);
    AddProperty("FadeoutZone", &Bone::GetFadeoutZone, &Bone::SetFadeoutZone);
    AddProperty("RefPosition", &Bone::GetRefPosition, &Bone::SetRefPosition);
    AddProperty("RefRotation", &Bone::GetRefRotation, &Bone::SetRefRotation);
    AddProperty("RefLength", &Bone::GetRefLength, &Bone::SetRefLength);
    // Load-only: old files may carry these, and the setters drop the values.
    AddLoadOnlyAnimableProperty("SkinningScale", &Bone::GetSkinningScale, &Bone::SetSkinningScale);
    AddLoadOnlyAnimableProperty("SkinningFalloff", &Bone::GetSkinningFalloff, &Bone::SetSkinningFalloff);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::Vector2Property { Name 'Position' } "
                "Metadata::FloatProperty { Name 'Rotation' Step 1 Group 1 } "
                "Metadata::FloatProperty { Name 'Length' Step 1 Group 2 } "
                "Metadata::BoolProperty { Name 'IKStopper' } "
                "Metadata::IntProperty { Name 'Index' } "
                "Metadata::IntProperty { Name 'BaseIndex' } "
                "Metadata::FloatProperty { Name 'EffectiveRadius' Step 1 } "
                "Metadata::FloatProperty { Name 'FadeoutZone' Step 1 } "
                "Metadata::Vector2Property { Name 'RefPosition' } "
                "Metadata::FloatProperty { Name 'RefRotation' } "
                "Metadata::FloatProperty { Name 'RefLength' } ] }");
}

Bone::Bone() = default;

void Bone::SetIndex(int index)
{
    // Checked here, so an impossible index in a file panics while the file is read rather than
    // later, when the table grows.
    BoneTable::CheckIndex(index);
    m_index = index;
}

void Bone::SetBaseIndex(int index)
{
    BoneTable::CheckIndex(index);
    m_baseIndex = index;
}

float Bone::GetHalfWidth() const
{
    // Examples: Length 30 gives 3, raised to 5; 80 gives 8; -200 gives 20, capped at 10.
    return std::max(5.0f, std::min(std::fabs(m_length) * 0.1f, 10.0f));
}

Matrix32& Bone::GetTransform(Matrix32& out) const
{
    out.SetTransform(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), ToRadians(m_computedAngle), m_computedOrigin);
    return out;
}

void Bone::UpdateStep(int milliseconds)
{
    Actor::UpdateStep(milliseconds);
    Actor* parent = GetParent();
    // Index 0 names no table entry, and GetBone would fail its assertion. An unnumbered or
    // parentless bone therefore publishes nothing and keeps its last computed pose.
    if (m_index == 0 || !parent)
        return;
    BoneTable& table = parent->GetBoneStates();
    // Grown for both entries first: growing the table moves its entries.
    if (m_baseIndex != 0)
        table.GetBone(m_baseIndex);
    BoneState& entry = table.GetBone(m_index);
    entry.Origin = m_position;
    entry.Angle = m_rotation;
    entry.Length = m_length;
    if (m_baseIndex != 0) {
        const BoneState& base = table.GetBone(m_baseIndex);
        // The base's End - Origin has magnitude |base.Length|, so dividing its perpendicular by
        // that length gives a unit vector across the base, whose direction flips with a negative
        // length. Example: base from (0,0) to (100,0) with Position (0.5, 10) gives along (100,0),
        // across (0,1), and origin (100,0)+(50,0)+(0,10) = (150,10). The base's End is whatever
        // its last update stored; a freshly grown entry reads zeros.
        float length = base.Length;
        if (std::fabs(length) < kMinimumLength)
            length = kMinimumLength;
        const Vector2 along = base.End - base.Origin;
        const Vector2 across(-along.Y / length, along.X / length);
        const Vector2 origin = base.End + m_position.X * along + m_position.Y * across;
        const float angle = base.Angle + m_rotation;
        entry.Origin = origin;
        entry.Angle = angle;
    }
    entry.End = entry.Origin + Rotated(entry.Length, entry.Angle);
    m_computedAngle = entry.Angle;
    m_computedOrigin = entry.Origin;
    m_computedEnd = entry.End;

    if (m_refLength != 0.0f) {
        // Any nonzero magnitude below the minimum is raised to it, so the stretch below cannot
        // divide by zero.
        float refLength = m_refLength;
        if (std::fabs(refLength) < kMinimumLength)
            refLength = kMinimumLength;
        Matrix32 reference;
        reference.SetTransform(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), ToRadians(m_refRotation), m_refPosition);
        Matrix32 current;
        // Scaling x by Length / RefLength stretches along the bone: Length 150 over RefLength 100
        // gives 1.5. The product applies the inverse reference frame first, taking a point into
        // the bone's reference-local frame, and then the current frame.
        current.SetTransform(Vector2(0.0f, 0.0f), Vector2(m_length / refLength, 1.0f), ToRadians(entry.Angle),
                             entry.Origin);
        entry.SkinTransform = reference.GetInverse() * current;
    }
}

RenderState& Bone::ComputeRenderState(RenderState& out, const RenderState& parent)
{
    Matrix32 transform;
    GetTransform(transform);
    // The bone's own frame is applied first and then the parent's, so children are placed in bone
    // space.
    out.Transform = transform * parent.Transform;
    out.Tint = parent.Tint;
    out.Blend = parent.Blend;
    return out;
}

bool Bone::HitTest(const RenderState& state, const Vector2& point)
{
    if (GetEditorMode() != 1)
        return false;
    const Matrix32& m = state.Transform;
    // A zero or non-finite determinant means the transform cannot be inverted, as with a zero
    // scale; such a bone is never hit.
    const float determinant = m.XBasis.X * m.YBasis.Y - m.XBasis.Y * m.YBasis.X;
    if (determinant == 0.0f || !std::isfinite(determinant))
        return false;
    const Vector2 local = m.GetInverse().TransformPoint(point);
    // With a negative Length the band runs from Length to 0, so the test is mirrored.
    const bool along = m_length >= 0.0f ? local.X > 0.0f && local.X < m_length : local.X < 0.0f && local.X > m_length;
    return along && std::fabs(local.Y) < GetHalfWidth();
}

void Bone::Render(const RenderState& state)
{
    const Actor* parent = GetParent();
    // Drawn only in the scene tool and only while the parent carries ShowChildHandles; a
    // parentless bone draws nothing.
    if (GetEditorMode() != 1 || !parent || !parent->HasAttribute(ShowChildHandles))
        return;
    const bool selected = HasAttribute(Highlighted);
    const Color color(selected ? kSelectedColor : kBoneColor);
    const float w = GetHalfWidth();
    BeginDraw(state);
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    // Four segments, as point pairs, around the band from 0 to Length with half-width w on each
    // side.
    const Vector2 outline[] = {
        {0.0f, -w}, {m_length, -w}, {m_length, -w}, {m_length, w},
        {m_length, w}, {0.0f, w}, {0.0f, w}, {0.0f, -w},
    };
    renderer->DrawLines(outline, 8, kOutlineWidth * kHandleScale, color);
    // An IK stopper is marked by a circle in one colour at the bone's origin.
    if (m_ikStopper)
        renderer->DrawGradientCircle2d(Vector2(0.0f, 0.0f), kStopperRadius * kHandleScale, color, color, -1);
    if (selected) {
        std::vector<Vector2> points;
        // The inner capsule shows the effective radius, and the outer one shows that radius plus
        // the fadeout zone.
        AppendCapsule(points, m_length, m_effectiveRadius);
        renderer->DrawLines(points.data(), static_cast<int>(points.size()), kOutlineWidth * kHandleScale,
                            Color(kRadiusColor));
        points.clear();
        AppendCapsule(points, m_length, m_effectiveRadius + m_fadeoutZone);
        renderer->DrawLines(points.data(), static_cast<int>(points.size()), kOutlineWidth * kHandleScale,
                            Color(kFadeoutColor));
    }
    EndDraw();
}

void Bone::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (GetEditorMode() != 1)
        return;
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    // No texture; the combine mode derives from the parent state's blend mode.
    collector.Add(*this, state, nullptr, BlendModeToCombineMode(mode), mode);
}

} // namespace Vell
