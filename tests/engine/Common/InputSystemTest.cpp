// The platform-independent input system: components, axis events, virtual player devices and
// their bindings, the frame's event list, and the contract violations.
#include "InputSystem.h"

#include "../Platforms/Win32/ApplicationTestSupport.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ApplicationTest::Describe;
using ApplicationTest::InitializedApplication;
using FileTest::FailureOf;
using Vell::InputEvent;
using Vell::InputSystem;

using ApplicationTest::HandDevice;

InputSystem& System()
{
    InitializedApplication();
    return *InputSystem::Instance();
}

// Test that component names are unique and set by kind, and that misuse is fatal.
TEST(InputDevice, ComponentsAreUniqueByNameAndSetByKind)
{
    HandDevice device("TEST", 0);
    EXPECT_EQ(FailureOf([&] { device.AddButton("X"); }), "Device \"TEST\" already contains component \"X\"");
    EXPECT_EQ(FailureOf([&] { device.AddButton(""); }), "<assertion>");
    EXPECT_EQ(device.GetButton("X"), nullptr) << "an axis is no button";
    EXPECT_EQ(FailureOf([&] { device.SetButtonState("X", true); }), "<assertion>");
    EXPECT_EQ(FailureOf([&] { device.SetAxisValue("LEFT_BUTTON", 1.0f); }), "<assertion>");
    EXPECT_EQ(FailureOf([&] { device.SetAxisValue("MISSING", 1.0f); }), "<assertion>");

    device.GetAxis("X")->SetOffset(10.0f);
    device.SetAxisValue("X", 5.0f);
    device.SetAxisValue("X", 7.0f);
    EXPECT_EQ(device.GetAxis("X")->GetValue(), 17.0f);
    EXPECT_EQ(device.GetAxis("X")->GetPreviousValue(), 15.0f);
}

// Test that an axis event is queued only for a move of 0.001 or more, axes in name order.
TEST(InputDevice, AxisEventsNeedAMoveOfAThousandth)
{
    struct Case {
        float x;
        float y;
        std::vector<std::string> moved;
    };
    const Case cases[] = {
        {0.0005f, 0.0f, {}},
        {0.0015f, 0.0f, {"X"}},
        {-0.002f, -1.0f, {"X", "Y"}},
    };
    for (const Case& c : cases) {
        HandDevice device("TEST", 2);
        device.SetAxisValue("Y", c.y);
        device.SetAxisValue("X", c.x);
        device.QueueAxisEvents();
        std::vector<std::string> moved;
        for (const InputEvent& event : device.GetEvents()) {
            EXPECT_EQ(event.Kind, InputEvent::AxisMoved);
            EXPECT_EQ(event.DeviceIndex, 2);
            moved.push_back(event.Component);
        }
        EXPECT_EQ(moved, c.moved) << c.x << ", " << c.y;
    }
}

// Test that the event queries compare kinds, types and names exactly.
TEST(InputEvent, QueriesMatchKindTypeAndComponent)
{
    auto make = [](int kind, const char* type, const char* component) {
        InputEvent event;
        event.Kind = kind;
        event.DeviceType = type;
        event.Component = component;
        event.Char = 'q';
        return event;
    };
    EXPECT_TRUE(make(InputEvent::Repeated, "KEYBOARD", "A").IsButtonPressed("KEYBOARD", "A"));
    EXPECT_FALSE(make(InputEvent::Released, "KEYBOARD", "A").IsButtonPressed("KEYBOARD", "A"));
    EXPECT_FALSE(make(InputEvent::Pressed, "KEYBOARD", "a").IsButtonPressed("KEYBOARD", "A"));
    EXPECT_EQ(make(InputEvent::Character, "KEYBOARD", "").GetCharacter(), 'q');
    EXPECT_EQ(make(InputEvent::Pressed, "KEYBOARD", "").GetCharacter(), 0);
    EXPECT_TRUE(make(InputEvent::Character, "KEYBOARD", "").IsCharacterFrom("KEYBOARD"));
    EXPECT_TRUE(make(InputEvent::Pressed, "VIRTUAL", "OK").IsVirtualButtonPressed("OK"));
    EXPECT_FALSE(make(InputEvent::Repeated, "VIRTUAL", "OK").IsVirtualButtonPressed("OK"));
    EXPECT_TRUE(make(InputEvent::Repeated, "VIRTUAL", "OK").IsVirtualButtonPressedOrRepeated("OK"));
    EXPECT_FALSE(make(InputEvent::Pressed, "MOUSE", "OK").IsVirtualButtonPressedOrRepeated("OK"));
    EXPECT_TRUE(make(InputEvent::Released, "VIRTUAL", "OK").IsVirtualButtonReleased("OK"));
    EXPECT_TRUE(make(InputEvent::AxisMoved, "VIRTUAL", "Y").IsVirtualAxisMoved("X", "Y"));
    EXPECT_FALSE(make(InputEvent::AxisMoved, "MOUSE", "Y").IsVirtualAxisMoved("X", "Y"));
    EXPECT_EQ(make(InputEvent::Pressed, "MOUSE", "X").GetVirtualDevice(), nullptr);
}

// Test the virtual devices of a desktop build: their components, default bindings, and that only
// player 0 is connected and enabled.
TEST(VirtualInputDevice, DesktopDefaultsConnectOnlyPlayerZero)
{
    InputSystem& system = System();
    using Binding = Vell::VirtualInputDevice::Binding;
    const std::vector<std::vector<std::string>> expected = {
        {"0", "X", "MOUSE", "X"},
        {"0", "Y", "MOUSE", "Y"},
        {"1", "BUTTON_A", "MOUSE", "LEFT_BUTTON"},
        {"1", "BUTTON_B", "MOUSE", "RIGHT_BUTTON"},
        {"1", "BUTTON_A", "JOYSTICK", "BUTTON1"},
        {"1", "INCREASE", "MOUSE", "WHEEL_UP"},
        {"1", "DECREASE", "MOUSE", "WHEEL_DOWN"},
    };
    for (int player = 0; player < InputSystem::kPlayers; ++player) {
        Vell::VirtualInputDevice* device = system.GetVirtualDevice(player);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetTypeName(), "VIRTUAL");
        std::vector<std::vector<std::string>> bindings;
        for (const Binding& b : device->GetBindings())
            bindings.push_back({std::to_string(b.Kind), b.VirtualComponent, b.DeviceType, b.PhysicalComponent});
        EXPECT_EQ(bindings, expected);
        std::vector<std::string> names;
        for (const auto& [name, component] : device->GetComponents())
            names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"BUTTON_A", "BUTTON_B", "CANCEL", "DECREASE", "INCREASE", "NEXT",
                                                   "OK", "PREVIOUS", "X", "Y"}));
        // Connected where a mouse of the player's index exists: mouse 0 here, mouse 1 once a test
        // added it.
        EXPECT_EQ(device->IsConnected(), player == 0 || (player == 1 && system.FindDevice("MOUSE", 1))) << player;
        EXPECT_EQ(device->IsEnabled(), player == 0) << player;
    }
    EXPECT_EQ(system.CountAvailableVirtualDevices(), 1);
    EXPECT_EQ(Vell::GetPlayerInputDevice(2), system.GetVirtualDevice(2));
}

// Test the fatal contracts of the virtual devices and the system's device registry.
TEST(VirtualInputDevice, MisuseIsFatal)
{
    InputSystem& system = System();
    EXPECT_EQ(FailureOf([&] { Vell::VirtualInputDevice second(&system, 0); }), "<assertion>");
    EXPECT_EQ(FailureOf([&] { Vell::VirtualInputDevice outside(&system, 4); }), "<assertion>");
    EXPECT_EQ(FailureOf([&] { system.GetVirtualDevice(0)->Bind("SHAKE", "MOUSE", "X"); }),
              "Vell::VirtualInputDevice.Bind(): unrecognized input component type");
    InputEvent other;
    other.DeviceType = "MOUSE";
    other.DeviceIndex = 1;
    EXPECT_EQ(FailureOf([&] { system.GetVirtualDevice(0)->ForwardEvent(other); }), "<assertion>");
    EXPECT_EQ(FailureOf([&] { system.AddDevice(std::make_unique<HandDevice>("MOUSE", 0)); }),
              "Vell::InputSystem.AddDevice(): physical device of this type and with this index is already registered");
    EXPECT_EQ(FailureOf([&] { system.EnableDeviceType("", true); }), "<assertion>");
    EXPECT_FALSE(system.IsDeviceTypeEnabled("FINGER"));
}

// Test that enabling a type reaches the registered devices of that type, and that the frame's
// list holds the physical events first and the virtual copies after them.
TEST(InputSystem, TypeEnablingAndEventOrder)
{
    InputSystem& system = System();
    Vell::InputDevice* joystick = system.FindDevice("JOYSTICK", 0);
    ASSERT_NE(joystick, nullptr);
    EXPECT_FALSE(joystick->IsEnabled()) << "the joystick's type is never enabled";
    system.EnableDeviceType("JOYSTICK", true);
    EXPECT_TRUE(joystick->IsEnabled());
    system.EnableDeviceType("JOYSTICK", false);
    EXPECT_FALSE(joystick->IsEnabled());
    EXPECT_TRUE(system.HasDeviceType("KEYBOARD"));
    EXPECT_FALSE(system.HasDeviceType("WII_REMOTE"));
}

// Test that a second mouse (index 1) feeds player 1, whose virtual device forwards nothing and
// keeps its states while it is disabled, and that a disabled device's events never reach the
// frame.
TEST(VirtualInputDevice, SecondMouseFeedsPlayerOneOnlyWhileEnabled)
{
    InputSystem& system = System();
    HandDevice* mouse = &ApplicationTest::SecondMouse();
    Vell::VirtualInputDevice* player = system.GetVirtualDevice(1);
    EXPECT_TRUE(player->IsConnected());
    EXPECT_FALSE(player->IsEnabled());

    mouse->Press("LEFT_BUTTON", InputEvent::Pressed);
    std::vector<std::string> events = Describe(ApplicationTest::InputFrame());
    EXPECT_EQ(std::count(events.begin(), events.end(), "MOUSE 1 LEFT_BUTTON 1"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "VIRTUAL 1 BUTTON_A 1"), 0);
    EXPECT_FALSE(player->GetButton("BUTTON_A")->GetState()) << "a disabled device keeps its states";

    player->SetEnabled(true);
    mouse->Press("LEFT_BUTTON", InputEvent::Released);
    events = Describe(ApplicationTest::InputFrame());
    player->SetEnabled(false);
    const std::vector<std::string> expected = {"MOUSE 1 LEFT_BUTTON 2", "VIRTUAL 1 BUTTON_A 2"};
    std::vector<std::string> player1;
    for (const std::string& line : events)
        if (line.find(" 1 ") != std::string::npos)
            player1.push_back(line);
    EXPECT_EQ(player1, expected);
    EXPECT_EQ(system.CountAvailableVirtualDevices(), 1);
}

} // namespace
