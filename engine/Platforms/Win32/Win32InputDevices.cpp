/*
 * Implements the Windows keyboard, mouse and joystick devices. Window messages reach a device's
 * HandleMessage, which sets button states at once but only appends events to m_pending. The
 * device's Update then hands those events over through DeliverPending, which first clears the
 * frame's events, so axis events must be queued after it. The keyboard and mouse drop pending
 * events while inactive. The joystick always delivers, and each update it polls WinMM for the
 * buttons that no message reports and for all six axes.
 */
#include "Win32InputDevices.h"

#include "GameRenderWindow.h"
#include "InputSystem.h"
#include "ZoraCommon.h"

#include <WinMM.h>

namespace Vell::Win32 {

namespace {

// Joystick button names by bit index: bits 0 to 3 are BUTTON1 to BUTTON4, and bits 4 to 7 are
// LEFT, RIGHT, BACK and START, as SetButtonBits reads them.
const char* const kButtonNames[] = {"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "LEFT", "RIGHT", "BACK", "START"};

InputEvent MakeEvent(int kind, const std::string& type, int index, const std::string& component, float value)
{
    InputEvent event;
    event.Kind = kind;
    event.DeviceType = type;
    event.DeviceIndex = index;
    event.Component = component;
    event.Value = value;
    return event;
}

// Null when no GameRenderWindow instance exists.
HWND GameWindowHandle()
{
    const GameRenderWindow* window = SubsystemBase<GameRenderWindow>::GetInstance();
    return window ? window->GetHandle() : nullptr;
}

} // namespace

//-----------------------------------------------------------------------------
// InputDevice
//-----------------------------------------------------------------------------
void InputDevice::DeliverPending(bool active)
{
    // Clearing first discards the previous frame's events; when inactive, the pending events are
    // thrown away rather than kept for a later frame.
    ClearEvents();
    if (active)
        for (const InputEvent& event : m_pending)
            QueueEvent(event);
    m_pending.clear();
}

void InputDevice::ChangeButton(const std::string& name, bool state)
{
    // An unknown button (null) is still set and reported; only a known button already in the
    // requested state is skipped, so polling a held button again queues nothing.
    const InputButton* button = GetButton(name);
    if (button && button->GetState() == state)
        return;
    SetButtonState(name, state);
    // Value is 1 for a press and 0 for a release.
    m_pending.push_back(MakeEvent(state ? InputEvent::Pressed : InputEvent::Released, GetTypeName(), GetIndex(),
                                  name, state ? 1.0f : 0.0f));
}

//-----------------------------------------------------------------------------
// Keyboard
//-----------------------------------------------------------------------------
const std::array<std::string, Keyboard::kKeyCodes>& Keyboard::KeyNames()
{
    // Built once on first use and indexed by virtual-key code, so table[0x41] is "A", table[0x63]
    // is "NUMPAD_3" and table[0x70] is "F1"; codes that are never filled stay empty.
    static const std::array<std::string, kKeyCodes> names = [] {
        std::array<std::string, kKeyCodes> table;
        for (int i = 0; i < 26; ++i)
            table[0x41 + i] = std::string(1, static_cast<char>('A' + i));
        for (int i = 0; i < 10; ++i) {
            table[0x30 + i] = std::string(1, static_cast<char>('0' + i));
            table[0x60 + i] = "NUMPAD_" + std::to_string(i);
        }
        for (int i = 0; i < 12; ++i)
            table[0x70 + i] = "F" + std::to_string(i + 1);
        const std::pair<int, const char*> named[] = {
            {0x08, "BACKSPACE"},       {0x09, "TAB"},         {0x0D, "RETURN"},          {0x10, "SHIFT"},
            {0x11, "CONTROL"},         {0x12, "ALT"},         {0x13, "PAUSE"},           {0x14, "CAPITAL"},
            {0x1B, "ESCAPE"},          {0x20, "SPACE"},       {0x21, "PAGE_UP"},         {0x22, "PAGE_DOWN"},
            {0x23, "END"},             {0x24, "HOME"},        {0x25, "LEFT_ARROW"},      {0x26, "UP_ARROW"},
            {0x27, "RIGHT_ARROW"},     {0x28, "DOWN_ARROW"},  {0x2C, ","},               {0x2D, "INSERT"},
            {0x2E, "DELETE"},          {0x3B, ";"},           {0x3D, "="},               {0x6A, "NUMPAD_MULTIPLY"},
            {0x6B, "NUMPAD_ADD"},      {0x6D, "NUMPAD_SUBTRACT"}, {0x6E, "NUMPAD_DECIMAL"}, {0x6F, "NUMPAD_DIVIDE"},
            {0x90, "NUM_LOCK"},        {0x91, "SCROLL_LOCK"}, {0xBB, "PLUS"},            {0xBC, "COMMA"},
            {0xBD, "MINUS"},           {0xBE, "PERIOD"},      {0xBF, "/"},               {0xC0, "`"},
            {0xDB, "["},               {0xDC, "\\"},          {0xDD, "]"},
        };
        // The named keys are written after the ranges above, and none of their codes falls inside
        // those ranges.
        for (const auto& [code, name] : named)
            table[code] = name;
        return table;
    }();
    return names;
}

const std::string& Keyboard::GetKeyName(int code)
{
    // Only the low byte is used, so code 0x141 names the same key as 0x41, and the index always
    // stays within the 256 entries.
    return KeyNames()[static_cast<std::size_t>(code & 0xFF)];
}

Keyboard::Keyboard() : InputDevice("KEYBOARD", 0)
{
    // Buttons are added in key-code order, one for each non-empty name.
    for (const std::string& name : KeyNames())
        if (!name.empty())
            AddButton(name);
}

void Keyboard::Update(bool active)
{
    DeliverPending(active);
}

bool Keyboard::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    int kind;
    switch (message) {
    case WM_KEYDOWN:
        // An auto-repeated key-down becomes a Repeated event instead of a second Pressed.
        kind = (lParam & KF_REPEAT_LPARAM) ? InputEvent::Repeated : InputEvent::Pressed;
        break;
    case WM_KEYUP:
        kind = InputEvent::Released;
        break;
    case WM_CHAR:
        kind = InputEvent::Character;
        break;
    default:
        return false;
    }
    if (kind == InputEvent::Character) {
        // Character events carry no component; the character's low byte goes into Char and, as a
        // number, into Value, so 'a' gives 97.
        InputEvent event = MakeEvent(kind, GetTypeName(), GetIndex(), std::string(), 0.0f);
        event.Char = static_cast<unsigned char>(wParam & 0xFF);
        event.Value = static_cast<float>(event.Char);
        m_pending.push_back(event);
        return true;
    }
    const std::string& name = GetKeyName(static_cast<int>(wParam & 0xFF));
    // Returning false leaves a key without a name unconsumed, so other devices still get the
    // chance to handle it.
    if (name.empty())
        return false;
    // The state is set directly rather than through ChangeButton, so every repeat queues an event;
    // key events carry Value 0.
    SetButtonState(name, kind != InputEvent::Released);
    m_pending.push_back(MakeEvent(kind, GetTypeName(), GetIndex(), name, 0.0f));
    return true;
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------
Mouse::Mouse() : InputDevice("MOUSE", 0)
{
    // The cursor starts at the window centre, 640, 360 for a 1280 by 720 window; with no window it
    // starts at 0, 0.
    if (const GameRenderWindow* window = SubsystemBase<GameRenderWindow>::GetInstance()) {
        m_cursorX = window->GetWidth() / 2;
        m_cursorY = window->GetHeight() / 2;
    }
    AddAxis("X", 0.0f, 0.0f, 0.0f);
    AddAxis("Y", 0.0f, 0.0f, 0.0f);
    AddButton("LEFT_BUTTON");
    AddButton("RIGHT_BUTTON");
    AddButton("WHEEL_UP");
    AddButton("WHEEL_DOWN");
}

void Mouse::QueueButton(const char* name, int kind)
{
    // Value is 1 for Pressed and 0 for any other kind.
    m_pending.push_back(
        MakeEvent(kind, GetTypeName(), GetIndex(), name, kind == InputEvent::Pressed ? 1.0f : 0.0f));
}

bool Mouse::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    struct ButtonMessage {
        UINT message;
        const char* button;
        bool pressed;
    };
    // A double-click message counts as another press of the same button.
    static constexpr ButtonMessage kButtons[] = {
        {WM_LBUTTONDOWN, "LEFT_BUTTON", true},  {WM_LBUTTONDBLCLK, "LEFT_BUTTON", true},
        {WM_LBUTTONUP, "LEFT_BUTTON", false},   {WM_RBUTTONDOWN, "RIGHT_BUTTON", true},
        {WM_RBUTTONDBLCLK, "RIGHT_BUTTON", true}, {WM_RBUTTONUP, "RIGHT_BUTTON", false},
    };
    for (const ButtonMessage& entry : kButtons)
        if (entry.message == message) {
            SetButtonState(entry.button, entry.pressed);
            QueueButton(entry.button, entry.pressed ? InputEvent::Pressed : InputEvent::Released);
            return true;
        }
    // Only button and wheel messages are consumed; the position comes from polling the cursor in
    // Update, not from messages.
    if (message != WM_MOUSEWHEEL)
        return false;
    // A notch is a press and a release at once; the wheel buttons' states never change.
    const char* name = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? "WHEEL_UP" : "WHEEL_DOWN";
    // The name was chosen by the delta's sign, and a zero delta counts as WHEEL_DOWN; both events
    // wait in pending for the next update.
    QueueButton(name, InputEvent::Pressed);
    QueueButton(name, InputEvent::Released);
    return true;
}

void Mouse::Update(bool active)
{
    // Delivery comes first because it clears the frame's events, which would otherwise remove the
    // axis events queued at the end.
    DeliverPending(active);
    // With several players the cursor is confined and the axes no longer follow it.
    const Vell::InputSystem* system = Vell::InputSystem::Singleton::Peek();
    // With no input system, the cursor is still followed.
    if (!system || system->CountAvailableVirtualDevices() <= 1) {
        POINT cursor{};
        HWND window = GameWindowHandle();
        // Screen coordinates are turned into client ones; if either call fails, the last position
        // is kept, and with no window the screen coordinates are used as they are.
        if (::GetCursorPos(&cursor) && (!window || ::ScreenToClient(window, &cursor))) {
            m_cursorX = cursor.x;
            m_cursorY = cursor.y;
        }
    }
    SetAxisValue("X", static_cast<float>(m_cursorX));
    SetAxisValue("Y", static_cast<float>(m_cursorY));
    const GameRenderWindow* window = SubsystemBase<GameRenderWindow>::GetInstance();
    const int width = window ? window->GetWidth() : 0;
    const int height = window ? window->GetHeight() : 0;
    // The ranges run to the last pixel, so an 800 by 600 window gives 0 to 799 and 0 to 599.
    SetAxisRange("X", 0.0f, static_cast<float>(static_cast<unsigned int>(width - 1)));
    SetAxisRange("Y", 0.0f, static_cast<float>(static_cast<unsigned int>(height - 1)));
    QueueAxisEvents();
}

//-----------------------------------------------------------------------------
// Joystick
//-----------------------------------------------------------------------------
Joystick::Joystick() : InputDevice("JOYSTICK", 0)
{
    // The first id whose position can be read is kept; if none answers, m_joystickId stays 0.
    const UINT count = ::joyGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        JOYINFO info{};
        if (::joyGetPos(id, &info) == JOYERR_NOERROR) {
            m_joystickId = static_cast<int>(id);
            break;
        }
    }
    for (const char* axis : {"X", "Y", "Z", "U", "V", "RUDDER"})
        AddAxis(axis, 0.5f, 0.0f, 1.0f);
    for (const char* button : kButtonNames)
        AddButton(button);
}

void Joystick::SetButtonBits(unsigned int bits, int first, int count)
{
    // Bit i drives button i, so bits 0x30 with first 4 and count 4 press LEFT and RIGHT and
    // release BACK and START; first plus count must not exceed the eight names.
    for (int i = first; i < first + count; ++i)
        ChangeButton(kButtonNames[i], (bits >> i) & 1u);
}

void Joystick::SetAxis(const char* name, unsigned int position, unsigned int rangeMin, unsigned int rangeMax)
{
    // For example, position 32768 in the range 0 to 65535 gives about 0.5; an axis that was never
    // read has all three values at 0 and so also gives 0.5.
    const float value = rangeMax == rangeMin ? 0.5f
                                             : (static_cast<float>(position) - static_cast<float>(rangeMin)) /
                                                   (static_cast<float>(rangeMax) - static_cast<float>(rangeMin));
    SetAxisValue(name, value);
    SetAxisRange(name, 0.0f, 1.0f);
}

void Joystick::Update(bool)
{
    const UINT id = static_cast<UINT>(m_joystickId);
    JOYINFO info{};
    const bool connected = ::joyGetPos(id, &info) == JOYERR_NOERROR;
    // Capture is taken when the joystick connects and released when it disconnects, once for each
    // change.
    if (connected != m_connected) {
        if (connected)
            ::joySetCapture(GameWindowHandle(), id, 0, TRUE);
        else
            ::joyReleaseCapture(id);
        m_connected = connected;
    }
    // A disconnected joystick reads as no buttons pressed, which releases any held buttons through
    // ChangeButton.
    const unsigned int buttons = connected ? info.wButtons : 0;
    // The upper four buttons are reported only here, never by message.
    SetButtonBits(buttons, 4, 4);
    // The first two joysticks report buttons 1 to 4 by message, and no message releases them
    // when the joystick is unplugged: a disconnected joystick releases them here, or a button
    // held while it was pulled would stay down for good.
    if ((m_joystickId != 0 && m_joystickId != 1) || !connected)
        SetButtonBits(buttons, 0, 4);

    struct Reading {
        unsigned int position = 0, rangeMin = 0, rangeMax = 0;
    };
    // Readings default to zeros, which SetAxis turns into the 0.5 rest value for any axis not
    // read.
    Reading x, y, z, r, u, v;
    JOYCAPSA caps{};
    // JOYINFO holds only X, Y and Z; rudder, U and V need the extended query, which asks only for
    // the axes that the capabilities list.
    if (connected && ::joyGetDevCapsA(id, &caps, sizeof(caps)) == JOYERR_NOERROR) {
        x = {info.wXpos, caps.wXmin, caps.wXmax};
        y = {info.wYpos, caps.wYmin, caps.wYmax};
        if (caps.wCaps & JOYCAPS_HASZ)
            z = {info.wZpos, caps.wZmin, caps.wZmax};
        DWORD flags = 0;
        if (caps.wCaps & JOYCAPS_HASR)
            flags |= JOY_RETURNR;
        if (caps.wCaps & JOYCAPS_HASU)
            flags |= JOY_RETURNU;
        if (caps.wCaps & JOYCAPS_HASV)
            flags |= JOY_RETURNV;
        if (flags) {
            JOYINFOEX extended{};
            extended.dwSize = sizeof(extended);
            extended.dwFlags = flags;
            if (::joyGetPosEx(id, &extended) == JOYERR_NOERROR) {
                if (flags & JOY_RETURNR)
                    r = {extended.dwRpos, caps.wRmin, caps.wRmax};
                if (flags & JOY_RETURNU)
                    u = {extended.dwUpos, caps.wUmin, caps.wUmax};
                if (flags & JOY_RETURNV)
                    v = {extended.dwVpos, caps.wVmin, caps.wVmax};
            }
        }
    }
    SetAxis("X", x.position, x.rangeMin, x.rangeMax);
    SetAxis("Y", y.position, y.rangeMin, y.rangeMax);
    SetAxis("Z", z.position, z.rangeMin, z.rangeMax);
    SetAxis("U", u.position, u.rangeMin, u.rangeMax);
    SetAxis("V", v.position, v.rangeMin, v.rangeMax);
    SetAxis("RUDDER", r.position, r.rangeMin, r.rangeMax);

    // Delivered whatever the active flag; axis events are queued after delivery so that its
    // clearing does not remove them.
    DeliverPending(true);
    QueueAxisEvents();
}

bool Joystick::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    int number;
    switch (message) {
    case MM_JOY1BUTTONDOWN:
    case MM_JOY1BUTTONUP:
        number = 0;
        break;
    case MM_JOY2BUTTONDOWN:
    case MM_JOY2BUTTONUP:
        number = 1;
        break;
    default:
        return false;
    }
    // A message for the other of the first two joysticks is still consumed but changes nothing;
    // the low four bits of wParam are buttons 1 to 4.
    if (number == m_joystickId)
        SetButtonBits(static_cast<unsigned int>(wParam), 0, 4);
    return true;
}

} // namespace Vell::Win32
