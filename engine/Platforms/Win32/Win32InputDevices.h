// The Windows input devices: keyboard and mouse fed by the game window's messages, the joystick
// polled through WinMM once per frame.
//
// Events that arrive by message between two frames wait in a device's pending list and become
// its events at its next update. Main thread only (the game window's thread).
#pragma once

#include "InputDevice.h"

#include <Win32Kernel.h>

#include <array>
#include <string>
#include <vector>

namespace Vell::Win32 {

class InputDevice : public Vell::InputDevice {
public:
    using Vell::InputDevice::InputDevice;

    // True when the device consumed the message.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    // The pending events become the frame's events (only while active); pending is emptied.
    void DeliverPending(bool active);
    // Sets the button and queues a pressed or released event, only when its state changes.
    void ChangeButton(const std::string& name, bool state);

    std::vector<InputEvent> m_pending;
};

// "KEYBOARD" 0: one button per named key.
class Keyboard : public InputDevice {
public:
    static constexpr int kKeyCodes = 256;

    Keyboard();
    void Update(bool active) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The name of a Windows virtual-key code, empty where the code has none.
    static const std::string& GetKeyName(int code);

private:
    static const std::array<std::string, kKeyCodes>& KeyNames();
};

// "MOUSE" 0: axes "X" and "Y" in client pixels, buttons "LEFT_BUTTON", "RIGHT_BUTTON" and the
// wheel's "WHEEL_UP" and "WHEEL_DOWN", which are pressed and released in the same frame.
class Mouse : public InputDevice {
public:
    Mouse();
    void Update(bool active) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    int GetCursorX() const { return m_cursorX; }
    int GetCursorY() const { return m_cursorY; }

private:
    void QueueButton(const char* name, int kind);

    int m_cursorX = 0;
    int m_cursorY = 0;
};

// "JOYSTICK" 0: the first WinMM joystick that answers. Axes run from 0 to 1 and rest at 0.5
// while it is disconnected.
class Joystick : public InputDevice {
public:
    Joystick();
    bool IsConnected() const override { return m_connected; }
    // Polls the joystick; its events are delivered whatever the active flag.
    void Update(bool active) override;
    // The button messages of the first two joysticks, which report buttons 1 to 4 that way.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    int GetJoystickId() const { return m_joystickId; }

private:
    void SetButtonBits(unsigned int bits, int first, int count);
    // Position within the range mapped to 0..1 (0.5 for an empty range).
    void SetAxis(const char* name, unsigned int position, unsigned int rangeMin, unsigned int rangeMax);

    int m_joystickId = 0;
    bool m_connected = false;
};

} // namespace Vell::Win32
