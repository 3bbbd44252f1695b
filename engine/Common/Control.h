// Vell::Control: the graphic that takes part in focus and input.
//
// The focus manager (Vell::FocusManager) routes input events to controls and gives the focus to
// one of them. A control can be enabled or disabled (also through an ancestor control),
// transparent to input with its whole subtree, preferred as first focus, and modal: a modal
// control cuts off input and focus to everything behind it. A control drops the focus at once
// when it is hidden, disabled or made transparent through its setters, and the focus manager
// forgets it when it is destroyed.
#pragma once

#include "Graphic.h"

namespace Vell {

class InputEvent;

class Control : public AnimableClass<Control, Graphic> {
public:
    Control();
    // The focus manager, when there is one, forgets the control as focused and hovered.
    ~Control() override;
    static void RegisterProperties();

    // Drops the focus when the visibility changes, then stores it.
    void SetVisible(bool visible) override;

    // ---- Control's operations, in slot order -------------------------------------------------
    // For the focused control only.
    virtual void HandleFocusedInput(const InputEvent& event);
    // For each control in front of the first modal one (and that one).
    virtual void HandleInput(const InputEvent& event);
    // For every control.
    virtual void HandleInputUnblocked(const InputEvent& event);
    // Focusable, enabled in the hierarchy and active in the hierarchy.
    virtual bool IsFocusable() const;
    // False when this control or an ancestor control is disabled.
    virtual bool IsEnabledInHierarchy() const;
    // Drops the focus when the value changes, then stores it.
    virtual void SetEnabled(bool enabled);
    virtual void OnFocusGained();
    virtual void OnFocusLost();

    // Whether the application's focus manager exists and focuses this control.
    bool HasFocus() const;
    // Whether the focus manager's hovered control for the pointer device is this one.
    bool IsHovered(int device) const;
    // Clears the focus manager's focus when this control holds it.
    void DropFocus();

    bool GetTransparent() const { return m_transparent; }
    // Drops the focus (when held), then stores the value, changed or not.
    void SetTransparent(bool transparent);
    bool GetEnabled() const { return m_enabled; }
    bool GetDefaultFocus() const { return m_defaultFocus; }
    void SetDefaultFocus(bool defaultFocus) { m_defaultFocus = defaultFocus; }
    bool GetModal() const { return m_modal; }
    void SetModal(bool modal) { m_modal = modal; }
    // Not a property: the UI control classes set it.
    bool GetFocusable() const { return m_focusable; }
    void SetFocusable(bool focusable) { m_focusable = focusable; }
    // The focus counter's value when the control last gained the focus (0 if never).
    int GetFocusStamp() const { return m_focusStamp; }
    void SetFocusStamp(int stamp) { m_focusStamp = stamp; }

private:
    bool m_transparent = false;
    bool m_enabled = true;
    bool m_defaultFocus = false;
    bool m_focusable = false;
    bool m_modal = false;
    int m_focusStamp = 0;
};

} // namespace Vell
