/*
 * Finds a skin template in the application's skin scene, clones it into a private skin and passes
 * the actor operations on to that copy. GetSkin is the one place where the copy is made, so
 * UpdateStep, resource acquisition, hit testing and drawing create it on their first call that
 * finds a template. UpdateStep places the skin over the control before each step, so later drawing
 * and hit tests use the current Size. Derived controls override UpdateVisualState, which runs
 * right after the copy is made and again when Enabled changes.
 */
#include "SkinnedControl.h"

#include "Application.h"
#include "Scene.h"
#include "Text.h"
#include "Visual.h"

VELL_REGISTER_CLASS(Vell::SkinnedControl)

namespace Vell {

void SkinnedControl::RegisterProperties()
{
    AddProperty("VisualName", &SkinnedControl::GetVisualName, &SkinnedControl::SetVisualName);
    AddProperty("SuppressSkin", &SkinnedControl::GetSuppressSkin, &SkinnedControl::SetSuppressSkin);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::StringProperty { Name 'VisualName' } "
                "Metadata::BoolProperty { Name 'SuppressSkin' } ] }");
}

SkinnedControl::SkinnedControl() = default;

SkinnedControl::~SkinnedControl() = default;

//-----------------------------------------------------------------------------
// Skin
//-----------------------------------------------------------------------------
Visual* SkinnedControl::FindSkinTemplate() const
{
    // With no application, or no skin scene, there is no template and the control stays unskinned.
    const Application* application = Application::Singleton::Peek();
    const Scene* skins = application ? application->GetSkinScene() : nullptr;
    if (!skins)
        return nullptr;
    // An empty VisualName falls back on the registered class name, e.g. "Vell::Slider" for a
    // slider.
    const std::string& name = m_visualName.empty() ? GetClassInfo()->GetName() : m_visualName;
    // Only direct children of the skin scene are searched; a child of that name that is no Visual
    // yields null.
    return DynamicCast<Visual>(skins->GetChildren().FindByName(name));
}

Graphic* SkinnedControl::GetSkin()
{
    // Once made, the skin is returned even if SuppressSkin is set later; GetActiveSkin is what
    // checks suppression for drawing and hits.
    if (m_skin)
        return m_skin.get();
    if (m_suppressSkin)
        return nullptr;
    const Visual* skinTemplate = FindSkinTemplate();
    if (!skinTemplate)
        return nullptr;
    // If cloning fails nothing is cached, so the next call tries again.
    m_skin = CloneGraphic(*skinTemplate);
    if (!m_skin)
        return nullptr;
    // The copy has no parent: it resolves its paths where the template did.
    m_skin->SetBasePath(Application::Singleton::Peek()->GetSkinScene()->GetBasePath());
    // m_skin is already set here, so a derived UpdateVisualState that calls GetSkin gets this copy
    // rather than cloning again.
    UpdateVisualState();
    return m_skin.get();
}

Graphic* SkinnedControl::GetActiveSkin()
{
    if (m_suppressSkin)
        return nullptr;
    Graphic* skin = GetSkin();
    return skin && skin->IsActive() ? skin : nullptr;
}

void SkinnedControl::SetSkinText(const std::string& text)
{
    const Visual* skin = DynamicCast<Visual>(GetSkin());
    if (TextPresenter* presenter = skin ? skin->GetTextPresenter() : nullptr)
        presenter->SetText(text);
}

void SkinnedControl::SetVisualName(const std::string& name)
{
    m_visualName = name;
    m_skin.reset();
}

void SkinnedControl::UpdateVisualState()
{
}

Scene* SkinnedControl::GetNotifiedScene() const
{
    // Only the direct parent counts; a control under an actor that is no scene notifies nobody.
    return DynamicCast<Scene>(GetParent());
}

//-----------------------------------------------------------------------------
// Actor's and Graphic's operations
//-----------------------------------------------------------------------------
void SkinnedControl::UpdateStep(int milliseconds)
{
    Graphic::UpdateStep(milliseconds);
    Graphic* skin = GetSkin();
    if (!skin)
        return;
    // The copy has no parent, so its transform is relative to the control; resetting placement
    // makes it cover (0, 0)-Size whatever the template held.
    skin->SetVisible(true);
    // Clears the template's editor visibility flags so they cannot hide the copy.
    skin->SetAttribute(HiddenWhileEditing | ShownWhileEditing, false);
    skin->SetRotation(0.0f);
    skin->SetPosition(0.0f, 0.0f);
    skin->SetScale(1.0f, 1.0f);
    skin->SetPivot(0.0f, 0.0f);
    skin->SetSize(GetSize());
    skin->UpdateStep(milliseconds);
}

void SkinnedControl::AcquireResources()
{
    Actor::AcquireResources();
    // GetSkin here may create the skin, which then gets its resources along with the children.
    if (Graphic* skin = GetSkin(); skin && skin->IsActive())
        skin->AcquireResources();
}

void SkinnedControl::ReleaseResources()
{
    Actor::ReleaseResources();
    if (Graphic* skin = GetSkin(); skin && skin->IsActive())
        skin->ReleaseResources();
}

bool SkinnedControl::HitTest(const RenderState& state, const Vector2& point)
{
    const auto hitsSkin = [&] {
        Graphic* skin = GetActiveSkin();
        if (!skin)
            return false;
        // A fresh state that ComputeRenderState fills from the skin's own transform combined with
        // the control's state.
        RenderState skinState;
        return skin->HitTest(skin->ComputeRenderState(skinState, state), point);
    };
    // In editor mode 1 the control's rectangle is tried first and the skin counts whatever
    // HitTestMethod is.
    if (GetEditorMode() == 1)
        return Graphic::HitTest(state, point) || hitsSkin();
    if (GetHitTestMethod() == HitTestMethod::Contents && hitsSkin())
        return true;
    return Graphic::HitTest(state, point);
}

void SkinnedControl::Render(const RenderState& state)
{
    // The skin is drawn before the children so they appear over it.
    if (Graphic* skin = GetActiveSkin())
        skin->Render(state);
    Actor::Render(state);
}

void SkinnedControl::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (Graphic* skin = GetActiveSkin())
        skin->CollectDrawables(state, collector);
    Actor::CollectDrawables(state, collector);
}

Vector2& SkinnedControl::GetNaturalSize(Vector2& out)
{
    const Visual* skinTemplate = FindSkinTemplate();
    // A control with a Source takes its natural size from the graphic instead.
    if (skinTemplate && !m_suppressSkin && GetSource().empty()) {
        out = skinTemplate->GetSize();
        return out;
    }
    return Graphic::GetNaturalSize(out);
}

void SkinnedControl::SetEnabled(bool enabled)
{
    const bool before = GetEnabled();
    Control::SetEnabled(enabled);
    // Comparing with the earlier value keeps a repeated set from replaying the state.
    if (enabled != before)
        UpdateVisualState();
}

} // namespace Vell
