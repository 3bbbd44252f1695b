// Vell::Graphic: the actor with a 2-D placement.
//
// A graphic has a position, rotation, scale, pivot and size, a tint, a blend mode, anchoring to
// its parent's size, a hit-test method, skinning weights and a hover cursor per pointer device.
// Every drawable actor class derives from it.
//
// Its own space runs from (0, 0) to Size; the pivot (a fraction of Size) lands on Position in the
// parent's space, and the graphic rotates and scales about it. The local transform is cached
// and rebuilt after a change (every time while skinned).
//
// Visibility: a graphic is invisible until its first update step after it was created or moved
// to another parent, while Visible is false and while its colour's alpha is 0. In an edit mode
// the attribute bits HiddenWhileEditing and ShownWhileEditing decide first.
//
// Anchoring keeps a graphic's distance to the anchored edges of its parent graphic as the
// parent's Size changes: the parent's size is taken when the graphic is attached and followed
// after every update step.
#pragma once

#include "Actor.h"
#include "Color.h"
#include "PropertyEnums.h"
#include "SkinningWeights.h"

#include <cstdint>
#include <memory>

namespace Vell {

class Texture;

class Graphic : public AnimableClass<Graphic, Actor> {
public:
    enum AnchorBits : std::uint32_t {
        AnchorLeft = 0x1,
        AnchorRight = 0x2,
        AnchorTop = 0x4,
        AnchorBottom = 0x8,
        AnchorCenterH = 0x10,
        AnchorCenterV = 0x20,
    };

    // The number of pointer devices with a hover cursor each.
    static constexpr int kCursorDevices = 4;
    // Marks the cached transform stale (in its first element) and the remembered parent size
    // not yet taken. Single precision, not the largest float.
    static constexpr float kUnset = 3.4e38f;

    Graphic();
    // Unregisters the hover cursors.
    ~Graphic() override;
    static void RegisterProperties();

    // ---- Actor's operations ------------------------------------------------------------------
    // Assign of an actor, which must be a graphic too; takes its remembered parent size.
    void Assign(const Actor& from) override;
    // Takes the new parent's size afresh and stays invisible until the next update step.
    void SetParent(Actor* parent) override;
    // Marks the graphic updated, runs the actor's step, re-anchors, and forgets that a masked
    // effect drew it.
    void UpdateStep(int milliseconds) override;
    // By HitTestMethod; in the scene tool the graphic itself is never hit, only its children.
    bool HitTest(const RenderState& state, const Vector2& point) override;
    // The children's cursor first, then this graphic's own when it is hit.
    int GetCursorAt(const RenderState& state, int device, const Vector2& point) override;
    // The local transform before the parent's, the tint modulated by Color, the blend mode unless
    // Default.
    RenderState& ComputeRenderState(RenderState& out, const RenderState& parent) override;
    Matrix32& GetLocalTransform(Matrix32& out) override;
    bool IsActive() const override { return IsVisible(); }
    // The root of a loaded Source scene takes this graphic's size and one step of 0 ms, so that
    // its anchored children fit the container.
    void OnSourceLoaded(Actor* loaded) override;

    // ---- Graphic's operations, in slot order -------------------------------------------------
    // The size of the root of the Source scene, else (100, 100); drawing classes give their
    // texture's size.
    virtual Vector2& GetNaturalSize(Vector2& out);
    virtual void SetVisible(bool visible);
    // Registers the cursor graphic (copied) for hovering this graphic with the pointer device;
    // null unregisters. Nothing happens while no cursor manager exists.
    virtual void SetCursor(int device, Graphic* cursor);
    virtual Texture* GetTexture();
    // The texture coordinate of a unit coordinate of the graphic; unchanged here.
    virtual Vector2& MapTexCoord(Vector2& out, const Vector2& unit);

    bool IsVisible() const;
    void ApplyAnchors();
    void MarkTransformDirty() { m_cachedTransform.XBasis.X = kUnset; }
    bool IsTransformDirty() const { return m_cachedTransform.XBasis.X == kUnset; }

    // ---- Properties --------------------------------------------------------------------------
    bool GetVisible() const { return m_visible; }
    float GetRotation() const { return m_rotation; }
    void SetRotation(float degrees);
    const Vector2& GetPosition() const { return m_position; }
    void SetPosition(const Vector2& position);
    void SetPosition(float x, float y) { SetPosition(Vector2(x, y)); }
    const Vector2& GetScale() const { return m_scale; }
    void SetScale(const Vector2& scale);
    void SetScale(float x, float y) { SetScale(Vector2(x, y)); }
    const Vector2& GetPivot() const { return m_pivot; }
    void SetPivot(const Vector2& pivot);
    void SetPivot(float x, float y) { SetPivot(Vector2(x, y)); }
    const Vector2& GetSize() const { return m_size; }
    void SetSize(const Vector2& size);
    void SetSize(float x, float y) { SetSize(Vector2(x, y)); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    BlendMode GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(BlendMode mode) { m_blendMode = mode; }
    std::uint32_t GetAnchors() const { return m_anchors; }
    void SetAnchors(std::uint32_t anchors) { m_anchors = anchors; }
    HitTestMethod GetHitTestMethod() const { return m_hitTestMethod; }
    void SetHitTestMethod(HitTestMethod method) { m_hitTestMethod = method; }
    // "Layer" is only accepted from old files: it keeps no value.
    int GetLayer() const { return 0; }
    void SetLayer(int) {}
    const SkinningWeights& GetSkinningWeights() const { return m_skinningWeights; }
    void SetSkinningWeights(const SkinningWeights& weights) { m_skinningWeights = weights; }

    // ---- State -------------------------------------------------------------------------------
    bool IsDrawnElsewhere() const { return m_drawnElsewhere; }
    void SetDrawnElsewhere(bool drawnElsewhere) { m_drawnElsewhere = drawnElsewhere; }
    bool IsNotYetUpdated() const { return m_notYetUpdated; }
    const Vector2& GetRememberedParentSize() const { return m_rememberedParentSize; }
    // 0 when no cursor is registered for the device (or the index is no device).
    int GetCursorId(int device) const;

private:
    // Field order: first what every frame's passes read or animate most (the update state,
    // visibility, rotation, colour, anchors, position and the cached transform's first element),
    // which lies in the cache line of the actor's last fields (Actor.h).
    bool m_drawnElsewhere = false;
    bool m_notYetUpdated = true;
    bool m_visible = true;
    float m_rotation = 0.0f;
    Color m_color{0xFFFFFFFFu};
    std::uint32_t m_anchors = 0;
    Vector2 m_position{0.0f, 0.0f};
    Matrix32 m_cachedTransform;
    BlendMode m_blendMode = BlendMode::Default;
    HitTestMethod m_hitTestMethod = HitTestMethod::BoundingRect;
    Vector2 m_size{100.0f, 100.0f};
    Vector2 m_pivot{0.0f, 0.0f};
    Vector2 m_scale{1.0f, 1.0f};
    Vector2 m_rememberedParentSize{kUnset, kUnset};
    SkinningWeights m_skinningWeights;
    int m_cursorIds[kCursorDevices] = {0, 0, 0, 0};
};

// The point in the space of a graphic drawn with the transform; false when the transform has
// no inverse (a graphic scaled to nothing covers no area).
bool MapToLocal(const Matrix32& transform, const Vector2& point, Vector2& local);

// Whether the point of a graphic's space lies on its rectangle (0, 0)-extent, the lower edges
// included; an extent under 0.001 on either axis covers nothing. A negative extent mirrors the
// rectangle: local and extent are mirrored with it, so that a hit leaves both positive.
bool HitsLocalRect(Vector2& local, Vector2& extent);

// A new deep copy of the graphic (Vell::Actor::Clone), without parent; null when the copy is not
// a graphic.
std::unique_ptr<Graphic> CloneGraphic(const Graphic& graphic);

} // namespace Vell
