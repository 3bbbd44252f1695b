// Vell::Slider: a value between RangeMin and RangeMax, shown by the skin's timeline.
//
// The skin's markers "<State>Low" and "<State>High" (State: Normal, Focus or Disable) mark the
// stretch of its timeline that maps RangeMin to RangeMax; at every update step the skin is shown
// at the time of the clamped Value. The focused slider steps its value with the virtual
// "INCREASE" and "DECREASE", and a player whose pointer hovers it drags it with "BUTTON_A" along
// the skin's direct child "Rail" (a spline) until any "BUTTON_A" release or the loss of focus.
// The skin's direct child "SliderThumb" is the knob; it plays "Focus" and "Normal" with the
// focus. Every set of Value, also an equal one, is reported to the enclosing scene
// (Vell::Scene::OnSliderChanged). Value itself is not clamped.
#pragma once

#include "SkinnedControl.h"

namespace Vell {

class Slider : public AnimableClass<Slider, SkinnedControl> {
public:
    Slider();
    // Drops the focus first, so that it ends as a focused slider would lose it.
    ~Slider() override;
    static void RegisterProperties();

    // The skinned control's step; then the skin is shown at the value's time and the thumb takes
    // a further step.
    void UpdateStep(int milliseconds) override;
    // Dragging and stepping; nothing without a skin.
    void HandleFocusedInput(const InputEvent& event) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void UpdateVisualState() override;

    // ---- Slider's operations -----------------------------------------------------------------
    // Tells the enclosing scene.
    virtual void OnValueChanged();

    // The value limited to the range (RangeMin first when the range is empty).
    float Clamp(float value) const;
    // The skin's first direct child named "SliderThumb", or null.
    Actor* GetThumb();
    // Sets Value from the point of the rail nearest to a point in view coordinates. Nothing
    // without a rail, with a rail of no length or with an empty range.
    void SetValueFromPoint(float x, float y);

    float GetRangeMin() const { return m_rangeMin; }
    void SetRangeMin(float value) { m_rangeMin = value; }
    float GetRangeMax() const { return m_rangeMax; }
    void SetRangeMax(float value) { m_rangeMax = value; }
    float GetValue() const { return m_value; }
    // Stores the value, unclamped, and reports it, also when it is unchanged.
    void SetValue(float value);
    float GetStep() const { return m_step; }
    void SetStep(float step) { m_step = step; }
    bool IsDragging() const { return m_dragging; }
    // The player whose pointer drags the slider; -1 before the first drag.
    int GetDragDevice() const { return m_dragDevice; }

private:
    float m_rangeMin = 0.0f;
    float m_rangeMax = 100.0f;
    float m_value = 0.0f;
    float m_step = 1.0f;
    bool m_dragging = false;
    int m_dragDevice = -1;
};

} // namespace Vell
