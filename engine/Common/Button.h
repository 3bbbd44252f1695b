// Vell::Button: a push button drawn by its skin.
//
// The skin shows the button's visual state by playing from the marker of the state's name:
// 0 "Normal", 1 "Focus", 2 "Press", 3 "Disable"; each change is reported to the enclosing scene
// (Vell::Scene::OnButtonStateChanged). The focused button is pressed by a virtual "OK", or by a
// virtual "BUTTON_A" of a player whose pointer hovers it. A press plays "Press" and holds all
// input back (the focus manager's InputDelay) until the press animation reaches the stop marker
// after "Press"; the click reaches the scene (Vell::Scene::OnButtonClicked) in the update after
// the skin's timeline stopped, and the button settles to its focus or normal state again.
//
// Text is the caption, written into the skin's text presenter at every update step.
#pragma once

#include "SkinnedControl.h"

#include <string>

namespace Vell {

class Button : public AnimableClass<Button, SkinnedControl> {
public:
    enum VisualState : int {
        StateNormal = 0,
        StateFocus = 1,
        StatePress = 2,
        StateDisable = 3,
    };

    Button();
    static void RegisterProperties();

    // The caption into the skin, the skinned control's step, then a pending click once the skin's
    // timeline stopped.
    void UpdateStep(int milliseconds) override;
    // Takes a press: a virtual "OK" of any player, or a virtual "BUTTON_A" of a player that
    // hovers the button. Ignored without a skin and while a click is pending.
    void HandleFocusedInput(const InputEvent& event) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void UpdateVisualState() override;

    // ---- Button's operations -----------------------------------------------------------------
    // Tells the enclosing scene.
    virtual void Click();
    // Notifies the scene of the state, plays the state's marker on the skin and, for "Press",
    // holds input back for the length of the press animation. Nothing without a skin or for an
    // index that names no state.
    virtual void SetVisualState(int state);

    // The marker name of a visual state, or null for an index that names none.
    static const char* GetStateName(int state);
    // "Focus" while focused, else "Normal" while enabled, else "Disable".
    int GetSettledState() const;

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    // Whether a press was taken and its click is pending.
    bool IsPressed() const { return m_pressed; }

private:
    std::string m_text;
    bool m_pressed = false;
};

// The frames from the actor's marker of that name to the next marker, when that next marker
// stops the timeline (stop or stop and delete); 0 otherwise, and when the marker is missing or
// the last one.
int GetFramesToStop(const Actor& actor, const std::string& markerName);

} // namespace Vell
