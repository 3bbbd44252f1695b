/*
 * Implements the skinned push button. HandleFocusedInput starts a press, UpdateStep finishes it
 * once the skin's timeline stops, and SetVisualState plays the skin's markers and notifies the
 * scene. m_pressed is set on a press and cleared only in UpdateStep, so one press is pending at a
 * time and further input is ignored until its click.
 */
#include "Button.h"

#include "FocusManager.h"
#include "InputDevice.h"
#include "Scene.h"
#include "TimelineFrames.h"

VELL_REGISTER_CLASS(Vell::Button)

namespace Vell {

namespace {
// Indexed by VisualState, so the order must match the enum values 0 to 3.
constexpr const char* kStateNames[] = {"Normal", "Focus", "Press", "Disable"};
} // namespace

void Button::RegisterProperties()
{
    AddAnimableProperty("Text", &Button::GetText, &Button::SetText);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::StringProperty { Name 'Text' Localizable true } ] }");
}

Button::Button()
{
    SetFocusable(true);
}

const char* Button::GetStateName(int state)
{
    return state >= StateNormal && state <= StateDisable ? kStateNames[state] : nullptr;
}

int Button::GetSettledState() const
{
    if (HasFocus())
        return StateFocus;
    return GetEnabled() ? StateNormal : StateDisable;
}

void Button::Click()
{
    if (Scene* scene = GetNotifiedScene())
        scene->OnButtonClicked(this);
}

void Button::SetVisualState(int state)
{
    const char* name = GetStateName(state);
    Graphic* skin = GetSkin();
    if (!name || !skin)
        return;
    if (Scene* scene = GetNotifiedScene())
        scene->OnButtonStateChanged(this, state, name);
    skin->PlayFromMarker(name);
    if (state == StatePress) {
        if (FocusManager* manager = FocusManager::Current())
            manager->SetInputDelay(static_cast<int>(TimelineFrameStart(GetFramesToStop(*skin, name))));
    }
}

void Button::OnFocusGained()
{
    if (GetSkin())
        SetVisualState(StateFocus);
}

void Button::OnFocusLost()
{
    if (GetSkin())
        SetVisualState(GetEnabled() ? StateNormal : StateDisable);
}

void Button::UpdateVisualState()
{
    if (GetSkin())
        SetVisualState(GetSettledState());
}

void Button::HandleFocusedInput(const InputEvent& event)
{
    if (!GetSkin() || m_pressed)
        return;
    const bool press = event.IsVirtualButtonPressed("OK") ||
                       (event.IsVirtualButtonPressed("BUTTON_A") && IsHovered(event.DeviceIndex));
    if (!press)
        return;
    SetVisualState(StatePress);
    m_pressed = true;
}

void Button::UpdateStep(int milliseconds)
{
    // The caption is written on every step before the base step, so text set from a property or
    // animation reaches the skin.
    SetSkinText(m_text);
    SkinnedControl::UpdateStep(milliseconds);
    const Graphic* skin = GetSkin();
    // The click waits until the skin's timeline has stopped. If the skin is removed while a press
    // is pending, the press stays pending.
    if (!m_pressed || !skin || skin->IsPlaying())
        return;
    m_pressed = false;
    Click();
    // The settled state is chosen after Click, so a handler that disables the button or moves
    // focus is reflected in the skin.
    SetVisualState(GetSettledState());
}

int GetFramesToStop(const Actor& actor, const std::string& markerName)
{
    const Marker* marker = actor.FindMarker(markerName);
    if (!marker)
        return 0;
    const MarkerCollection& markers = actor.GetMarkers();
    // Looks at the marker right after the named one. For example, "Press" at frame 10 followed by
    // a Stop marker at frame 25 gives 15; a following marker of any other command gives 0.
    const std::uint32_t next = markers.IndexOf(marker) + 1;
    if (next >= markers.GetCount() || !markers.GetAt(next))
        return 0;
    const Marker* stop = markers.GetAt(next);
    const MarkerCommand command = stop->GetCommand();
    if (command != MarkerCommand::Stop && command != MarkerCommand::StopAndDelete)
        return 0;
    return stop->GetFrame() - marker->GetFrame();
}

} // namespace Vell
