// The engine application, initialised once per test process the way a host does it: the real
// video system, Direct3D 8 renderer (the headless stand-in), game window, font system, scenes and
// input system. Tests that need none of it (the fatal paths of an uninitialised application, run
// in children) simply do not call InitializedApplication.
#pragma once

#include "Application.h"
#include "GameRenderWindow.h"
#include "InputSystem.h"
#include "Win32Application.h"
#include "ZoraCommon.h"

#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ApplicationTest {

inline Vell::Win32::Application& InitializedApplication()
{
    static const bool initialized = (Vell::Application::Instance()->Initialize(), true);
    (void)initialized;
    return *static_cast<Vell::Win32::Application*>(Vell::Application::Instance());
}

inline HWND GameWindow()
{
    InitializedApplication();
    return SubsystemBase<GameRenderWindow>::Get()->GetHandle();
}

// Dispatches every queued message as the run loop does (TranslateMessage included).
inline void PumpMessages()
{
    MSG message{};
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

// Posts the messages to the game window, pumps them and runs the input system's frame.
inline const std::vector<Vell::InputEvent>& InputFrame(const std::vector<MSG>& messages = {})
{
    HWND window = GameWindow();
    for (const MSG& message : messages)
        ::PostMessageA(window, message.message, message.wParam, message.lParam);
    PumpMessages();
    Vell::InputSystem::Instance()->Update(true);
    return Vell::InputSystem::Instance()->GetEvents();
}

inline MSG Message(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG result{};
    result.message = message;
    result.wParam = wParam;
    result.lParam = lParam;
    return result;
}

// "TYPE index COMPONENT kind" per event, axis events left out: the tests read buttons and keys.
inline std::vector<std::string> Describe(const std::vector<Vell::InputEvent>& events)
{
    std::vector<std::string> lines;
    for (const Vell::InputEvent& event : events)
        if (event.Kind != Vell::InputEvent::AxisMoved)
            lines.push_back(event.DeviceType + " " + std::to_string(event.DeviceIndex) + " " + event.Component + " " +
                            std::to_string(event.Kind));
    return lines;
}

// A device the test drives by hand: its events of a frame are the ones the test queued.
class HandDevice : public Vell::InputDevice {
public:
    HandDevice(const std::string& type, int index) : InputDevice(type, index)
    {
        AddAxis("X", 0.0f, 0.0f, 0.0f);
        AddAxis("Y", 0.0f, 0.0f, 0.0f);
        // A mouse's buttons: a virtual device bound to a missing component is fatal.
        for (const char* button : {"LEFT_BUTTON", "RIGHT_BUTTON", "WHEEL_UP", "WHEEL_DOWN"})
            AddButton(button);
    }
    void Update(bool) override
    {
        ClearEvents();
        for (const Vell::InputEvent& event : m_next)
            QueueEvent(event);
        m_next.clear();
    }
    void Press(const std::string& component, int kind)
    {
        Vell::InputEvent event;
        event.Kind = kind;
        event.DeviceType = GetTypeName();
        event.DeviceIndex = GetIndex();
        event.Component = component;
        m_next.push_back(event);
        SetButtonState(component, kind != Vell::InputEvent::Released);
    }

private:
    std::vector<Vell::InputEvent> m_next;
};

// Mouse 1, added to the input system on first use and kept (devices are never removed): it
// connects player 1, who stays disabled unless a test enables it.
inline HandDevice& SecondMouse()
{
    static HandDevice* mouse = [] {
        auto added = std::make_unique<HandDevice>("MOUSE", 1);
        HandDevice* device = added.get();
        InitializedApplication();
        Vell::InputSystem::Instance()->AddDevice(std::move(added));
        return device;
    }();
    return *mouse;
}

} // namespace ApplicationTest
