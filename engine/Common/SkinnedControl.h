// Vell::SkinnedControl: a control that draws no graphics of its own but a skin: a private copy
// of a Vell::Visual that it finds by name in the engine application's skin scene.
//
// The template's name is VisualName, or the control's registered class name ("Vell::Button")
// while VisualName is empty. The skin is made at its first use and kept until the control is
// destroyed or its VisualName is set; while no template exists, every use looks it up again, so
// a template added later is found. The skin is never part of the actor tree: the control places
// it over its own rectangle at every update step, draws it under its children and hit-tests it
// for the Contents method. Without a skin (no template, or SuppressSkin set before one was
// made) the control shows only its children and takes no input.
//
// The UI controls show their state by playing the skin's timeline from markers named after the
// state ("Normal", "Focus", "Press", "Disable").
#pragma once

#include "Control.h"

#include <memory>
#include <string>

namespace Vell {

class Scene;
class Visual;

class SkinnedControl : public RTTIClass<SkinnedControl, Control> {
public:
    SkinnedControl();
    // Deletes the skin.
    ~SkinnedControl() override;
    static void RegisterProperties();

    // ---- Actor's and Graphic's operations ----------------------------------------------------
    // The graphic's step; then the skin is made visible, placed on (0, 0)-Size of the control
    // without rotation, scale or pivot, and stepped.
    void UpdateStep(int milliseconds) override;
    // The children's, then the skin's when it is active.
    void AcquireResources() override;
    void ReleaseResources() override;
    // With HitTestMethod Contents the skin is hit-tested first (in the scene tool: after the
    // graphic itself).
    bool HitTest(const RenderState& state, const Vector2& point) override;
    // The skin with the control's own state, then the children over it.
    void Render(const RenderState& state) override;
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;
    // The template's Size while it exists, the skin is not suppressed and Source is empty.
    Vector2& GetNaturalSize(Vector2& out) override;
    // A change of Enabled shows the new state at once.
    void SetEnabled(bool enabled) override;

    // ---- SkinnedControl's operations ---------------------------------------------------------
    // Shows the control's current state on the skin; nothing here.
    virtual void UpdateVisualState();

    // The template in the skin scene: its first direct child named VisualName (or the class
    // name), when that child is a Visual; null otherwise.
    Visual* FindSkinTemplate() const;
    // The skin, made from the template at the first call that finds one; null while there is
    // none or while SuppressSkin is set and none was made.
    Graphic* GetSkin();
    // Writes the caption into the skin's text presenter, without notifying anyone.
    void SetSkinText(const std::string& text);
    // The skin when one was made, without making it.
    Graphic* PeekSkin() const { return m_skin.get(); }

    // Setting the name, also an equal one, deletes the skin, so that the next use copies anew.
    const std::string& GetVisualName() const { return m_visualName; }
    void SetVisualName(const std::string& name);
    bool GetSuppressSkin() const { return m_suppressSkin; }
    void SetSuppressSkin(bool suppress) { m_suppressSkin = suppress; }

protected:
    // The enclosing scene that receives the control's notifications, or null.
    Scene* GetNotifiedScene() const;
    // The skin when it may be drawn or hit: not suppressed, made and active.
    Graphic* GetActiveSkin();

private:
    bool m_suppressSkin = false;
    std::string m_visualName;
    std::unique_ptr<Graphic> m_skin;
};

} // namespace Vell
