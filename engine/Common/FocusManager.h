// Vell::FocusManager: which control of the user interface has the input focus, and which one
// each pointer device hovers.
//
// The engine application owns the one instance. This is the focus state and the operations the
// controls use (Vell::Control); the routing of the frame's input events to the controls joins it
// with the input system.
//
// Main thread only.
#pragma once

namespace Vell {

class Actor;
class Control;

class FocusManager {
public:
    static constexpr int kPointerDevices = 4;

    FocusManager() = default;
    // Leaves the application first when it is registered there, so that controls destroyed
    // afterwards do not reach a deleted manager.
    ~FocusManager();
    FocusManager(const FocusManager&) = delete;
    FocusManager& operator=(const FocusManager&) = delete;

    // The application's focus manager, or null; never creates the application.
    static FocusManager* Current();

    // The frame's update: counts the input delay down and drops a focus that is no longer
    // reachable. Nothing while the root is null.
    void Update(int milliseconds);
    // Routes each input event of the frame to the controls, unless the input delay runs or the
    // root is null.
    void ProcessInputEvents();

    // Gives the focus to a focusable control, or drops it with null: the control that had it
    // gets OnFocusLost, the new one takes the focus counter's value as its stamp and gets
    // OnFocusGained. A control that has the focus already, or cannot take it, changes nothing.
    void SetFocus(Control* control);
    Control* GetFocused() const { return m_focused; }
    // Null for an index that is no pointer device.
    Control* GetHovered(int device) const;
    void SetHovered(int device, Control* control);
    // Clears the focus and every hover that point to the control, without notifications.
    void ForgetControl(const Control* control);

    Actor* GetRoot() const { return m_root; }
    void SetRoot(Actor* root) { m_root = root; }
    bool GetHoverFocus() const { return m_hoverFocus; }
    void SetHoverFocus(bool hoverFocus) { m_hoverFocus = hoverFocus; }
    int GetInputDelay() const { return m_inputDelay; }
    void SetInputDelay(int milliseconds) { m_inputDelay = milliseconds; }

    // The process-wide counter that stamps each focus change; the first focus ever gets 0.
    static int GetFocusCounter();

private:
    Actor* m_root = nullptr;
    Control* m_hovered[kPointerDevices] = {nullptr, nullptr, nullptr, nullptr};
    Control* m_focused = nullptr;
    bool m_hoverFocus = true;
    int m_inputDelay = 0;
};

} // namespace Vell
