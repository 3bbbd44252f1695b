/*
 * Stores the slider value raw, shows it by seeking the skin's timeline between the current state's
 * Low and High markers, and changes it through step keys or a drag along the skin's Rail spline.
 * HandleFocusedInput turns a BUTTON_A press over the slider into a drag that follows the dragging
 * player's pointer through SetValueFromPoint, and INCREASE/DECREASE add or subtract Step with
 * clamping. Each change goes through OnValueChanged to the parent scene. UpdateStep reads m_value
 * again at every step, so a new value shows on the skin at the next step.
 */
#include "Slider.h"

#include "InputSystem.h"
#include "Scene.h"
#include "Spline.h"
#include "TimelineFrames.h"

#include <cmath>
#include <string>

VELL_REGISTER_CLASS(Vell::Slider)

namespace Vell {

namespace {
// A rail is a Vell::Spline: its length, and the distance along it of its point nearest to the
// point of its own space. False for a rail of any other class, which drags nothing.
bool MeasureRail(const Actor& rail, const Vector2& point, float& length, float& distance)
{
    const Spline* spline = DynamicCast<Spline>(&rail);
    if (!spline)
        return false;
    length = spline->GetLength();
    // Fails for a rail of any class other than Spline, so such a rail leaves the value alone.
    distance = spline->GetDistanceAt(point);
    return true;
}
} // namespace

void Slider::RegisterProperties()
{
    AddAnimableProperty("RangeMin", &Slider::GetRangeMin, &Slider::SetRangeMin);
    AddAnimableProperty("RangeMax", &Slider::GetRangeMax, &Slider::SetRangeMax);
    AddAnimableProperty("Value", &Slider::GetValue, &Slider::SetValue);
    AddAnimableProperty("Step", &Slider::GetStep, &Slider::SetStep);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::FloatProperty { Name 'RangeMin' } "
                "Metadata::FloatProperty { Name 'RangeMax' } "
                "Metadata::FloatProperty { Name 'Value' } "
                "Metadata::FloatProperty { Name 'Step' } ] }");
}

Slider::Slider()
{
    // Lets the slider take focus, through which it gets its input events.
    SetFocusable(true);
}

Slider::~Slider()
{
    DropFocus();
}

void Slider::SetValue(float value)
{
    m_value = value;
    OnValueChanged();
}

void Slider::OnValueChanged()
{
    // GetNotifiedScene looks only at the direct parent; without a scene there the change is
    // reported to nobody.
    if (Scene* scene = GetNotifiedScene())
        scene->OnSliderChanged(this);
}

float Slider::Clamp(float value) const
{
    // For an inverted range the lower test wins: with RangeMin 10 and RangeMax 0, value 5 gives 10
    // and value 20 gives 0.
    if (value < m_rangeMin)
        return m_rangeMin;
    if (value > m_rangeMax)
        return m_rangeMax;
    return value;
}

Actor* Slider::GetThumb()
{
    const Graphic* skin = GetSkin();
    // Only the skin's direct children are searched; with no skin there is no thumb.
    return skin ? skin->GetChildren().FindByName("SliderThumb") : nullptr;
}

//-----------------------------------------------------------------------------
// Visual state
//-----------------------------------------------------------------------------
void Slider::UpdateVisualState()
{
    Graphic* skin = GetSkin();
    if (!skin)
        return;
    // Focus takes priority over Disable, so a disabled slider that has focus shows "Focus".
    const char* name = HasFocus() ? "Focus" : GetEnabled() ? "Normal" : "Disable";
    skin->PlayFromMarker(name);
    if (Actor* thumb = GetThumb())
        thumb->PlayFromMarker(name);
}

void Slider::OnFocusGained()
{
    // Only the thumb replays here; the skin follows the focus through UpdateStep, which then picks
    // the "FocusLow"/"FocusHigh" markers.
    if (Actor* thumb = GetThumb())
        thumb->PlayFromMarker("Focus");
}

void Slider::OnFocusLost()
{
    if (Actor* thumb = GetThumb())
        thumb->PlayFromMarker("Normal");
    // Ending the drag here means a BUTTON_A release that arrives after the focus is gone cannot
    // leave the slider dragging.
    m_dragging = false;
}

void Slider::UpdateStep(int milliseconds)
{
    SkinnedControl::UpdateStep(milliseconds);
    Graphic* skin = GetSkin();
    if (!skin)
        return;
    skin->SetSize(GetSize());
    // The same state rule as UpdateVisualState picks the pair of markers.
    const std::string state = HasFocus() ? "Focus" : GetEnabled() ? "Normal" : "Disable";
    const Marker* low = skin->FindMarker(state + "Low");
    const Marker* high = skin->FindMarker(state + "High");
    // Without both markers or with an empty range the timeline is not seeked and plays on
    // unchanged.
    if (low && high && m_rangeMin < m_rangeMax) {
        const std::int64_t lowTime = TimelineFrameStart(low->GetFrame());
        const std::int64_t span = TimelineFrameStart(high->GetFrame()) - lowTime;
        const float fraction = (Clamp(m_value) - m_rangeMin) / (m_rangeMax - m_rangeMin);
        // E.g. range 0 to 100, value 25, Low starting at 1000 and High at 3000: span 2000,
        // fraction 0.25, time 1500. A High before Low gives a negative span and runs the mapping
        // backwards.
        const float time = fraction * static_cast<float>(span) + static_cast<float>(lowTime);
        // A value that is no number (or a range too wide for a float) leaves the timeline.
        if (std::isfinite(time)) {
            skin->ApplyChildAnimators(static_cast<std::int64_t>(time));
            // A zero-length step updates the skin at the seeked time without moving its time on.
            skin->UpdateStep(0);
        }
    }
    // The thumb, a child of the skin, already stepped with it: its timeline advances twice per
    // step, as existing skins are timed.
    if (Actor* thumb = GetThumb())
        thumb->UpdateStep(milliseconds);
}

//-----------------------------------------------------------------------------
// Input
//-----------------------------------------------------------------------------
void Slider::SetValueFromPoint(float x, float y)
{
    Graphic* skin = GetSkin();
    Actor* rail = skin ? skin->GetChildren().FindByName("Rail") : nullptr;
    if (!rail)
        return;
    // The rail's world transform runs up to the skin, which lies on the slider's own space.
    Matrix32 railTransform;
    Matrix32 sliderTransform;
    rail->GetWorldTransform(railTransform);
    GetWorldTransform(sliderTransform);
    Vector2 local;
    // The composed transform takes view coordinates into the rail's space; if the mapping fails
    // the value is kept.
    if (!MapToLocal(railTransform * sliderTransform, Vector2(x, y), local))
        return;
    float length = 0.0f;
    float distance = 0.0f;
    // The negated comparisons also reject NaN lengths and ranges.
    if (!MeasureRail(*rail, local, length, distance) || !(length > 0.0f) || !(m_rangeMin < m_rangeMax))
        return;
    // E.g. range 0 to 100, rail length 200, nearest point 50 along it: value 25.
    m_value = (m_rangeMax - m_rangeMin) * (distance / length) + m_rangeMin;
    OnValueChanged();
}

void Slider::HandleFocusedInput(const InputEvent& event)
{
    if (!GetSkin())
        return;
    if (!m_dragging && event.IsVirtualButtonPressed("BUTTON_A") && IsHovered(event.DeviceIndex)) {
        m_dragging = true;
        // The device is kept so that later events read the pointer of the player who started the
        // drag.
        m_dragDevice = event.DeviceIndex;
    }
    if (m_dragging && event.IsVirtualButtonReleased("BUTTON_A"))
        m_dragging = false;
    if (m_dragging) {
        if (const InputDevice* device = GetPlayerInputDevice(m_dragDevice)) {
            const Vector2 pointer = device->GetPointerPosition();
            // The pointer is read from that device and the value is set on every focused input
            // event while dragging, so the scene is notified even when the pointer has not moved.
            SetValueFromPoint(pointer.X, pointer.Y);
        }
    }
    if (event.IsVirtualButtonPressedOrRepeated("INCREASE")) {
        // Unlike SetValue, stepping clamps: value 99.5 with Step 1 and RangeMax 100 gives 100.
        // INCREASE wins when one event carries both keys.
        m_value = Clamp(m_value + m_step);
        OnValueChanged();
    } else if (event.IsVirtualButtonPressedOrRepeated("DECREASE")) {
        m_value = Clamp(m_value - m_step);
        OnValueChanged();
    }
}

} // namespace Vell
