// Vell::Scene: the control at the root of a scene file's tree, and of every group of UI
// controls.
//
// A scene is a container from construction. It can draw its subtree into one of the four shared
// render-target textures ("#a" to "#d") instead of the screen; a graphic elsewhere that uses the
// texture's name shows the result. It receives the notifications of the UI controls inside it
// and passes them up to the enclosing scene, unless it is modal.
#pragma once

#include "Control.h"
#include "PropertyEnums.h"

#include <string>

namespace Vell {

class Button;
class Edit;
class ManagedTexture;
class Slider;

class Scene : public RTTIClass<Scene, Control> {
public:
    Scene();
    // Gives the render-target texture back.
    ~Scene() override;
    static void RegisterProperties();

    // With a render-target texture: the children into the texture, from a fresh render state,
    // and nothing on screen (nothing at all while Size is not positive); otherwise as an actor.
    void Render(const RenderState& state) override;
    // With a render-target texture the scene itself, without texture, instead of its children.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;
    // The render-target texture as cached, without taking it.
    Texture* GetTexture() override;

    // ---- UI notifications, in slot order -----------------------------------------------------
    // Each ends at a modal scene and otherwise goes on to the parent when that is a scene.
    virtual void OnButtonClicked(Button* button);
    virtual void OnButtonStateChanged(Button* button, int stateIndex, const std::string& stateName);
    virtual void OnSliderChanged(Slider* slider);
    virtual void OnEditChanged(Edit* edit);
    // Whether the edit box may take the proposed text; true where the notification ends.
    virtual bool OnEditChanging(Edit* edit, const std::u16string& proposedText);

    RenderTargetNumber GetRenderTarget() const { return m_renderTarget; }
    // Stores the number and gives back the texture of the old one, so that the next use takes
    // the new one.
    void SetRenderTarget(RenderTargetNumber number);
    // None for RenderTarget None, and for a number that names no render target (a damaged
    // file's); otherwise the texture "#a" to "#d", taken from the texture manager on first use.
    ManagedTexture* GetRenderTargetTexture();
    // The texture name of a render-target number, or "" for None and out-of-range numbers.
    static std::string GetRenderTargetName(RenderTargetNumber number);

    // "VisualName" and "SuppressSkin" are accepted from files and dropped.
    std::string GetVisualName() const { return std::string(); }
    void SetVisualName(const std::string&) {}
    bool GetSuppressSkin() const { return false; }
    void SetSuppressSkin(bool) {}

private:
    // The enclosing scene that a notification goes on to, or null where it ends.
    Scene* GetNotifiedParent() const;
    void ReleaseRenderTargetTexture();

    RenderTargetNumber m_renderTarget = RenderTargetNumber::None;
    ManagedTexture* m_renderTargetTexture = nullptr;
};

// Vell::RootScene: a scene class of its own, so that scene files can name their root.
class RootScene : public RTTIClass<RootScene, Scene> {
};

} // namespace Vell
