/*
 * Sets up and runs the Windows input system. The constructor registers the game window for raw
 * mouse input before creating any devices. Each update confines or frees the cursor and re-adds
 * any missing default devices before running the base update. Window messages are offered to each
 * physical Windows device in turn until one of them consumes the message.
 */
#include "Win32InputSystem.h"

#include "Diagnostics.h"
#include "GameRenderWindow.h"
#include "ZoraCommon.h"

namespace Vell::Win32 {

namespace {
constexpr const char* kSourceFile = "Platforms/Win32/Win32InputSystem";
// Passed with the file name to Panic when raw input registration fails.
constexpr int kRawInputLine = 87;

HWND GameWindowHandle()
{
    const GameRenderWindow* window = SubsystemBase<GameRenderWindow>::GetInstance();
    return window ? window->GetHandle() : nullptr;
}
} // namespace

InputSystem::InputSystem()
{
    InitializeRawInput();
    CreateDefaultDevices();
    CreateVirtualDevices();
    EnableDeviceType("KEYBOARD", true);
    EnableDeviceType("MOUSE", true);
    AddDevice(std::make_unique<Joystick>());
}

void InputSystem::InitializeRawInput()
{
    RAWINPUTDEVICE mouse{};
    // Usage page 1 with usage 2 is the HID generic-desktop mouse.
    mouse.usUsagePage = 1;
    mouse.usUsage = 2;
    mouse.dwFlags = 0;
    mouse.hwndTarget = GameWindowHandle();
    if (!::RegisterRawInputDevices(&mouse, 1, sizeof(mouse)))
        Panic(kSourceFile, kRawInputLine,
              "Vell::Win32::InputSystem.InitializeRawInput(): failed to register raw input device");
}

void InputSystem::CreateDefaultDevices()
{
    if (!HasDeviceType("MOUSE")) {
        AddDevice(std::make_unique<Mouse>());
        SetDevicesChanged(true);
    }
    if (!HasDeviceType("KEYBOARD")) {
        AddDevice(std::make_unique<Keyboard>());
        SetDevicesChanged(true);
    }
}

void InputSystem::Update(bool)
{
    // Cleared at the start of each frame, so a device added by CreateDefaultDevices below marks
    // this frame as changed.
    SetDevicesChanged(false);
    HWND window = GameWindowHandle();
    RECT client{};
    // The cursor is clipped to the client area, in screen coordinates, only while active with more
    // than one virtual device; for example, client 0, 0, 800, 600 placed at screen 100, 50 gives
    // 100, 50, 900, 650.
    if (m_active && CountAvailableVirtualDevices() > 1 && window && ::GetClientRect(window, &client)) {
        POINT topLeft{client.left, client.top};
        POINT bottomRight{client.right, client.bottom};
        ::ClientToScreen(window, &topLeft);
        ::ClientToScreen(window, &bottomRight);
        const RECT screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        ::ClipCursor(&screen);
    } else {
        ::ClipCursor(nullptr);
    }
    CreateDefaultDevices();
    Vell::InputSystem::Update(m_active);
}

bool InputSystem::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATEAPP) {
        m_active = wParam != 0;
        return false;
    }
    // The first device that consumes the message ends the search.
    for (const auto& device : GetPhysicalDevices())
        if (auto* windowsDevice = dynamic_cast<Win32::InputDevice*>(device.get()))
            if (windowsDevice->HandleMessage(message, wParam, lParam))
                return true;
    return false;
}

} // namespace Vell::Win32
