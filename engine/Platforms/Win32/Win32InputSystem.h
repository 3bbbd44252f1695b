// Vell::Win32::InputSystem: the input system on Windows. Keyboard and mouse are fed by the game
// window's messages (the engine application's window procedure hands every message here first);
// the mouse position is read from the system cursor and the joystick is polled through WinMM.
//
// Created on the game window's first message; main thread only.
#pragma once

#include "InputSystem.h"
#include "Win32InputDevices.h"

#include <Win32Kernel.h>

namespace Vell::Win32 {

class InputSystem : public Vell::InputSystem {
public:
    // Registers raw input, creates the default devices, the four virtual devices, enables the
    // keyboard and the mouse, and adds a joystick, whose type stays disabled.
    InputSystem();

    // The frame's update; the argument is not used: the application's activation decides.
    void Update(bool active = true) override;
    // True when a device consumed the message. WM_ACTIVATEAPP sets the active flag and is passed on.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The game window as the mouse's raw-input target; a refusal panics.
    void InitializeRawInput();
    // Adds a mouse and a keyboard where none exists, and says so (DevicesChanged).
    void CreateDefaultDevices();

    bool IsActive() const { return m_active; }

private:
    bool m_active = true;
};

} // namespace Vell::Win32
