/*
 * Registers Control's properties and keeps its focus consistent: setters that can make a focused
 * control ineligible clear the focus through DropFocus before storing the new value, and the focus
 * and hover queries ask the application's current FocusManager, answering false when there is
 * none.
 */
#include "Control.h"

#include "FocusManager.h"

VELL_REGISTER_CLASS(Vell::Control)

namespace Vell {

void Control::RegisterProperties()
{
    // Transparent and Enabled are animable; DefaultFocus and Modal are plain properties. The
    // metadata below declares all four as booleans.
    AddAnimableProperty("Transparent", &Control::GetTransparent, &Control::SetTransparent);
    AddAnimableProperty("Enabled", &Control::GetEnabled, &Control::SetEnabled);
    AddProperty("DefaultFocus", &Control::GetDefaultFocus, &Control::SetDefaultFocus);
    AddProperty("Modal", &Control::GetModal, &Control::SetModal);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::BoolProperty { Name 'Transparent' } "
                "Metadata::BoolProperty { Name 'Enabled' } "
                "Metadata::BoolProperty { Name 'DefaultFocus' } "
                "Metadata::BoolProperty { Name 'Modal' } ] }");
}

Control::Control() = default;

Control::~Control()
{
    // Found through Peek: a control destroyed before the application exists (or after it is
    // gone) must not create it, and a deleted manager is no longer registered there.
    if (FocusManager* manager = FocusManager::Current())
        manager->ForgetControl(this);
}

void Control::SetVisible(bool visible)
{
    // Compared against the stored visibility before the base setter runs, so the focus is dropped
    // while the control still reports its old state.
    if (visible != GetVisible())
        DropFocus();
    Graphic::SetVisible(visible);
}

void Control::HandleFocusedInput(const InputEvent&)
{
}

void Control::HandleInput(const InputEvent&)
{
}

void Control::HandleInputUnblocked(const InputEvent&)
{
}

bool Control::IsFocusable() const
{
    return m_focusable && IsEnabledInHierarchy() && IsActiveInHierarchy();
}

bool Control::IsEnabledInHierarchy() const
{
    // The walk starts at this control and skips ancestors that are not controls, so a disabled
    // control anywhere above still disables it.
    for (const Actor* actor = this; actor; actor = actor->GetParent())
        if (const Control* control = DynamicCast<Control>(actor); control && !control->m_enabled)
            return false;
    return true;
}

void Control::SetEnabled(bool enabled)
{
    // Dropping the focus happens on any change, to enabled as well, and before the flag is stored.
    if (enabled != m_enabled)
        DropFocus();
    m_enabled = enabled;
}

void Control::OnFocusGained()
{
}

void Control::OnFocusLost()
{
}

bool Control::HasFocus() const
{
    const FocusManager* manager = FocusManager::Current();
    return manager && manager->GetFocused() == this;
}

bool Control::IsHovered(int device) const
{
    const FocusManager* manager = FocusManager::Current();
    return manager && manager->GetHovered(device) == this;
}

void Control::DropFocus()
{
    // Current is not null here, because HasFocus returned true only with a manager present.
    if (HasFocus())
        FocusManager::Current()->SetFocus(nullptr);
}

void Control::SetTransparent(bool transparent)
{
    // Unlike SetEnabled, the focus is dropped even when the value stays the same.
    DropFocus();
    m_transparent = transparent;
}

} // namespace Vell
