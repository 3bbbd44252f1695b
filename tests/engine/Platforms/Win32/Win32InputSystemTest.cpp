// The Windows input devices, fed the way the game does it: messages posted to the engine's game
// window, dispatched to the application's window procedure, gathered by the frame's update.
#include "Win32InputSystem.h"

#include "ApplicationTestSupport.h"

#include <WinMM.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ApplicationTest;
using Vell::InputEvent;
using Vell::Win32::Keyboard;

Vell::Win32::InputSystem& System()
{
    InitializedApplication();
    return *static_cast<Vell::Win32::InputSystem*>(Vell::InputSystem::Instance());
}

std::vector<std::string> Frame(const std::vector<MSG>& messages)
{
    return Describe(InputFrame(messages));
}

// Test the key names: 97 in all, a few checked by code, the rest of the codes nameless.
TEST(Win32Keyboard, NamesNinetySevenKeys)
{
    int named = 0;
    for (int code = 0; code < Keyboard::kKeyCodes; ++code)
        named += Keyboard::GetKeyName(code).empty() ? 0 : 1;
    EXPECT_EQ(named, 97);
    const std::pair<int, const char*> samples[] = {
        {0x41, "A"},         {0x5A, "Z"},         {0x30, "0"},          {0x69, "NUMPAD_9"}, {0x7B, "F12"},
        {0x0D, "RETURN"},    {0x14, "CAPITAL"},   {0x2C, ","},          {0x3B, ";"},        {0x6E, "NUMPAD_DECIMAL"},
        {0x91, "SCROLL_LOCK"}, {0xBC, "COMMA"},   {0xC0, "`"},          {0xDC, "\\"},       {0x5B, ""},
        {0x15, ""},          {0xFF, ""},
    };
    for (const auto& [code, name] : samples)
        EXPECT_EQ(Keyboard::GetKeyName(code), name) << code;
    const Vell::InputDevice* keyboard = System().FindDevice("KEYBOARD", 0);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetComponents().size(), 97u);
}

// Test that a held key gives one press, repeats while Windows repeats it, and one release, with
// the button down throughout; typing a letter adds a character event of its own.
TEST(Win32Keyboard, HeldKeyRepeatsAndTypingAddsACharacter)
{
    System();
    const Vell::InputDevice* keyboard = System().FindDevice("KEYBOARD", 0);
    EXPECT_EQ(Frame({Message(WM_KEYDOWN, 'A', 1)}),
              (std::vector<std::string>{"KEYBOARD 0 A 1", "KEYBOARD 0  4"}));
    const std::vector<InputEvent>& events = System().GetEvents();
    const auto character = std::find_if(events.begin(), events.end(),
                                         [](const InputEvent& e) { return e.IsCharacterFrom("KEYBOARD"); });
    ASSERT_NE(character, events.end());
    EXPECT_EQ(character->GetCharacter(), 'a');
    EXPECT_TRUE(keyboard->GetButton("A")->GetState());

    // A repeat has bit 30 set; the pump translates it into a character again.
    EXPECT_EQ(Frame({Message(WM_KEYDOWN, VK_SPACE, KF_REPEAT_LPARAM | 1)}),
              (std::vector<std::string>{"KEYBOARD 0 SPACE 3", "KEYBOARD 0  4"}));
    EXPECT_TRUE(keyboard->GetButton("SPACE")->GetState());
    EXPECT_EQ(Frame({Message(WM_KEYUP, 'A'), Message(WM_KEYUP, VK_SPACE)}),
              (std::vector<std::string>{"KEYBOARD 0 A 2", "KEYBOARD 0 SPACE 2"}));
    EXPECT_FALSE(keyboard->GetButton("A")->GetState());
}

// Test that a key without a name is not consumed and produces nothing.
TEST(Win32Keyboard, NamelessKeyIsNotConsumed)
{
    EXPECT_FALSE(System().HandleMessage(WM_KEYDOWN, 0x5B, 0));
    EXPECT_TRUE(System().HandleMessage(WM_KEYDOWN, 0x41, 0));
    EXPECT_TRUE(System().HandleMessage(WM_KEYUP, 0x41, 0));
    EXPECT_EQ(Frame({}), (std::vector<std::string>{"KEYBOARD 0 A 1", "KEYBOARD 0 A 2"}));
}

// Test that a click gives the mouse's event and, through the default bindings, player 0's copy
// after it; a double-click gives two presses and two releases.
TEST(Win32Mouse, ClicksReachPlayerZero)
{
    System();
    EXPECT_EQ(Frame({Message(WM_LBUTTONDOWN)}),
              (std::vector<std::string>{"MOUSE 0 LEFT_BUTTON 1", "VIRTUAL 0 BUTTON_A 1"}));
    // The joystick device always exists here, so BUTTON_A's state follows its BUTTON1, the
    // binding after the mouse's; the click still reaches player 0 as events.
    EXPECT_FALSE(Vell::GetPlayerInputDevice(0)->GetButton("BUTTON_A")->GetState());
    EXPECT_EQ(Frame({Message(WM_LBUTTONUP), Message(WM_LBUTTONDBLCLK), Message(WM_LBUTTONUP)}),
              (std::vector<std::string>{"MOUSE 0 LEFT_BUTTON 2", "MOUSE 0 LEFT_BUTTON 1", "MOUSE 0 LEFT_BUTTON 2",
                                        "VIRTUAL 0 BUTTON_A 2", "VIRTUAL 0 BUTTON_A 1", "VIRTUAL 0 BUTTON_A 2"}));
    EXPECT_EQ(Frame({Message(WM_RBUTTONDOWN)}),
              (std::vector<std::string>{"MOUSE 0 RIGHT_BUTTON 1", "VIRTUAL 0 BUTTON_B 1"}));
    EXPECT_TRUE(Vell::GetPlayerInputDevice(0)->GetButton("BUTTON_B")->GetState()) << "bound to the mouse only";
    EXPECT_EQ(Frame({Message(WM_RBUTTONUP), Message(WM_RBUTTONDOWN), Message(WM_RBUTTONUP)}),
              (std::vector<std::string>{"MOUSE 0 RIGHT_BUTTON 2", "MOUSE 0 RIGHT_BUTTON 1", "MOUSE 0 RIGHT_BUTTON 2",
                                        "VIRTUAL 0 BUTTON_B 2", "VIRTUAL 0 BUTTON_B 1", "VIRTUAL 0 BUTTON_B 2"}));
}

// Test that one notch of the wheel presses and releases its button in one frame, and INCREASE or
// DECREASE through the bindings, without changing the button's state.
TEST(Win32Mouse, WheelNotchIsAPressAndARelease)
{
    System();
    EXPECT_EQ(Frame({Message(WM_MOUSEWHEEL, static_cast<WPARAM>(WHEEL_DELTA) << 16)}),
              (std::vector<std::string>{"MOUSE 0 WHEEL_UP 1", "MOUSE 0 WHEEL_UP 2", "VIRTUAL 0 INCREASE 1",
                                        "VIRTUAL 0 INCREASE 2"}));
    EXPECT_EQ(Frame({Message(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA)) << 16)}),
              (std::vector<std::string>{"MOUSE 0 WHEEL_DOWN 1", "MOUSE 0 WHEEL_DOWN 2", "VIRTUAL 0 DECREASE 1",
                                        "VIRTUAL 0 DECREASE 2"}));
    EXPECT_FALSE(System().FindDevice("MOUSE", 0)->GetButton("WHEEL_UP")->GetState());
}

// Test that the mouse axes follow the system cursor in client pixels, with an axis event in the
// same frame, and that the pointer maps to the view rectangle.
TEST(Win32Mouse, AxesFollowTheCursor)
{
    System();
    POINT origin{0, 0};
    ASSERT_TRUE(::ClientToScreen(GameWindow(), &origin));
    ::SetCursorPos(origin.x + 100, origin.y + 50);
    const std::vector<InputEvent>& events = InputFrame();
    const Vell::InputDevice* mouse = System().FindDevice("MOUSE", 0);
    EXPECT_EQ(mouse->GetAxis("X")->GetValue(), 100.0f);
    EXPECT_EQ(mouse->GetAxis("Y")->GetValue(), 50.0f);
    EXPECT_EQ(mouse->GetAxis("X")->GetRangeMax(), 799.0f);
    EXPECT_EQ(mouse->GetAxis("Y")->GetRangeMax(), 599.0f);
    // Player 0's axes take the mouse's values and ranges.
    const Vell::InputDevice* player = Vell::GetPlayerInputDevice(0);
    EXPECT_EQ(player->GetAxis("X")->GetValue(), 100.0f);
    EXPECT_EQ(player->GetAxis("Y")->GetRangeMax(), 599.0f);
    const bool moved = std::any_of(events.begin(), events.end(), [](const InputEvent& e) {
        return e.IsVirtualAxisMoved("X", "Y") && e.DeviceIndex == 0;
    });
    EXPECT_TRUE(moved);

    Vell::Application* application = Vell::Application::Instance();
    const Vell::Aabb2 view = application->GetViewRect();
    application->SetViewRect(Vell::Aabb2(10.0f, 20.0f, 410.0f, 320.0f));
    const Vell::Vector2 pointer = Vell::GetPlayerInputDevice(0)->GetPointerPosition();
    application->SetViewRect(view);
    EXPECT_EQ(pointer.X, 60.0f);
    EXPECT_EQ(pointer.Y, 45.0f);
}

// Test that keyboard and mouse events are dropped while the application is inactive.
TEST(Win32InputSystem, InactiveApplicationDropsKeyboardAndMouseEvents)
{
    System();
    EXPECT_EQ(Frame({Message(WM_ACTIVATEAPP, 0), Message(WM_KEYDOWN, 'B'), Message(WM_LBUTTONDOWN)}),
              std::vector<std::string>{});
    EXPECT_FALSE(System().IsActive());
    EXPECT_EQ(Frame({Message(WM_ACTIVATEAPP, 1), Message(WM_KEYUP, 'B'), Message(WM_LBUTTONUP)}),
              (std::vector<std::string>{"MOUSE 0 LEFT_BUTTON 2", "KEYBOARD 0 B 2", "VIRTUAL 0 BUTTON_A 2"}));
}

// Test that raw input was registered for the mouse at construction.
TEST(Win32InputSystem, RegistersTheMouseForRawInput)
{
    System();
    RAWINPUTDEVICE device{};
    ASSERT_TRUE(KernelFindRawInputDevice(1, 2, &device));
    EXPECT_EQ(device.dwFlags, 0u);
}

// Test that with two players available the cursor is confined to the game window and the mouse
// axes stop following it; with one, the confinement is lifted.
TEST(Win32InputSystem, TwoPlayersConfineTheCursor)
{
    System();
    InputFrame();
    Vell::VirtualInputDevice* player = System().GetVirtualDevice(1);
    SecondMouse();
    player->SetEnabled(true);
    const Vell::InputDevice* mouse = System().FindDevice("MOUSE", 0);
    const float x = mouse->GetAxis("X")->GetValue();
    InputFrame();
    RECT clip{};
    ::GetClipCursor(&clip);
    POINT origin{0, 0};
    ::ClientToScreen(GameWindow(), &origin);
    EXPECT_EQ(clip.left, origin.x);
    EXPECT_EQ(clip.top, origin.y);
    EXPECT_EQ(clip.right - clip.left, 800);
    ::SetCursorPos(origin.x + 3, origin.y + 3);
    InputFrame();
    EXPECT_EQ(mouse->GetAxis("X")->GetValue(), x) << "the axes no longer follow the cursor";

    player->SetEnabled(false);
    InputFrame();
    EXPECT_EQ(mouse->GetAxis("X")->GetValue(), 3.0f);
    ::GetClipCursor(&clip);
    EXPECT_EQ(clip.right - clip.left, 1920) << "confinement lifted";
}

// Test the joystick through a virtual SDL joystick: buttons 1 to 4 by message, the others by
// polling, axes from 0 to 1, and the rest position 0.5 once it is gone.
TEST(Win32Joystick, FollowsTheWinmmJoystick)
{
    System();
    auto* joystick = static_cast<Vell::Win32::Joystick*>(System().FindDevice("JOYSTICK", 0));
    ASSERT_NE(joystick, nullptr);
    EXPECT_FALSE(joystick->IsConnected());
    InputFrame();
    EXPECT_EQ(joystick->GetAxis("X")->GetValue(), 0.5f);

    const int id = WinmmAttachTestJoystick(6, 8);
    ASSERT_EQ(id, joystick->GetJoystickId()) << "SDL2 refused a virtual joystick";
    InputFrame();
    EXPECT_TRUE(joystick->IsConnected());
    EXPECT_NE(Vell::Application::Instance()->GetStatisticsText().find("Joystick: 0, 0, 0, 0, 0, 0, 0, 0\n"),
              std::string::npos);

    WinmmSetTestJoystickAxis(id, 0, 32767);
    WinmmSetTestJoystickAxis(id, 3, -32768);
    WinmmSetTestJoystickButton(id, 0, true);
    WinmmSetTestJoystickButton(id, 7, true);
    InputFrame(); // the poll posts the message of button 1 and sets START
    const std::vector<std::string> events = Frame({});
    EXPECT_NE(std::find(events.begin(), events.end(), "JOYSTICK 0 BUTTON1 1"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "VIRTUAL 0 BUTTON_A 1"), events.end());
    EXPECT_TRUE(joystick->GetButton("START")->GetState());
    EXPECT_NEAR(joystick->GetAxis("X")->GetValue(), 1.0f, 1e-6);
    EXPECT_NEAR(joystick->GetAxis("RUDDER")->GetValue(), 0.0f, 1e-6);
    EXPECT_NEAR(joystick->GetAxis("Y")->GetValue(), 32768.0f / 65535.0f, 1e-6);

    // Player 0's BUTTON_A follows the joystick's BUTTON1; a click still sends BUTTON_A events.
    EXPECT_TRUE(Vell::GetPlayerInputDevice(0)->GetButton("BUTTON_A")->GetState());
    WinmmSetTestJoystickButton(id, 0, false);
    InputFrame();
    const std::vector<std::string> click = Frame({Message(WM_LBUTTONDOWN)});
    EXPECT_NE(std::find(click.begin(), click.end(), "VIRTUAL 0 BUTTON_A 1"), click.end());
    EXPECT_FALSE(Vell::GetPlayerInputDevice(0)->GetButton("BUTTON_A")->GetState());
    Frame({Message(WM_LBUTTONUP)});

    // Pulled while button 2 is held: every button is released, button 2 by the update since no
    // message will come.
    WinmmSetTestJoystickButton(id, 1, true);
    InputFrame();
    Frame({});
    ASSERT_TRUE(joystick->GetButton("BUTTON2")->GetState());
    WinmmDetachTestJoystick(id);
    const std::vector<std::string> pulled = Frame({});
    EXPECT_NE(std::find(pulled.begin(), pulled.end(), "JOYSTICK 0 BUTTON2 2"), pulled.end());
    EXPECT_FALSE(joystick->IsConnected());
    EXPECT_FALSE(joystick->GetButton("BUTTON2")->GetState());
    EXPECT_FALSE(joystick->GetButton("START")->GetState());
    EXPECT_EQ(joystick->GetAxis("X")->GetValue(), 0.5f);
}

} // namespace
