/*
 * Exercises the windowing calls of the Win32 kernel layer: class registration, the order of
 * creation and destruction messages, frame metrics, coordinates, positioning, activation and
 * focus, posted-message filtering and display modes. The fixture registers a class whose
 * RecordingProcedure appends every delivery to g_received and answers the two creation messages
 * with g_ncCreateReply and g_createReply. Tests clear g_received before an action and then compare
 * what arrived, per window through MessagesOf. Create keeps every handle so TearDown can destroy
 * leftovers before unregistering the class, then restores the display mode and empties the queue
 * so nothing reaches the next test.
 */
#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the test procedure saw, and what it answers to WM_NCCREATE and WM_CREATE.
std::vector<Received> g_received;
// TRUE lets creation continue; FALSE refuses it.
LRESULT g_ncCreateReply = TRUE;
// 0 lets creation continue; -1 refuses it.
LRESULT g_createReply = 0;

// Records before answering, so refused creations still leave their messages; every other message
// gets default handling.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_received.push_back({window, message, wParam, lParam});
    if (message == WM_NCCREATE)
        return g_ncCreateReply;
    if (message == WM_CREATE)
        return g_createReply;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Keeps arrival order. Handles of destroyed windows still match, since only the values are
// compared.
std::vector<UINT> MessagesOf(HWND window)
{
    std::vector<UINT> out;
    for (const Received& r : g_received) {
        if (r.window == window)
            out.push_back(r.message);
    }
    return out;
}

// Class names compare without case, so the uppercase copy in the first test collides with this
// one.
constexpr char kClass[] = "Kernel Windows Test Class";

class KernelWindows : public testing::Test {
protected:
    void SetUp() override
    {
        g_received.clear();
        g_ncCreateReply = TRUE;
        g_createReply = 0;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_OWNDC | CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProcedure;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        ASSERT_NE(::RegisterClassExA(&wc), 0);
    }
    void TearDown() override
    {
        // IsWindow skips windows the test already destroyed and the null handles that Create
        // records for refused creations.
        for (HWND window : m_windows) {
            if (::IsWindow(window))
                ::DestroyWindow(window);
        }
        // Unregistering fails while the class has windows, so the loop above must run first.
        EXPECT_TRUE(::UnregisterClassA(kClass, ::GetModuleHandleA(nullptr)));
        ::ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
        MSG drain;
        // Empties the thread's queue, including any WM_QUIT, so posted messages cannot reach the
        // next test.
        while (::PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    HWND Create(DWORD style, int x, int y, int width, int height, HWND parent = nullptr, DWORD exStyle = 0)
    {
        HWND window = ::CreateWindowExA(exStyle, kClass, "Title", style, x, y, width, height, parent, nullptr,
                                        ::GetModuleHandleA(nullptr), nullptr);
        m_windows.push_back(window);
        return window;
    }

    std::vector<HWND> m_windows;
};

TEST_F(KernelWindows, ClassesAreNamedWithoutCaseAndStayWhileTheyHaveWindows)
{
    WNDCLASSEXA again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = RecordingProcedure;
    again.lpszClassName = "KERNEL WINDOWS TEST CLASS";
    // Registration compares names without case, so this second registration fails.
    EXPECT_EQ(::RegisterClassExA(&again), 0);
    EXPECT_EQ(::GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, the call writes an allocated pointer through the buffer
    // argument, hence the cast of &text and the LocalFree; the length excludes the terminating
    // null.
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                         ERROR_CLASS_ALREADY_EXISTS, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                         reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Class already exists.\r\n");
    EXPECT_EQ(length, std::strlen(text));
    ::LocalFree(text);

    HWND window = Create(WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(window, nullptr);
    // A null instance still finds the class; the call fails only because a window of that class
    // exists.
    EXPECT_FALSE(::UnregisterClassA(kClass, nullptr));
    EXPECT_EQ(::GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_EQ(::CreateWindowExA(0, "No such class", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(::GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

    // Messages the window table does not own still come from the file-system table.
    char buffer[128];
    ASSERT_GT(::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, sizeof buffer,
                               nullptr),
              0u);
    EXPECT_NE(std::string(buffer).find("file"), std::string::npos);
}

TEST_F(KernelWindows, CreationSendsItsMessagesInWindowsOrder)
{
    HWND window = Create(WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 50, 206, 229);
    ASSERT_NE(window, nullptr);
    // A visible captioned window is created, then sized and placed, then shown, activated and
    // focused.
    const std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE,   WM_SIZE,    WM_MOVE,
                                        WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS};
    EXPECT_EQ(MessagesOf(window), expected);
    // WM_SIZE has the client size, WM_MOVE the client origin (frame 3, caption 23).
    EXPECT_EQ(g_received[2].lParam, MAKELPARAM(200, 200));
    // The client origin is 100 + 3 across and 50 + 3 + 23 down.
    EXPECT_EQ(g_received[3].lParam, MAKELPARAM(103, 76));
    EXPECT_EQ(::GetActiveWindow(), window);
    EXPECT_EQ(::GetFocus(), window);

    char title[3];
    // A 3-byte buffer takes two characters and the null; the return is the number copied, not the
    // full title length.
    EXPECT_EQ(::GetWindowTextA(window, title, sizeof title), 2);
    EXPECT_STREQ(title, "Ti");
}

TEST_F(KernelWindows, AProcedureRefusingCreationDestroysTheWindowAgain)
{
    struct Case {
        LRESULT ncCreate;
        LRESULT create;
        std::vector<UINT> expected;
    };
    // Refused at WM_NCCREATE, WM_CREATE is never sent; refused at WM_CREATE with -1, both are
    // sent. Either way the window is destroyed again.
    const Case cases[] = {
        {FALSE, 0, {WM_NCCREATE, WM_DESTROY, WM_NCDESTROY}},
        {TRUE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        g_received.clear();
        g_ncCreateReply = c.ncCreate;
        g_createReply = c.create;
        // A refused creation returns null, so the handle is taken from the first recorded message.
        EXPECT_EQ(Create(WS_POPUP, 0, 0, 1, 1), nullptr);
        ASSERT_FALSE(g_received.empty());
        EXPECT_EQ(MessagesOf(g_received.front().window), c.expected);
        EXPECT_FALSE(::IsWindow(g_received.front().window));
    }
}

TEST_F(KernelWindows, FramesFollowTheClassicMetrics)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT expected; // the frame of the client rectangle (0, 0, 100, 100)
    };
    // A border adds 1 per side. Caption with system menu adds a 3-pixel frame plus a 23-pixel
    // caption, giving a top of -26. WS_OVERLAPPEDWINDOW adds an 8-pixel frame plus the caption,
    // giving -31. WS_EX_CLIENTEDGE adds 2 more per side, and the menu adds 20 on top: -31 - 2 - 20
    // = -53. WS_EX_APPWINDOW changes nothing.
    const Case cases[] = {
        {WS_POPUP, 0, FALSE, {0, 0, 100, 100}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 101, 101}},
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_APPWINDOW, FALSE, {-3, -26, 103, 103}},
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-8, -31, 108, 108}},
        {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, TRUE, {-10, -53, 110, 110}},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 100, 100};
        ASSERT_TRUE(::AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle));
        EXPECT_EQ(rect.left, c.expected.left) << c.style;
        EXPECT_EQ(rect.top, c.expected.top) << c.style;
        EXPECT_EQ(rect.right, c.expected.right) << c.style;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.style;
    }
}

TEST_F(KernelWindows, ClientAndScreenCoordinatesNestThroughChildren)
{
    // 416 × 339 wraps a 400 × 300 client: 8 per side across, 31 above and 8 below.
    HWND parent = Create(WS_OVERLAPPEDWINDOW, 10, 20, 416, 339);
    HWND child = Create(WS_CHILD | WS_BORDER, 5, 6, 52, 42, parent);
    ASSERT_NE(child, nullptr);

    RECT client{};
    ASSERT_TRUE(::GetClientRect(parent, &client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    RECT frame{};
    ASSERT_TRUE(::GetWindowRect(child, &frame));
    // The child's frame starts at its (5, 6) offset from the parent's client origin, which lies 8
    // right and 31 down from the parent's frame.
    EXPECT_EQ(frame.left, 10 + 8 + 5);
    EXPECT_EQ(frame.top, 20 + 31 + 6);

    POINT point{0, 0};
    ASSERT_TRUE(::ClientToScreen(child, &point));
    // The child's own 1-pixel border puts its client origin one pixel further in each direction.
    EXPECT_EQ(point.x, 10 + 8 + 5 + 1);
    EXPECT_EQ(point.y, 20 + 31 + 6 + 1);
    ASSERT_TRUE(::ScreenToClient(child, &point));
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    EXPECT_EQ(::GetParent(child), parent);

    // Destroying the parent takes the child with it, the child after the parent's WM_DESTROY.
    g_received.clear();
    ASSERT_TRUE(::DestroyWindow(parent));
    EXPECT_FALSE(::IsWindow(child));
    // The parent's WM_DESTROY comes first, then the child's messages, then the parent's
    // WM_NCDESTROY; index 2 is left unchecked.
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].window, parent);
    EXPECT_EQ(g_received[0].message, WM_DESTROY);
    EXPECT_EQ(g_received[1].window, child);
    EXPECT_EQ(g_received[3].window, parent);
    EXPECT_EQ(g_received[3].message, WM_NCDESTROY);
}

TEST_F(KernelWindows, MovingAndRestylingReportTheNewClientArea)
{
    // 106 × 126 frames a 100 × 100 client: 3 per side across, and 3 + 23 + 3 down.
    HWND window = Create(WS_CAPTION | WS_SYSMENU, 0, 0, 106, 126);
    g_received.clear();

    // A move alone: WM_MOVE only.
    ASSERT_TRUE(::SetWindowPos(window, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(MessagesOf(window), std::vector<UINT>{WM_MOVE});
    // The client origin is 50 + 3 across and 60 + 3 + 23 down.
    EXPECT_EQ(GET_X_LPARAM(g_received.back().lParam), 53);
    EXPECT_EQ(GET_Y_LPARAM(g_received.back().lParam), 86);

    // A popup style keeps the frame; the client area grows to it once the frame change is told.
    g_received.clear();
    ::SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    ASSERT_TRUE(::SetWindowPos(window, HWND_TOPMOST, 50, 60, 106, 126, SWP_FRAMECHANGED | SWP_NOACTIVATE));
    // The frameless popup's client grows to the whole 106 × 126, so WM_SIZE is sent, and its
    // origin moves to the frame's corner, so WM_MOVE follows.
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 106);
    EXPECT_EQ(client.bottom, 126);
    EXPECT_TRUE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(KernelWindows, ActivationMovesBetweenWindowsAndLeavesWithHiding)
{
    HWND first = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND second = Create(WS_POPUP, 0, 0, 10, 10);
    EXPECT_FALSE(::IsWindowVisible(second));
    g_received.clear();

    ASSERT_TRUE(::SetForegroundWindow(second));
    // The old window is deactivated before the new one is activated, and only then does focus
    // move.
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].window, first);
    EXPECT_EQ(g_received[0].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(g_received[0].wParam), WA_INACTIVE);
    EXPECT_EQ(g_received[1].window, second);
    EXPECT_EQ(LOWORD(g_received[1].wParam), WA_ACTIVE);
    EXPECT_EQ(g_received[2].message, WM_KILLFOCUS);
    EXPECT_EQ(g_received[3].message, WM_SETFOCUS);
    EXPECT_EQ(::GetForegroundWindow(), second);

    // ShowWindow returns the previous visibility: second was active but still hidden, then it was
    // shown.
    EXPECT_FALSE(::ShowWindow(second, SW_SHOW));
    EXPECT_TRUE(::ShowWindow(second, SW_HIDE));
    // Hiding the active window leaves nothing active or focused; first, though visible, does not
    // take over.
    EXPECT_EQ(::GetActiveWindow(), nullptr);
    EXPECT_EQ(::GetFocus(), nullptr);

    ::SetForegroundWindow(first);
    ASSERT_TRUE(::DestroyWindow(first));
    // Destroying the active window likewise leaves none active.
    EXPECT_EQ(::GetActiveWindow(), nullptr);
    EXPECT_FALSE(::DestroyWindow(first));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(KernelWindows, PostedMessagesAreFilteredAndQuitComesLast)
{
    // Queued in this order: WM_QUIT, a window message, a thread message with no window, then a key
    // message.
    HWND window = Create(WS_POPUP, 0, 0, 10, 10);
    ::PostQuitMessage(7);
    ::PostMessageA(window, WM_USER + 1, 1, 2);
    ::PostMessageA(nullptr, WM_USER + 2, 3, 4);
    ::PostMessageA(window, WM_KEYDOWN, 'Q', 0);

    MSG message{};
    // Filters by range and by window; a window filter never sees WM_QUIT.
    ASSERT_TRUE(::PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    // A filter of -1 takes only messages posted with no window.
    ASSERT_TRUE(::PeekMessageA(&message, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 2u);
    // WM_QUIT, though posted first, is passed over for the window's message.
    ASSERT_TRUE(::PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 1u);
    g_received.clear();
    // The result is the procedure's, here DefWindowProcA's answer for WM_USER + 1.
    EXPECT_EQ(::DispatchMessageA(&message), 0);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].wParam, 1u);
    EXPECT_EQ(g_received[0].lParam, 2);

    ASSERT_TRUE(::GetMessageA(&message, window, 0, 0));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    // Queues a WM_CHAR for the key: 'Q' gives the character 'q'.
    EXPECT_TRUE(::TranslateMessage(&message));
    // Filtered to a window, even a WM_QUIT range finds nothing.
    EXPECT_FALSE(::PeekMessageA(&message, window, WM_QUIT, WM_QUIT, PM_REMOVE));
    ASSERT_TRUE(::PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, static_cast<WPARAM>('q'));

    // With nothing else left, WM_QUIT comes back despite a range that excludes it. GetMessageA
    // returns FALSE, and wParam holds the code given to PostQuitMessage.
    EXPECT_EQ(::GetMessageA(&message, nullptr, WM_USER, WM_USER), FALSE);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(KernelWindows, GetMessageWaitsForAnotherThreadsPost)
{
    HWND window = Create(WS_POPUP, 0, 0, 10, 10);
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        ::Sleep(20);
        // posted is set before the post, so finding it true after GetMessageA returns shows that
        // the call waited for the other thread.
        posted = true;
        ::PostMessageA(window, WM_USER, 42, 0);
    });
    MSG message{};
    EXPECT_TRUE(::GetMessageA(&message, nullptr, 0, 0));
    EXPECT_TRUE(posted);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.wParam, 42u);
    poster.join();

    // A message posted to a window from its own thread is dropped with the window.
    ::PostMessageA(window, WM_USER, 0, 0);
    ::DestroyWindow(window);
    EXPECT_FALSE(::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(KernelWindows, TheMonitorListsItsModesAndRecordsSwitches)
{
    std::vector<HMONITOR> monitors;
    // The callback collects each monitor into the vector passed through LPARAM.
    ASSERT_TRUE(::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors)));
    ASSERT_EQ(monitors.size(), 1u);
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetMonitorInfoA(monitors[0], &info));
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");
    EXPECT_EQ(info.rcMonitor.right, 1920);
    EXPECT_EQ(info.rcMonitor.bottom, 1080);
    EXPECT_EQ(info.rcWork.bottom, 1040);
    // With no window given, the nearest monitor is the only one.
    EXPECT_EQ(::MonitorFromWindow(nullptr, MONITOR_DEFAULTTONEAREST), monitors[0]);
    // (-5, 0) lies left of the screen, so MONITOR_DEFAULTTONULL gives null.
    EXPECT_EQ(::MonitorFromPoint(POINT{-5, 0}, MONITOR_DEFAULTTONULL), nullptr);

    HDC dc = ::CreateDCA(info.szDevice, info.szDevice, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(::GetDeviceCaps(dc, HORZSIZE), 531);
    EXPECT_EQ(::GetDeviceCaps(dc, VERTSIZE), 299);
    EXPECT_TRUE(::DeleteDC(dc));
    EXPECT_EQ(::GetDeviceCaps(dc, HORZSIZE), 0);

    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    int count = 0;
    int eightBit = 0;
    // Modes are enumerated by index from 0 until the call fails.
    while (::EnumDisplaySettingsA(info.szDevice, static_cast<DWORD>(count), &mode)) {
        eightBit += mode.dmBitsPerPel == 8;
        ++count;
    }
    EXPECT_EQ(count, 21);
    EXPECT_EQ(eightBit, 2);

    const DWORD changes = ::KernelGetDisplayChangeCount();
    // A null device means the primary display; index 15 is a mode 1024 pixels wide.
    ASSERT_TRUE(::EnumDisplaySettingsA(nullptr, 15, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1024u);
    // CDS_TEST checks the mode without applying it, so the counter stays put.
    EXPECT_EQ(::ChangeDisplaySettingsExA(info.szDevice, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(::KernelGetDisplayChangeCount(), changes);
    // A real switch bumps the counter once and shows up in the system metrics, the monitor
    // rectangle and the current settings.
    EXPECT_EQ(::ChangeDisplaySettingsExA(info.szDevice, &mode, nullptr, CDS_FULLSCREEN, nullptr),
              DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(::KernelGetDisplayChangeCount(), changes + 1);
    EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_TRUE(::GetMonitorInfoA(monitors[0], &info));
    EXPECT_EQ(info.rcMonitor.bottom, 768);
    DEVMODEA current{};
    current.dmSize = sizeof current;
    ASSERT_TRUE(::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.dmPelsWidth, 1024u);
    EXPECT_EQ(current.dmDisplayFrequency, 60u);

    // Only listed modes are taken; no mode at all goes back to the registry mode.
    mode.dmPelsWidth = 1000;
    // A width of 1000 pixels is not a listed mode.
    EXPECT_EQ(::ChangeDisplaySettingsA(&mode, 0), DISP_CHANGE_BADMODE);
    EXPECT_EQ(::ChangeDisplaySettingsExA("\\\\.\\DISPLAY2", nullptr, nullptr, 0, nullptr), DISP_CHANGE_BADPARAM);
    // A null mode restores the registry mode, 1920 wide at 32 bits; TearDown makes the same call.
    EXPECT_EQ(::ChangeDisplaySettingsExA(info.szDevice, nullptr, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.dmPelsWidth, 1920u);
    EXPECT_EQ(current.dmBitsPerPel, 32u);
}

} // namespace
