/*
 * Draws the overlap of two sibling graphics in one call, with one texture masked by the other.
 * UpdateStep and Render both find the partners through GetPartners. UpdateStep hides the partners'
 * own drawing, and Render sets up the transform and blend mode. DrawPair builds the overlap
 * polygon by clipping the first graphic's rectangle against each edge of the second's with
 * ClipPolygonByLine, then gives every vertex coordinates in both textures. CollectDrawables only
 * adds the effect itself to the collector.
 */
#include "MaskedEffect.h"

#include "BlendMode.h"
#include "Diagnostics.h"
#include "DrawCollector.h"
#include "Graphic.h"
#include "PlatformRenderer.h"
#include "Texture.h"
#include "ZoraCommon.h"

#include <cmath>

VELL_REGISTER_CLASS(Vell::MaskedEffect)

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/MaskedEffect";
constexpr int kCrossingLine = 63;
// Sides and crossing denominators below this magnitude count as 0.
constexpr float kEpsilon = 0.00001f;
// A quadrilateral clipped by the four edges of another has at most eight vertices; each clip
// step may add one before it removes others.
constexpr int kMaxVertices = 12;

// Twice the signed area of the triangle p0, p1, x. For the line from (0,0) to (1,0), x = (0,1)
// gives 1, so points on the +Y side are non-negative. Values within kEpsilon snap to 0, so points
// almost on the line count as on it.
float Side(const Vector2& x, const Vector2& p0, const Vector2& p1)
{
    const float side = (x.Y - p0.Y) * (p1.X - p0.X) - (x.X - p0.X) * (p1.Y - p0.Y);
    return std::fabs(side) < kEpsilon ? 0.0f : side;
}

// The unit square through the graphic's Size and local transform: its rectangle in the parent's
// space.
Matrix32 UnitSquareTransform(Graphic& graphic)
{
    Matrix32 local;
    graphic.GetLocalTransform(local);
    // The size scales first, so the unit corner (1,1) lands on the graphic's far corner before the
    // local transform places it.
    return Matrix32::MakeScale(graphic.GetSize().X, graphic.GetSize().Y) * local;
}

// The texture coordinate of a point of the parent's space on the graphic's texture.
Vector2 TexCoordOf(Graphic& graphic, const Matrix32& inverse, const Vector2& point)
{
    const Texture& texture = *graphic.GetTexture();
    Vector2 unit = inverse.TransformPoint(point);
    // The texture may be larger than the image it holds, and the ratio keeps the point on the
    // image. With a 100-pixel image in a 128-texel texture, 1 becomes 0.78125.
    unit.X *= static_cast<float>(texture.GetImageWidth()) / static_cast<float>(texture.GetTextureWidth());
    unit.Y *= static_cast<float>(texture.GetImageHeight()) / static_cast<float>(texture.GetTextureHeight());
    Vector2 out;
    graphic.MapTexCoord(out, unit);
    return out;
}

bool IsInvertible(const Matrix32& m)
{
    const float determinant = m.XBasis.X * m.YBasis.Y - m.XBasis.Y * m.YBasis.X;
    // A non-finite determinant also fails, because inverting it would give non-finite components.
    return determinant != 0.0f && std::isfinite(determinant);
}

} // namespace

void ClipPolygonByLine(Vector2* polygon, int& count, const Vector2& p0, const Vector2& p1)
{
    // The array has one spare slot. An iteration can add both its vertex and a crossing when kept
    // is one below the cap, and reaching the cap also stops the loop.
    Vector2 out[kMaxVertices + 1];
    int kept = 0;
    for (int i = 0; i < count && kept < kMaxVertices; ++i) {
        const Vector2& r = polygon[i];
        // The last vertex pairs with the first to close the polygon.
        const Vector2& s = polygon[(i + 1) % count];
        const float sideR = Side(r, p0, p1);
        const float sideS = Side(s, p0, p1);
        // Only strictly opposite signs cross. A vertex snapped onto the line is kept and adds no
        // crossing point.
        const bool crosses = (sideR > 0.0f && sideS < 0.0f) || (sideR < 0.0f && sideS > 0.0f);
        if (sideR >= 0.0f)
            out[kept++] = r;
        if (crosses) {
            const float e = (s.X - r.X) * (p1.Y - p0.Y) - (s.Y - r.Y) * (p1.X - p0.X);
            if (!(std::fabs(e) > kEpsilon))
                AssertFailed(kSourceFile, kCrossingLine);
            // Side is linear along r to s, so the crossing lies at t = sideR / e. Example: for the
            // line (0,0) to (1,0), r = (0,1) and s = (0,-1) give sideR = 1, e = 2 and t = 0.5,
            // which is the point (0,0).
            out[kept++] = r + (s - r) * (sideR / e);
        }
    }
    if (kept > 2) {
        for (int i = 0; i < kept; ++i)
            polygon[i] = out[i];
        count = kept;
    } else {
        count = 0;
    }
}

void MaskedEffect::RegisterProperties()
{
    AddProperty("Enabled", &MaskedEffect::GetEnabled, &MaskedEffect::SetEnabled);
    AddAnimableProperty("BlendMode", &MaskedEffect::GetBlendMode, &MaskedEffect::SetBlendMode);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::BoolProperty { Name 'Enabled' } "
                "Metadata::EnumProperty { Name 'BlendMode' Values "
                "'Default,Alpha,Add,Burn,Overlay,Modulate,Modulate2X,Silhouette' Group 10 } ] }");
}

MaskedEffect::MaskedEffect() = default;

MaskedEffect::~MaskedEffect() = default;

bool MaskedEffect::GetPartners(Graphic*& a, Graphic*& b) const
{
    a = nullptr;
    b = nullptr;
    const Actor* parent = GetParent();
    if (!parent)
        return false;
    const ActorCollection& siblings = parent->GetChildren();
    const int index = siblings.Find(this);
    // Two more siblings must follow. With three children the effect fits only at index 0, since 1
    // + 2 = 3 is not below the count.
    if (index < 0 || static_cast<std::uint32_t>(index) + 2 >= siblings.GetCount())
        return false;
    a = DynamicCast<Graphic>(siblings.GetAt(static_cast<std::uint32_t>(index) + 1));
    b = DynamicCast<Graphic>(siblings.GetAt(static_cast<std::uint32_t>(index) + 2));
    // Both pointers are cleared so a caller never gets half a pair.
    if (!a || !b) {
        a = nullptr;
        b = nullptr;
        return false;
    }
    return true;
}

void MaskedEffect::UpdateStep(int milliseconds)
{
    // The base step runs even when the effect is disabled. The partners are marked only while it
    // is enabled and has valid partners.
    Actor::UpdateStep(milliseconds);
    Graphic* a;
    Graphic* b;
    if (!m_enabled || !GetPartners(a, b))
        return;
    a->SetDrawnElsewhere(true);
    b->SetDrawnElsewhere(true);
}

void MaskedEffect::Render(const RenderState& state)
{
    Graphic* a;
    Graphic* b;
    // Every check comes before PushTransform, so each push here is matched by the pop below.
    if (!m_enabled || !GetPartners(a, b) || !a->GetTexture() || !b->GetTexture())
        return;
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    renderer->PushTransform(false);
    renderer->MultiplyWorldTransform(state.Transform);
    // The effect's own mode wins unless it is Default, which defers to the inherited blend.
    ApplyBlendMode(m_blendMode != BlendMode::Default ? m_blendMode : static_cast<BlendMode>(state.Blend));
    DrawPair(state, *a, *b);
    renderer->PopTransform(false);
}

void MaskedEffect::DrawPair(const RenderState& state, Graphic& a, Graphic& b)
{
    const Matrix32 ma = UnitSquareTransform(a);
    const Matrix32 mb = UnitSquareTransform(b);
    // A graphic of no area shows nothing, and its square has no inverse to map texels with.
    if (!IsInvertible(ma) || !IsInvertible(mb))
        return;
    const Vector2 unit[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    Vector2 polygon[kMaxVertices + 1];
    Vector2 q[4];
    for (int k = 0; k < 4; ++k) {
        polygon[k] = ma.TransformPoint(unit[k]);
        q[k] = mb.TransformPoint(unit[k]);
    }
    int count = 4;
    // Detects a mirrored second rectangle from the turn at q1. For the unit square, q0 (0,0), q1
    // (1,0) and q2 (1,1) give 0 > 1, which is false, and the edge (0,0) to (1,0) keeps +Y, the
    // inside. A mirrored square winds the other way, so its edges are taken backwards to keep its
    // inside on the non-negative side.
    const bool reversed = (q[2].X - q[1].X) * (q[1].Y - q[0].Y) > (q[1].X - q[0].X) * (q[2].Y - q[1].Y);
    // Stops once the polygon has vanished. Four clips of a four-vertex polygon leave at most eight
    // vertices.
    for (int k = 0; k < 4 && count >= 3; ++k) {
        const Vector2& from = q[k];
        const Vector2& to = q[(k + 1) % 4];
        if (reversed)
            ClipPolygonByLine(polygon, count, to, from);
        else
            ClipPolygonByLine(polygon, count, from, to);
    }
    if (count < 3)
        return;
    // Both matrices passed IsInvertible, so these inverses have finite components.
    const Matrix32 inverseA = ma.GetInverse();
    const Matrix32 inverseB = mb.GetInverse();
    Vector2 texCoordsA[kMaxVertices + 1];
    Vector2 texCoordsB[kMaxVertices + 1];
    for (int i = 0; i < count; ++i) {
        texCoordsA[i] = TexCoordOf(a, inverseA, polygon[i]);
        texCoordsB[i] = TexCoordOf(b, inverseB, polygon[i]);
    }
    // The colour is the first graphic's colour times the second's times the render tint.
    const Color colour = a.GetColor().Modulate(b.GetColor()).Modulate(state.Tint);
    // The polygon is in the parent's space, and Render has already multiplied in the world
    // transform.
    SubsystemBase<PlatformRenderer>::Get()->DrawMaskedTriangleFans2d(a.GetTexture(), b.GetTexture(), polygon,
                                                                      texCoordsA, texCoordsB, count, colour);
}

void MaskedEffect::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (!m_enabled)
        return;
    // Uses the inherited blend from the state, not the effect's own BlendMode, and passes no
    // texture.
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, nullptr, BlendModeToCombineMode(mode), mode);
}

} // namespace Vell
