/*
 * Tests the WinMM joystick calls against a virtual joystick that the test attaches, moves and
 * detaches through the Winmm test hooks. A hidden popup window's procedure appends each joystick
 * button message it receives to g_posted. Pump dispatches the queued messages, so the capture test
 * must call it before reading g_posted. The capture test reads g_posted in arrival order.
 */
#include <WinMM.h>

#include <gtest/gtest.h>

#include <csignal>

#include <vector>

namespace {

struct Posted {
    UINT message;
    WPARAM wParam;
};
std::vector<Posted> g_posted;

// Only messages from MM_JOY1BUTTONDOWN to MM_JOY2BUTTONUP are recorded; every message still goes
// on to the default procedure.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= MM_JOY1BUTTONDOWN && message <= MM_JOY2BUTTONUP)
        g_posted.push_back({message, wParam});
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Each call registers the same class again; the repeat registration fails, but the class from the
// first call remains, so the second window still gets this procedure.
HWND MakeWindow()
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &RecordingProcedure;
    windowClass.lpszClassName = "WinMMJoystickTest";
    ::RegisterClassExA(&windowClass);
    return ::CreateWindowExA(0, "WinMMJoystickTest", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
}

void Pump()
{
    MSG message{};
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&message);
}

// Test that without a joystick every number answers unplugged, and bad arguments are refused.
TEST(WinMMJoystick, NoJoystickIsUnplugged)
{
    // Sixteen ids are reported with nothing attached, so 15 is the last valid id and 16 is out of
    // range.
    EXPECT_EQ(::joyGetNumDevs(), 16u);
    JOYINFO info{};
    EXPECT_EQ(::joyGetPos(0, &info), JOYERR_UNPLUGGED);
    EXPECT_EQ(::joyGetPos(16, &info), JOYERR_PARMS);
    JOYINFOEX extended{};
    EXPECT_EQ(::joyGetPosEx(0, &extended), JOYERR_PARMS) << "dwSize unset";
    JOYCAPSA caps{};
    EXPECT_EQ(::joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_UNPLUGGED);
}

// Test that starting the joysticks leaves the process's signals alone: SIGINT and SIGTERM still
// end the program (SDL would catch them and post quit events that nobody reads).
TEST(WinMMJoystick, InterruptAndTerminateStillEndTheProcess)
{
    ::joyGetNumDevs();
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signalNumber;
    }
}

// Test a virtual joystick: positions from 0 to 65535, capabilities from its axis count, the
// extended reading of exactly the axes asked for, and button messages to the capturing window.
TEST(WinMMJoystick, VirtualJoystickIsReadAndCaptured)
{
    const int id = WinmmAttachTestJoystick(5, 6);
    ASSERT_EQ(id, 0) << "SDL2 refused a virtual joystick";
    JOYCAPSA caps{};
    ASSERT_EQ(::joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_NOERROR);
    EXPECT_EQ(caps.wNumAxes, 5u);
    EXPECT_EQ(caps.wNumButtons, 6u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU);

    // Axes map by adding 32768: -32768 becomes 0, the untouched Y axis at 0 becomes 32768, and
    // 32767 becomes 65535.
    WinmmSetTestJoystickAxis(id, 0, -32768);
    WinmmSetTestJoystickAxis(id, 4, 32767);
    WinmmSetTestJoystickButton(id, 5, true);
    JOYINFO info{};
    ASSERT_EQ(::joyGetPos(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.wXpos, 0u);
    EXPECT_EQ(info.wYpos, 32768u);
    EXPECT_EQ(info.wButtons, 1u << 5);
    JOYINFOEX extended{};
    extended.dwSize = sizeof(extended);
    // Only U and V are asked for, so the preset 7 in dwXpos must survive. V would be a sixth axis,
    // which this five-axis joystick lacks.
    extended.dwFlags = JOY_RETURNU | JOY_RETURNV;
    extended.dwXpos = 7;
    ASSERT_EQ(::joyGetPosEx(0, &extended), JOYERR_NOERROR);
    EXPECT_EQ(extended.dwUpos, 65535u);
    EXPECT_EQ(extended.dwVpos, 0u) << "no sixth axis";
    EXPECT_EQ(extended.dwXpos, 7u) << "not asked for";

    HWND window = MakeWindow();
    HWND other = MakeWindow();
    ASSERT_EQ(::joySetCapture(window, 0, 0, TRUE), JOYERR_NOERROR);
    EXPECT_EQ(::joySetCapture(other, 0, 0, TRUE), JOYERR_NOCANDO);
    // A message is posted only when a poll sees a change. The press and the release each give one,
    // and the second poll after the release sees none.
    WinmmSetTestJoystickButton(id, 1, true);
    ::joyGetPos(0, &info);
    WinmmSetTestJoystickButton(id, 1, false);
    ::joyGetPos(0, &info);
    ::joyGetPos(0, &info);
    Pump();
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[0].message, MM_JOY1BUTTONDOWN);
    // Multiplying by JOY_BUTTON1CHG moves the button-2 state bit into the change field: 2 × 0x100
    // gives 0x200.
    EXPECT_EQ(g_posted[0].wParam, JOY_BUTTON2 | (JOY_BUTTON2 * JOY_BUTTON1CHG));
    EXPECT_EQ(g_posted[1].message, MM_JOY1BUTTONUP);
    // Only the low four state bits are checked; button index 5, still held, is bit 0x20, outside
    // them.
    EXPECT_EQ(g_posted[1].wParam & 0x0F, 0u);

    ::joyReleaseCapture(0);
    WinmmDetachTestJoystick(id);
    EXPECT_EQ(::joyGetPos(0, &info), JOYERR_UNPLUGGED);
    ::DestroyWindow(window);
    ::DestroyWindow(other);
}

} // namespace
