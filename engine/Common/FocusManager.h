// Vell::FocusManager: which control of the user interface has the input focus, which one each
// pointer device hovers, and which controls receive each input event of the frame.
//
// The engine application owns the one instance. At every input step it sets the root (its root
// scene) and calls ProcessInputEvents; at every update step it calls Update before updating the
// scene.
//
// The focus list is built anew for every event and every update: the controls below the root's
// children, front to back, each after everything inside it. The walk descends only through
// active, non-transparent controls (and below the first level only through enabled child
// entries). The first Modal control of the list is the navigation limit: what comes after it is
// behind it and cut off from navigation and from HandleInput.
//
// Focus moves with the virtual buttons "NEXT" and "PREVIOUS", with a press of "BUTTON_A" on a
// control under the device's pointer and, while HoverFocus is set, with the pointer moving onto
// another control (or onto nothing, which drops the focus).
//
// Main thread only.
#pragma once

#include "Vector2.h"

#include <vector>

namespace Vell {

class Actor;
class Control;
class InputEvent;

class FocusManager {
public:
    static constexpr int kPointerDevices = 4;
    using ControlList = std::vector<Control*>;

    FocusManager();
    // Leaves the application first when it is registered there, so that controls destroyed
    // afterwards do not reach a deleted manager.
    ~FocusManager();
    FocusManager(const FocusManager&) = delete;
    FocusManager& operator=(const FocusManager&) = delete;

    // The application's focus manager, or null; never creates the application.
    static FocusManager* Current();

    // ---- Per frame ---------------------------------------------------------------------------
    // Counts InputDelay down and drops the focus of a control that left the focus list.
    // Nothing while there is no root.
    void Update(int milliseconds);
    // HandleInputEvent for each event of the input system's frame, in order. Nothing while
    // InputDelay is positive, while there is no root or while no input system exists.
    void ProcessInputEvents();
    // Navigates by the event, then hands it to the focused control (HandleFocusedInput) and to
    // every control of the focus list that is enabled in the hierarchy: HandleInput for those
    // up to the first enabled modal one, HandleInputUnblocked for all of them.
    void HandleInputEvent(const InputEvent& event);

    // ---- Focus -------------------------------------------------------------------------------
    // Gives the focus to a focusable control, or drops it with null: the control that had it
    // gets OnFocusLost, the new one takes the focus counter's value as its stamp and gets
    // OnFocusGained. A control that has the focus already, or cannot take it, changes nothing.
    void SetFocus(Control* control);
    Control* GetFocused() const { return m_focused; }
    // Null for an index that is no pointer device.
    Control* GetHovered(int device) const;
    void SetHovered(int device, Control* control);
    // Clears the focus and every hover that point to the control, without notifications, and
    // takes it out of a focus list being walked.
    void ForgetControl(const Control* control);

    // ---- Focus lists -------------------------------------------------------------------------
    // The focus list below the root (empty without one).
    void BuildFocusList(ControlList& list) const;
    // Appends the controls of the actor's subtree to the list, each after its children; stops at
    // an actor that is no control, is not active or is transparent.
    static void CollectControls(Actor* actor, ControlList& list);
    // The first modal control, else the last control; null for an empty list.
    static Control* GetNavigationLimit(const ControlList& list);
    // The most recently focused focusable control up to the first modal one; among never-focused
    // ones a DefaultFocus control; ties go to the earlier control.
    static Control* FindDefaultFocus(const ControlList& list);
    // The next (or previous) focusable control after current, cycling through the list up to the
    // navigation limit; current itself when it is the only one. Null when current is not listed.
    static Control* FindNext(const ControlList& list, const Control* current, bool forward);
    // The first focusable control up to the first modal one that is hit at the point.
    static Control* FindAt(const ControlList& list, const Vector2& point);
    // Whether the control is listed, focusable, up to the first modal one.
    static bool Contains(const ControlList& list, const Control* control);

    Actor* GetRoot() const { return m_root; }
    void SetRoot(Actor* root) { m_root = root; }
    bool GetHoverFocus() const { return m_hoverFocus; }
    void SetHoverFocus(bool hoverFocus) { m_hoverFocus = hoverFocus; }
    // While positive, no input event is processed.
    int GetInputDelay() const { return m_inputDelay; }
    void SetInputDelay(int milliseconds) { m_inputDelay = milliseconds; }

    // The process-wide counter that stamps each focus change; the first focus ever gets 0.
    static int GetFocusCounter();

private:
    void Navigate(const ControlList& list, const InputEvent& event);

    Actor* m_root = nullptr;
    Control* m_hovered[kPointerDevices] = {nullptr, nullptr, nullptr, nullptr};
    Control* m_focused = nullptr;
    bool m_hoverFocus = true;
    int m_inputDelay = 0;
    // The list of the event being handled; a control destroyed by a handler is nulled in it.
    ControlList m_list;
};

} // namespace Vell
