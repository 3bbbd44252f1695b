/*
 * Scene is a container actor that draws its children normally, or, when a render target is chosen,
 * draws them into a texture named after that target and reports itself as a single drawable. The
 * texture is looked up lazily through TextureManager and cached until the target changes or the
 * scene is destroyed. Notifications from buttons, sliders and edits climb from scene to parent
 * scene until a modal scene or a parent that is not a scene ends the chain.
 */
#include "Scene.h"

#include "DrawCollector.h"
#include "IntVector2.h"
#include "ManagedTexture.h"
#include "PlatformRenderer.h"
#include "TextureManager.h"
#include "ZoraCommon.h"

VELL_REGISTER_CLASS(Vell::Scene)
VELL_REGISTER_CLASS(Vell::RootScene)

namespace Vell {

void Scene::RegisterProperties()
{
    AddProperty("RenderTarget", &Scene::GetRenderTarget, &Scene::SetRenderTarget);
    AddProperty("VisualName", &Scene::GetVisualName, &Scene::SetVisualName, PropertyInfo::LoadOnly);
    AddProperty("SuppressSkin", &Scene::GetSuppressSkin, &Scene::SetSuppressSkin, PropertyInfo::LoadOnly);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::EnumProperty { Name 'RenderTarget' "
                "Values 'None,A (256x256),B (256x256),C (512x512),D (1024x1024)' } ] }");
}

Scene::Scene()
{
    SetContainer(true);
}

Scene::~Scene()
{
    ReleaseRenderTargetTexture();
}

//-----------------------------------------------------------------------------
// Render target
//-----------------------------------------------------------------------------
std::string Scene::GetRenderTargetName(RenderTargetNumber number)
{
    // Only A through D give a name: '#' plus a letter counted from 'a' at value 1, so value 3
    // gives "#c". Any other value gives an empty name, which means no target.
    const int value = static_cast<int>(number);
    if (value < static_cast<int>(RenderTargetNumber::A) || value > static_cast<int>(RenderTargetNumber::D))
        return std::string();
    return std::string{'#', static_cast<char>('a' + value - 1)};
}

void Scene::ReleaseRenderTargetTexture()
{
    if (m_renderTargetTexture) {
        m_renderTargetTexture->Release();
        // Clearing the pointer makes the next GetRenderTargetTexture look the texture up again.
        m_renderTargetTexture = nullptr;
    }
}

void Scene::SetRenderTarget(RenderTargetNumber number)
{
    m_renderTarget = number;
    // The cached texture belongs to the old target, so it is dropped; the new one is fetched on
    // the next draw or collection.
    ReleaseRenderTargetTexture();
}

ManagedTexture* Scene::GetRenderTargetTexture()
{
    if (!m_renderTargetTexture) {
        const std::string name = GetRenderTargetName(m_renderTarget);
        // With no target, the pointer stays null and the name is recomputed on every call.
        if (!name.empty())
            m_renderTargetTexture = TextureManager::Instance()->GetTexture(name);
    }
    return m_renderTargetTexture;
}

Texture* Scene::GetTexture()
{
    // Returns only the cached texture without fetching it, so it stays null until Render or
    // CollectDrawables has looked it up.
    return m_renderTargetTexture;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------
void Scene::Render(const RenderState& state)
{
    ManagedTexture* texture = GetRenderTargetTexture();
    if (!texture) {
        Actor::Render(state);
        return;
    }
    const Vector2& size = GetSize();
    // A scene with a target but no area draws nothing, not even its children.
    if (size.X <= 0.0f || size.Y <= 0.0f)
        return;
    const int width = texture->GetTextureWidth();
    const int height = texture->GetTextureHeight();
    // Texture pixels per scene unit: a 256-pixel texture on a scene 128 units wide gives 2.
    const float scaleU = static_cast<float>(width) / size.X;
    const float scaleV = static_cast<float>(height) / size.Y;
    texture->SetScale(scaleU, scaleV);
    if (Texture* wrapped = texture->GetTexture())
        wrapped->SetScale(scaleU, scaleV);

    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    // Both transforms and the viewport are saved. The target and a viewport covering the whole
    // texture are set, and the projection maps the scene's size onto it. Everything is restored in
    // reverse order afterwards.
    renderer->PushTransform(true);
    renderer->PushTransform(false);
    IntVector2 viewportOrigin;
    IntVector2 viewportSize;
    renderer->GetViewport(viewportOrigin, viewportSize);
    renderer->SetRenderTargetTexture(texture);
    renderer->SetViewport(IntVector2(0, 0), IntVector2(width, height));
    renderer->SetOrthoProjection(0.0f, 0.0f, size.X, size.Y);
    // Children start from a default state, so the scene's own transform and tint do not reach the
    // texture.
    Actor::Render(RenderState());
    renderer->SetRenderTargetTexture(nullptr);
    renderer->SetViewport(viewportOrigin, viewportSize);
    renderer->PopTransform(false);
    renderer->PopTransform(true);
}

void Scene::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (GetRenderTargetTexture()) {
        // With a target, the scene stands for its children as one drawable, and their own
        // drawables are not collected.
        collector.Add(*this, state, nullptr, static_cast<CombineMode>(0), BlendMode::Default);
        return;
    }
    Actor::CollectDrawables(state, collector);
}

//-----------------------------------------------------------------------------
// Notifications
//-----------------------------------------------------------------------------
Scene* Scene::GetNotifiedParent() const
{
    // A modal scene keeps notifications to itself, and a parent that is not a Scene ends the
    // chain.
    return GetModal() ? nullptr : DynamicCast<Scene>(GetParent());
}

void Scene::OnButtonClicked(Button* button)
{
    if (Scene* parent = GetNotifiedParent())
        parent->OnButtonClicked(button);
}

void Scene::OnButtonStateChanged(Button* button, int stateIndex, const std::string& stateName)
{
    if (Scene* parent = GetNotifiedParent())
        parent->OnButtonStateChanged(button, stateIndex, stateName);
}

void Scene::OnSliderChanged(Slider* slider)
{
    if (Scene* parent = GetNotifiedParent())
        parent->OnSliderChanged(slider);
}

void Scene::OnEditChanged(Edit* edit)
{
    if (Scene* parent = GetNotifiedParent())
        parent->OnEditChanged(edit);
}

bool Scene::OnEditChanging(Edit* edit, const std::u16string& proposedText)
{
    if (Scene* parent = GetNotifiedParent())
        return parent->OnEditChanging(edit, proposedText);
    // With no scene to ask, the edit is allowed.
    return true;
}

} // namespace Vell
