/*
 * Implements the base of drawable actors: a rectangle of Size placed by Position, Rotation, Scale
 * and Pivot, and tinted by Color. Placement setters mark the cached local transform dirty,
 * GetLocalTransform rebuilds it (through the parent's bones when skinned), and ComputeRenderState
 * combines it with the parent's state. Each UpdateStep clears the flag that hides a newly parented
 * graphic and re-applies anchors against a parent graphic's size. Hit tests and cursor lookup map
 * points back through that same render state.
 */
#include "Graphic.h"

#include "BundleSystem.h"
#include "CursorManager.h"
#include "Diagnostics.h"
#include "MathUtils.h"
#include "PathUtils.h"
#include "SceneFile.h"

#include <cmath>
#include <memory>

VELL_REGISTER_CLASS(Vell::Graphic)

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/Graphic";
constexpr int kAssignLine = 312;
constexpr double kDegreesToRadians = 0.017453292519943295;
// Below this extent on either axis a rectangle covers no area for the hit tests.
constexpr float kMinimumHitExtent = 0.001f;
} // namespace

// Fails, leaving local untouched, when the basis has a zero determinant (as with a Scale of 0 on
// either axis) or a NaN or infinite one.
bool MapToLocal(const Matrix32& transform, const Vector2& point, Vector2& local)
{
    const float determinant = transform.XBasis.X * transform.YBasis.Y - transform.XBasis.Y * transform.YBasis.X;
    if (determinant == 0.0f || !std::isfinite(determinant))
        return false;
    local = transform.GetInverse().TransformPoint(point);
    return true;
}

// Half-open test against [0, extent) on each axis, so a point on the far edge misses. A negative
// extent is a mirrored graphic: point and extent are negated in place, so extent (-10, 5) with
// local (-3, 2) becomes (10, 5) and (3, 2), a hit.
bool HitsLocalRect(Vector2& local, Vector2& extent)
{
    // Extents under 0.001 in magnitude cover no area.
    if (std::fabs(extent.X) < kMinimumHitExtent || std::fabs(extent.Y) < kMinimumHitExtent)
        return false;
    if (extent.X < 0.0f) {
        local.X = -local.X;
        extent.X = -extent.X;
    }
    if (extent.Y < 0.0f) {
        local.Y = -local.Y;
        extent.Y = -extent.Y;
    }
    return local.X >= 0.0f && local.X < extent.X && local.Y >= 0.0f && local.Y < extent.Y;
}

void Graphic::RegisterProperties()
{
    AddAnimableProperty("Visible", &Graphic::GetVisible, &Graphic::SetVisible);
    AddAnimableProperty("Rotation", &Graphic::GetRotation, &Graphic::SetRotation);
    // The casts pick the const Vector2& overload of each setter. Anchors and the properties after
    // it are not animable, and Layer is flagged LoadOnly.
    AddAnimableProperty("Position", &Graphic::GetPosition,
                        static_cast<void (Graphic::*)(const Vector2&)>(&Graphic::SetPosition));
    AddAnimableProperty("Scale", &Graphic::GetScale, static_cast<void (Graphic::*)(const Vector2&)>(&Graphic::SetScale));
    AddAnimableProperty("Pivot", &Graphic::GetPivot, static_cast<void (Graphic::*)(const Vector2&)>(&Graphic::SetPivot));
    AddAnimableProperty("Size", &Graphic::GetSize, static_cast<void (Graphic::*)(const Vector2&)>(&Graphic::SetSize));
    AddAnimableProperty("Color", &Graphic::GetColor, &Graphic::SetColor);
    AddAnimableProperty("BlendMode", &Graphic::GetBlendMode, &Graphic::SetBlendMode);
    AddProperty("Anchors", &Graphic::GetAnchors, &Graphic::SetAnchors);
    AddProperty("HitTestMethod", &Graphic::GetHitTestMethod, &Graphic::SetHitTestMethod);
    AddProperty("Layer", &Graphic::GetLayer, &Graphic::SetLayer, PropertyInfo::LoadOnly);
    AddProperty("SkinningWeights", &Graphic::GetSkinningWeights, &Graphic::SetSkinningWeights);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::BoolProperty { Name 'Visible' Group 2 } "
                "Metadata::FloatProperty { Name 'Rotation' Step 1 Group 3 } "
                "Metadata::Vector2Property { Name 'Position' Group 4 } "
                "Metadata::Vector2Property { Name 'Scale' Step [ 0.01 0.01 ] Group 5 } "
                "Metadata::Vector2Property { Name 'Pivot' Step [ 0.01 0.01 ] Group 6 } "
                "Metadata::Vector2Property { Name 'Size' Group 7 } "
                "Metadata::BitMaskProperty { Name 'Anchors' BitNames 'Left,Right,Top,Bottom,CenterH,CenterV' } "
                "Metadata::ColorProperty { Name 'Color' Group 9 } "
                "Metadata::EnumProperty { Name 'BlendMode' "
                "Values 'Default,Alpha,Add,Burn,Overlay,Modulate,Modulate2X,Silhouette,Opaque' Group 10 } "
                "Metadata::EnumProperty { Name 'HitTestMethod' Values 'Bounding Rect,Contents,Skip' } "
                "Metadata::SkinningWeightsProperty { Name 'SkinningWeights' } ] }");
}

Graphic::Graphic()
{
    m_cachedTransform = Matrix32::Identity();
    MarkTransformDirty();
}

Graphic::~Graphic()
{
    // Before the application's initialisation, in tests and late at shut-down there is no
    // cursor manager: nothing is registered then, or the registrations went with the manager.
    if (CursorManager* manager = CursorManager::Current())
        for (int& id : m_cursorIds)
            manager->UnregisterCursor(id);
}

//-----------------------------------------------------------------------------
// Properties
//-----------------------------------------------------------------------------
void Graphic::SetRotation(float degrees)
{
    m_rotation = degrees;
    MarkTransformDirty();
}

void Graphic::SetPosition(const Vector2& position)
{
    m_position = position;
    MarkTransformDirty();
}

void Graphic::SetScale(const Vector2& scale)
{
    m_scale = scale;
    MarkTransformDirty();
}

void Graphic::SetPivot(const Vector2& pivot)
{
    m_pivot = pivot;
    MarkTransformDirty();
}

void Graphic::SetSize(const Vector2& size)
{
    m_size = size;
    MarkTransformDirty();
}

void Graphic::SetVisible(bool visible)
{
    m_visible = visible;
}

int Graphic::GetCursorId(int device) const
{
    return device >= 0 && device < kCursorDevices ? m_cursorIds[device] : 0;
}

//-----------------------------------------------------------------------------
// Visibility, placement, anchoring
//-----------------------------------------------------------------------------
bool Graphic::IsVisible() const
{
    // Editing attributes count only in a non-zero editor mode. HiddenWhileEditing is checked
    // first, so it wins when both are set.
    if (GetEditorMode() != 0) {
        if (HasAttribute(HiddenWhileEditing))
            return false;
        if (HasAttribute(ShownWhileEditing))
            return true;
    }
    // Otherwise hidden until the first UpdateStep after SetParent, when Visible is false, or at
    // alpha 0.
    return !m_notYetUpdated && m_visible && m_color.GetAlpha() != 0;
}

Matrix32& Graphic::GetLocalTransform(Matrix32& out)
{
    // A skinned graphic is rebuilt on every call, because its bones can move without any of its
    // own setters marking it dirty.
    const bool skinned = m_skinningWeights.IsSkinned();
    if (!IsTransformDirty() && !skinned) {
        out = m_cachedTransform;
        return out;
    }
    float sine;
    float cosine;
    // The basis is rotation times scale: Rotation 90 and Scale (2, 1) give sine 1, cosine 0, x =
    // (0, 2) and y = (-1, 0).
    SinCos(static_cast<float>(m_rotation * kDegreesToRadians), sine, cosine, true);
    Vector2 x(m_scale.X * cosine, m_scale.X * sine);
    Vector2 y(-m_scale.Y * sine, m_scale.Y * cosine);
    Vector2 translation;
    Actor* parent = GetParent();
    // The parent's bones carry the position and the points one basis step away from it, and the
    // differences become the axes, so bones can move, turn, stretch or shear the graphic. Without
    // a parent, skinning is ignored.
    if (skinned && parent) {
        const BoneTable& bones = parent->GetBoneStates();
        const Vector2 origin = bones.Skin(m_position, m_skinningWeights);
        x = bones.Skin(m_position + x, m_skinningWeights) - origin;
        y = bones.Skin(m_position + y, m_skinningWeights) - origin;
        translation = origin - (m_pivot.X * m_size.X) * x - (m_pivot.Y * m_size.Y) * y;
    } else {
        // The translation puts the pivot point (pivot times size, in local units) onto Position:
        // with Pivot (0.5, 0.5) and Size (10, 20), the example gives Position - 5x - 10y =
        // Position + (10, -10).
        translation = m_position - (m_pivot.X * m_size.X) * x - (m_pivot.Y * m_size.Y) * y;
    }
    m_cachedTransform = Matrix32(x, y, translation);
    out = m_cachedTransform;
    return out;
}

RenderState& Graphic::ComputeRenderState(RenderState& out, const RenderState& parent)
{
    Matrix32 local;
    GetLocalTransform(local);
    out.Transform = local * parent.Transform;
    out.Tint = parent.Tint.Modulate(m_color);
    // BlendMode Default inherits the parent's blend; any other mode overrides it.
    out.Blend = m_blendMode != BlendMode::Default ? static_cast<std::int32_t>(m_blendMode) : parent.Blend;
    return out;
}

void Graphic::ApplyAnchors()
{
    if (m_anchors == 0)
        return;
    // Only a graphic parent has a size to follow.
    const Graphic* parent = DynamicCast<Graphic>(GetParent());
    if (!parent)
        return;
    const Vector2 size = parent->GetSize();
    // The first call after SetParent (X still kUnset) or an unchanged size only records the size.
    // The graphic moves only by the parent's change between two calls.
    if (m_rememberedParentSize.X == kUnset || size == m_rememberedParentSize) {
        m_rememberedParentSize = size;
        return;
    }
    const float dx = size.X - m_rememberedParentSize.X;
    const float dy = size.Y - m_rememberedParentSize.Y;
    Vector2 position = m_position;
    Vector2 extent = m_size;
    // A width change from 100 to 140 gives dx = 40. CenterH moves X by 20 and wins over the
    // others. Left with Right widens by 40 and moves by 40 x Pivot.X, which at scale 1 without
    // rotation keeps the left edge fixed. Right alone moves by 40. Left alone or no horizontal
    // anchor leaves X as it is. Vertical anchors follow the same rule with dy.
    if (m_anchors & AnchorCenterH) {
        position.X += dx * 0.5f;
    } else if ((m_anchors & AnchorLeft) && (m_anchors & AnchorRight)) {
        extent.X += dx;
        position.X += dx * m_pivot.X;
    } else if (!(m_anchors & AnchorLeft) && (m_anchors & AnchorRight)) {
        position.X += dx;
    }
    if (m_anchors & AnchorCenterV) {
        position.Y += dy * 0.5f;
    } else if ((m_anchors & AnchorTop) && (m_anchors & AnchorBottom)) {
        extent.Y += dy;
        position.Y += dy * m_pivot.Y;
    } else if (!(m_anchors & AnchorTop) && (m_anchors & AnchorBottom)) {
        position.Y += dy;
    }
    SetPosition(position);
    SetSize(extent);
    m_rememberedParentSize = size;
}

//-----------------------------------------------------------------------------
// Actor's operations
//-----------------------------------------------------------------------------
void Graphic::Assign(const Actor& from)
{
    // from must be a Graphic, else AssertFailed is called. On top of Actor::Assign, only the
    // remembered parent size is copied.
    Actor::Assign(from);
    const Graphic* graphic = DynamicCast<Graphic>(&from);
    if (!graphic)
        AssertFailed(kSourceFile, kAssignLine);
    m_rememberedParentSize = graphic->m_rememberedParentSize;
}

void Graphic::SetParent(Actor* parent)
{
    Actor::SetParent(parent);
    // Forgetting the old parent's size makes ApplyAnchors only record the new parent's size,
    // instead of moving the graphic by the difference between two unrelated parents.
    m_rememberedParentSize = Vector2(kUnset, kUnset);
    m_notYetUpdated = true;
    ApplyAnchors();
}

void Graphic::UpdateStep(int milliseconds)
{
    // The flags are stored only when they change: in a large scene a line the step leaves clean
    // need not be written back to memory.
    if (m_notYetUpdated)
        m_notYetUpdated = false;
    Actor::UpdateStep(milliseconds);
    ApplyAnchors();
    if (m_drawnElsewhere)
        m_drawnElsewhere = false;
}

bool Graphic::HitTest(const RenderState& state, const Vector2& point)
{
    const ActorCollection& children = GetChildren();
    // With editor mode 1, HitTestMethod and the graphic's own rectangle are ignored: it is hit
    // when any active child is hit, each under its own derived state, and IsItemDisabled is not
    // consulted.
    if (GetEditorMode() == 1) {
        for (Actor* child : children) {
            if (!child || !child->IsActive())
                continue;
            RenderState childState;
            child->ComputeRenderState(childState, state);
            if (child->HitTest(childState, point))
                return true;
        }
        return false;
    }
    switch (m_hitTestMethod) {
    case HitTestMethod::BoundingRect: {
        // extent is a copy because HitsLocalRect negates it in place. A transform that cannot be
        // inverted is never hit.
        Vector2 local;
        Vector2 extent = m_size;
        return MapToLocal(state.Transform, point, local) && HitsLocalRect(local, extent);
    }
    // Only active, enabled children count, not the graphic's own rectangle, so a Contents graphic
    // without children is never hit.
    case HitTestMethod::Contents:
        for (std::uint32_t i = 0; i < children.GetCount(); ++i) {
            Actor* child = children.IsItemDisabled(i) ? nullptr : children.GetAt(i);
            if (!child || !child->IsActive())
                continue;
            RenderState childState;
            child->ComputeRenderState(childState, state);
            if (child->HitTest(childState, point))
                return true;
        }
        return false;
    default:
        return false;
    }
}

int Graphic::GetCursorAt(const RenderState& state, int device, const Vector2& point)
{
    // A child's cursor takes precedence. The graphic's own cursor needs both a registration for
    // the device and a hit.
    if (const int cursor = Actor::GetCursorAt(state, device, point))
        return cursor;
    const int own = GetCursorId(device);
    return own != 0 && HitTest(state, point) ? own : 0;
}

void Graphic::OnSourceLoaded(Actor* loaded)
{
    // The loaded root takes this graphic's size. A 0 ms update then runs it once without advancing
    // time, which clears the flag that would hide it.
    if (Graphic* root = DynamicCast<Graphic>(loaded)) {
        root->SetSize(m_size);
        root->UpdateStep(0);
    }
}

//-----------------------------------------------------------------------------
// Graphic's operations
//-----------------------------------------------------------------------------
Vector2& Graphic::GetNaturalSize(Vector2& out)
{
    // Stays 100 x 100 without a source, when the file is not in the bundle system, or when its
    // root is not a Graphic. The whole source is loaded only to read that size and is destroyed on
    // return.
    out = Vector2(100.0f, 100.0f);
    const std::string& source = GetSource();
    if (source.empty())
        return out;
    const std::string path = JoinPath(GetBasePath(), source);
    if (!BundleSystem::Instance()->FileExists(path, 1))
        return out;
    std::unique_ptr<Actor> root(LoadActor(path));
    if (const Graphic* graphic = DynamicCast<Graphic>(root.get()))
        out = graphic->GetSize();
    return out;
}

void Graphic::SetCursor(int device, Graphic* cursor)
{
    if (device < 0 || device >= kCursorDevices)
        return;
    CursorManager* manager = CursorManager::Current();
    if (!manager)
        return;
    // The old registration for the device is dropped before the new one is made. Without a cursor
    // manager, the id is kept.
    manager->UnregisterCursor(m_cursorIds[device]);
    m_cursorIds[device] = manager->RegisterCursor(cursor);
}

Texture* Graphic::GetTexture()
{
    return nullptr;
}

Vector2& Graphic::MapTexCoord(Vector2& out, const Vector2& unit)
{
    out = unit;
    return out;
}

std::unique_ptr<Graphic> CloneGraphic(const Graphic& graphic)
{
    // A Graphic clone is released into copy. Any other clone stays owned by clone, which deletes
    // it on return, and the caller gets null.
    std::unique_ptr<Actor> clone(graphic.Clone());
    std::unique_ptr<Graphic> copy(DynamicCast<Graphic>(clone.get()));
    if (copy)
        clone.release();
    return copy;
}

} // namespace Vell
