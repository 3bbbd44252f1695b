// Vell::InputDevice and its parts: the components (buttons and axes) of one input device, the
// events it produced in the current frame, and the virtual player device whose abstract buttons
// and axes are bound to components of physical devices.
//
// Game and UI code reads the virtual devices and the frame's event list (Vell::InputSystem)
// rather than the hardware. Main thread only.
#pragma once

#include "Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vell {

class InputDevice;
class InputSystem;

// A named part of a device.
class InputComponent {
public:
    explicit InputComponent(std::string name) : m_name(std::move(name)) {}
    virtual ~InputComponent() = default;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

class InputButton : public InputComponent {
public:
    explicit InputButton(std::string name) : InputComponent(std::move(name)) {}

    bool GetState() const { return m_state; }
    bool GetPreviousState() const { return m_previousState; }
    // The previous state takes the current one first.
    void SetState(bool state)
    {
        m_previousState = m_state;
        m_state = state;
    }

private:
    bool m_state = false;
    bool m_previousState = false;
};

class InputAxis : public InputComponent {
public:
    InputAxis(std::string name, float value, float rangeMin, float rangeMax)
        : InputComponent(std::move(name)), m_value(value), m_previousValue(value),
          m_rangeMin(rangeMin), m_rangeMax(rangeMax)
    {
    }

    float GetValue() const { return m_value; }
    float GetPreviousValue() const { return m_previousValue; }
    float GetOffset() const { return m_offset; }
    void SetOffset(float offset) { m_offset = offset; }
    float GetRangeMin() const { return m_rangeMin; }
    float GetRangeMax() const { return m_rangeMax; }
    void SetRange(float rangeMin, float rangeMax)
    {
        m_rangeMin = rangeMin;
        m_rangeMax = rangeMax;
    }
    // The previous value takes the current one; the offset is added to the raw value.
    void SetValue(float rawValue)
    {
        m_previousValue = m_value;
        m_value = m_offset + rawValue;
    }

private:
    float m_value;
    float m_previousValue;
    float m_offset = 0.0f;
    float m_rangeMin;
    float m_rangeMax;
};

// One input event of a frame, copied by value.
class InputEvent {
public:
    enum Kind : int {
        Pressed = 1,
        Released = 2,
        Repeated = 3, // auto-repeat of a held key
        Character = 4,
        AxisMoved = 5,
    };

    int Kind = 0;
    std::string DeviceType;
    int DeviceIndex = 0;
    std::string Component; // empty for character events
    // Axis events: the axis value; pressed events: 1.
    float Value = 0.0f;
    // Character events: the character code (one byte).
    unsigned char Char = 0;

    // Kind Pressed or Repeated, and both names equal.
    bool IsButtonPressed(const std::string& deviceType, const std::string& component) const;
    // Kind Character from a device of the type.
    bool IsCharacterFrom(const std::string& deviceType) const;
    // The character of a character event, else 0.
    unsigned char GetCharacter() const;
    // For an event of a "VIRTUAL" device, the input system's virtual device of DeviceIndex;
    // else null.
    InputDevice* GetVirtualDevice() const;
    bool IsVirtualButtonPressed(const std::string& component) const;
    bool IsVirtualButtonPressedOrRepeated(const std::string& component) const;
    bool IsVirtualButtonReleased(const std::string& component) const;
    // An axis event of a virtual device on either component.
    bool IsVirtualAxisMoved(const std::string& a, const std::string& b) const;
};

class InputDevice {
public:
    InputDevice(std::string typeName, int index);
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    virtual bool IsConnected() const { return true; }
    // Gathers the device's state and events of the frame.
    virtual void Update(bool active) = 0;

    const std::string& GetTypeName() const { return m_typeName; }
    int GetIndex() const { return m_index; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Enabled and connected.
    bool IsAvailable() const { return m_enabled && IsConnected(); }

    InputAxis* AddAxis(const std::string& name, float value, float rangeMin, float rangeMax);
    InputButton* AddButton(const std::string& name);
    // Takes ownership. An empty name is fatal; a name used twice panics
    // "Device \"%s\" already contains component \"%s\"".
    InputComponent* AddComponent(std::unique_ptr<InputComponent> component);

    InputComponent* FindComponent(const std::string& name) const;
    // Null when missing or when the component is an axis.
    InputButton* GetButton(const std::string& name) const;
    // Null when missing or when the component is a button.
    InputAxis* GetAxis(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<InputComponent>>& GetComponents() const
    {
        return m_components;
    }

    // A missing component, or one of the other kind, is fatal.
    void SetButtonState(const std::string& name, bool state);
    void SetAxisValue(const std::string& name, float rawValue);
    void SetAxisRange(const std::string& name, float rangeMin, float rangeMax);

    const std::vector<InputEvent>& GetEvents() const { return m_events; }
    void QueueEvent(const InputEvent& event) { m_events.push_back(event); }
    void ClearEvents() { m_events.clear(); }
    // An axis event for every axis, in name order, that moved by 0.001 or more.
    void QueueAxisEvents();

    // The axes "X" and "Y" mapped from game-window pixels to the application's view rectangle.
    Vector2 GetPointerPosition() const;

private:
    std::string m_typeName;
    int m_index;
    bool m_enabled = false;
    std::map<std::string, std::unique_ptr<InputComponent>> m_components;
    std::vector<InputEvent> m_events;
};

// The device of one player (0 to 3), fed by bindings to physical devices.
class VirtualInputDevice : public InputDevice {
public:
    struct Binding {
        int Kind; // 1 button, 0 axis
        std::string VirtualComponent;
        std::string DeviceType;
        std::string PhysicalComponent;
    };

    // With its components and the default bindings of the platform. A second device for the
    // same player, or a player outside 0 to 3, is fatal.
    VirtualInputDevice(InputSystem* system, int player);
    ~VirtualInputDevice() override;

    bool IsConnected() const override;
    void Update(bool active) override;

    void Bind(const std::string& virtualComponent, const std::string& deviceType,
              const std::string& physicalComponent);
    void SetDefaultBindings();
    void ForwardEvent(const InputEvent& event);

    const std::vector<Binding>& GetBindings() const { return m_bindings; }

    // The platform code that picks the default bindings and the connection rule: 1 on this
    // build (a desktop with a mouse).
    static int GetPlatformCode();

private:
    InputSystem* m_system;
    std::vector<Binding> m_bindings;
    std::vector<InputDevice*> m_bindingDevices; // per binding, found anew each update
};

} // namespace Vell
