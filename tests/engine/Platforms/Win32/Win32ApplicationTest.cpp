// The Windows application: the game window's messages, activation, cursors made from textures
// (records of the kernel stand-in), the monitor size and the run loop.
#include "Win32Application.h"

#include "../../Common/FileTestSupport.h"
#include "../../Common/TextureTestSupport.h"
#include "ApplicationTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace ApplicationTest;

class Listener : public Vell::ApplicationListener {
public:
    void OnUpdate(int milliseconds) override
    {
        frameTimes.push_back(milliseconds);
        // The run loop's third frame asks it to end.
        if (++updates == 3)
            ::PostQuitMessage(0);
    }
    void OnCloseRequest() override { ++closeRequests; }

    int updates = 0;
    int closeRequests = 0;
    std::vector<int> frameTimes;
};

// A performance counter that moves 0.1 ms each time it is read (1 tick per microsecond).
std::int64_t g_ticks = 0;
LONGLONG SteppingCounter()
{
    return g_ticks += 100;
}
LONGLONG Microseconds()
{
    return 1000000;
}

// Test which messages the application handles itself and which go on to the default procedure.
TEST(Win32Application, HandlesTheGameWindowsMessages)
{
    Vell::Win32::Application& application = InitializedApplication();
    HWND window = GameWindow();
    struct Case {
        UINT message;
        WPARAM wParam;
        bool handled;
    };
    const Case cases[] = {
        {WM_SYSKEYDOWN, VK_RETURN, false}, {WM_SYSKEYDOWN, VK_F4, false},         {WM_SYSKEYDOWN, 'A', true},
        {WM_SYSCOMMAND, SC_SIZE, true},    {WM_SYSCOMMAND, SC_MAXIMIZE, true},    {WM_SYSCOMMAND, SC_MONITORPOWER, true},
        {WM_SYSCOMMAND, SC_SCREENSAVE, true}, {WM_SYSCOMMAND, SC_MOVE, false},   {WM_SYSCOMMAND, SC_CLOSE, false},
        {WM_SYSCOMMAND, SC_SIZE | 1, false},  {WM_EXITSIZEMOVE, 0, false},       {WM_USER, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(application.HandleMessage(window, c.message, c.wParam, 0), c.handled)
            << std::hex << c.message << " " << c.wParam;

    // Closing asks the listener and keeps the window.
    Listener listener;
    application.SetListener(&listener);
    EXPECT_EQ(::SendMessageA(window, WM_CLOSE, 0, 0), 0);
    application.SetListener(nullptr);
    EXPECT_EQ(listener.closeRequests, 1);
    EXPECT_TRUE(::IsWindow(window));

    // A mouse move asks to be told when the pointer leaves.
    const int tracks = KernelGetMouseTrackCount(window);
    EXPECT_FALSE(application.HandleMessage(window, WM_MOUSEMOVE, 0, 0));
    EXPECT_EQ(KernelGetMouseTrackCount(window), tracks + 1);
}

// Test activation by WM_ACTIVATE: only exactly WA_ACTIVE or WA_CLICKACTIVE activate, so a
// minimised window's activation (flag in the high word) deactivates.
TEST(Win32Application, ActivationFollowsTheWholeWParam)
{
    Vell::Win32::Application& application = InitializedApplication();
    HWND window = GameWindow();
    struct Case {
        WPARAM wParam;
        bool active;
    };
    const Case cases[] = {
        {WA_INACTIVE, false}, {WA_ACTIVE, true}, {WA_ACTIVE | (1u << 16), false}, {WA_CLICKACTIVE, true},
    };
    for (const Case& c : cases) {
        ::SendMessageA(window, WM_ACTIVATE, c.wParam, 0);
        EXPECT_EQ(application.IsActive(), c.active) << c.wParam;
    }
    // Another window's activation is not the game's.
    EXPECT_FALSE(application.HandleMessage(nullptr, WM_ACTIVATE, WA_INACTIVE, 0));
    EXPECT_TRUE(application.IsActive());
}

// Test the cursors: the invisible one for an empty name, one made once per texture name (the
// first active point kept), and the failures of a missing texture.
TEST(Win32Application, CursorsFromTexturesAreMadeOncePerName)
{
    Vell::Win32::Application& application = InitializedApplication();
    HWND window = GameWindow();
    application.SetCursor("", 0, 0);
    auto classCursor = [&] { return reinterpret_cast<HCURSOR>(::GetClassLongPtrA(window, GCLP_HCURSOR)); };
    EXPECT_EQ(classCursor(), application.GetInvisibleCursor());
    KernelCursorRecord record{};
    ASSERT_TRUE(KernelGetCursorRecord(classCursor(), &record));
    EXPECT_EQ(record.width, 16);
    EXPECT_EQ(record.hotspotX, 0);

    const TextureTest::Bytes bytes = TextureTest::UniformRgbaPng(8, 4, 0xC0);
    const std::string name = FileTest::TestDirectory() + "/Pointer";
    FileTest::SharedBundleRoot().Put(name + ".png", std::string(bytes.begin(), bytes.end()));

    application.SetCursor(name, 2, 3);
    HCURSOR made = classCursor();
    ASSERT_TRUE(KernelGetCursorRecord(made, &record));
    EXPECT_FALSE(record.isIcon);
    EXPECT_EQ(record.width, 8);
    EXPECT_EQ(record.height, 4);
    EXPECT_EQ(record.hotspotX, 2);
    EXPECT_EQ(record.hotspotY, 3);
    application.SetCursor("", 0, 0);
    application.SetCursor(name, 5, 5);
    EXPECT_EQ(classCursor(), made) << "one cursor per name";
    ASSERT_TRUE(KernelGetCursorRecord(made, &record));
    EXPECT_EQ(record.hotspotX, 2);

    EXPECT_EQ(FileTest::ReportTextOf([&] { application.SetCursor("NoSuchCursor", 0, 0); }),
              "CreateBitmap() failed (.\\Platforms\\Win32\\Win32Application:81)");
}

// Test the monitor size of the game window's monitor.
TEST(Win32Application, MonitorSize)
{
    Vell::IntVector2 size(0, 0);
    InitializedApplication().GetMonitorSize(size);
    EXPECT_EQ(size.X, 1920);
    EXPECT_EQ(size.Y, 1080);
}

// Test that the run loop shows the invisible cursor, dispatches messages, runs frames while the
// application is active, one per period of the frame timer (100 per second, measured on the
// performance counter), and ends on WM_QUIT.
TEST(Win32Application, RunLoopRunsFramesUntilQuit)
{
    Vell::Win32::Application& application = InitializedApplication();
    Listener listener;
    application.SetListener(&listener);
    ::PostMessageA(GameWindow(), WM_KEYDOWN, 'Q', 0);
    KernelSetPerformanceCounterSource(&SteppingCounter, &Microseconds);
    application.GetFrameTimer().Reset();
    const int result = application.Run();
    KernelSetPerformanceCounterSource(nullptr, nullptr);
    application.GetFrameTimer().Reset();
    application.SetListener(nullptr);
    for (int milliseconds : listener.frameTimes) {
        EXPECT_GE(milliseconds, 10);
        EXPECT_LE(milliseconds, 11);
    }
    EXPECT_TRUE(application.IsExiting());
    application.SetExiting(false);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(listener.updates, 3);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtrA(GameWindow(), GCLP_HCURSOR)),
              application.GetInvisibleCursor());
    // The key went through the window procedure to the keyboard.
    EXPECT_TRUE(Vell::InputSystem::Instance()->FindDevice("KEYBOARD", 0)->GetButton("Q")->GetState());
    InputFrame({Message(WM_KEYUP, 'Q')});
}

} // namespace
