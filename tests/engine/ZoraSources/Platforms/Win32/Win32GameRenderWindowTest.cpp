/*
 * Drives Win32GameRenderWindow through real Win32 calls and checks the window's own record of its
 * position and size against what the system reports. The fixture installs a window procedure that
 * passes WM_MOVE reports back into the window through SetPosition. It also registers a video
 * system and a recording renderer as subsystem instances. Start then creates the window, registers
 * it as the instance and initializes it, in that order. TearDown undoes all of this and resets the
 * render variables and the display mode, so each test begins from an 800 x 600 windowed default on
 * a 1920 x 1080 desktop.
 */
#include "Win32GameRenderWindow.h"

#include "PlatformVideoSystem.h"
#include "RecordingRenderer.h"
#include "VarManager.h"
#include "ZoraCommon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the engine application's window procedure does with a move: the window records it.
LRESULT MoveRecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_MOVE's lParam holds the client area's new screen origin. GET_X_LPARAM and GET_Y_LPARAM
    // read it as signed, so origins left of or above the screen stay negative.
    if (message == WM_MOVE) {
        // If no window is registered as the instance, the move is only passed on to
        // DefWindowProcA.
        if (GameRenderWindow* game = SubsystemBase<GameRenderWindow>::GetInstance())
            game->SetPosition(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void SetIntVariable(const char* name, int value)
{
    Vell::VarManager::Variable* variable = Vell::VarManager::Instance()->FindVar(name, true);
    variable->intValue = value;
    // The flags are replaced rather than combined, so the variable reads as a valid integer
    // whatever it held before.
    variable->flags = Vell::VarManager::Variable::TypeInt | Vell::VarManager::Variable::IntValid;
}

DEVMODEA CurrentSettings()
{
    DEVMODEA mode{};
    // EnumDisplaySettingsA reads dmSize to know how much of the structure to fill, so it must be
    // set before the call.
    mode.dmSize = sizeof mode;
    ::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return mode;
}

class Win32GameRenderWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // This must happen before Start, because the test checks that the registered class uses
        // this procedure.
        Win32GameRenderWindow::SetWindowProcedure(MoveRecordingProcedure);
        m_video = g_videoSubsystem.Create();
        m_video->EnumerateDevices();
        SubsystemBase<PlatformVideoSystem>::SetInstance(m_video);
        SubsystemBase<PlatformRenderer>::SetInstance(&m_renderer);
        // The count is taken before any test switches modes, so a test can tell whether the
        // display was changed.
        m_displayChanges = ::KernelGetDisplayChangeCount();
    }
    void TearDown() override
    {
        // The contexts go first, while the window handle they were made for still exists.
        m_renderer.DestroyAllRenderContexts();
        if (m_window) {
            m_window->Hide();
            ::DestroyWindow(m_window->GetHandle());
            delete m_window;
        }
        ::UnregisterClassA(Win32GameRenderWindow::kWindowClassName, nullptr);
        ::ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
        // Start reads these variables, as the full-screen test shows, and they outlive the
        // fixture, so they are put back to their defaults.
        SetIntVariable("RenderWidth", 800);
        SetIntVariable("RenderHeight", 600);
        SetIntVariable("RenderFullscreen", 0);
        // The instances are cleared before the video system is deleted, so no subsystem pointer is
        // left pointing at freed memory.
        SubsystemBase<GameRenderWindow>::SetInstance(nullptr);
        SubsystemBase<PlatformRenderer>::SetInstance(nullptr);
        SubsystemBase<PlatformVideoSystem>::SetInstance(nullptr);
        delete m_video;
        Win32GameRenderWindow::SetWindowProcedure(nullptr);
    }

    // As the engine application starts the window.
    void Start()
    {
        // The window must be the instance before Initialize runs, because the move procedure finds
        // the window through that instance.
        m_window = static_cast<Win32GameRenderWindow*>(g_gameRenderWindowSubsystem.Create());
        SubsystemBase<GameRenderWindow>::SetInstance(m_window);
        m_window->Initialize();
    }

    // The window's own record of its client origin agrees with the window table's.
    void ExpectRecordMatchesTheSystem() const
    {
        POINT origin{0, 0};
        // ClientToScreen of (0, 0) gives the client area's screen origin, which the window records
        // from WM_MOVE.
        ASSERT_TRUE(::ClientToScreen(m_window->GetHandle(), &origin));
        EXPECT_EQ(m_window->GetClientLeft(), origin.x);
        EXPECT_EQ(m_window->GetClientTop(), origin.y);
        RECT frame{};
        ::GetWindowRect(m_window->GetHandle(), &frame);
        EXPECT_EQ(m_window->GetFrameRect().left, frame.left);
        EXPECT_EQ(m_window->GetFrameRect().top, frame.top);
        EXPECT_EQ(m_window->GetFrameRect().right, frame.right);
        EXPECT_EQ(m_window->GetFrameRect().bottom, frame.bottom);
        RECT client{};
        ::GetClientRect(m_window->GetHandle(), &client);
        // GetClientRect always reports an origin of (0, 0), so right and bottom are the client
        // width and height.
        EXPECT_EQ(client.right, m_window->GetWidth());
        EXPECT_EQ(client.bottom, m_window->GetHeight());
    }

    PlatformVideoSystem* m_video = nullptr;
    Win32GameRenderWindow* m_window = nullptr;
    RecordingRenderer m_renderer;
    DWORD m_displayChanges = 0;
};

TEST_F(Win32GameRenderWindowTest, TheDefaultWindowIsAnEightHundredBySixHundredClientAreaInTheMiddle)
{
    Start();
    HWND handle = m_window->GetHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(m_window->GetWidth(), 800);
    EXPECT_EQ(m_window->GetHeight(), 600);
    EXPECT_FALSE(m_window->IsFullscreen());
    // Centred on a 1920 x 1080 monitor: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
    EXPECT_EQ(m_window->GetClientLeft(), 560);
    EXPECT_EQ(m_window->GetClientTop(), 240);
    // The frame begins 26 pixels above the client area, which covers the caption and the top
    // border.
    EXPECT_EQ(m_window->GetFrameRect().top, 240 - 26);
    ExpectRecordMatchesTheSystem();
    EXPECT_EQ(m_window->GetMonitorWidth(), 1920);
    EXPECT_EQ(m_window->GetMonitorHeight(), 1080);

    // SetVideoMode found nothing to change.
    EXPECT_TRUE(m_renderer.GetCalls("SetDisplayMode").empty());
    // The count is unchanged because the default 800 x 600 windowed mode needs no display switch.
    EXPECT_EQ(::KernelGetDisplayChangeCount(), m_displayChanges);

    char title[32];
    ::GetWindowTextA(handle, title, sizeof title);
    EXPECT_STREQ(title, "VellBox");
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(handle, GWL_STYLE)),
              WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(handle, GWL_EXSTYLE)), WS_EX_APPWINDOW);
    EXPECT_TRUE(::IsWindowVisible(handle));
    EXPECT_TRUE(m_window->IsActive());
    WNDCLASSEXA windowClass{};
    ASSERT_TRUE(::GetClassInfoExA(nullptr, "Zora GameEngine Window Class", &windowClass));
    EXPECT_EQ(windowClass.style, CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(windowClass.lpfnWndProc, &MoveRecordingProcedure);
    EXPECT_NE(windowClass.hIcon, nullptr);
    EXPECT_EQ(windowClass.hCursor, ::LoadCursorA(nullptr, IDC_ARROW));

    // Its context is the main one, cleared twice, and it sizes the frames.
    auto* context = static_cast<RecordingRenderContext*>(m_window->GetRenderContext());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(m_renderer.GetMainRenderContext(), context);
    EXPECT_EQ(context->GetWindow(), handle);
    EXPECT_EQ(context->GetPresentCount(), 2);
    EXPECT_EQ(m_renderer.GetViewportSize(), Vell::IntVector2(800, 600));

    std::vector<std::string> resolutions;
    m_window->GetResolutionList(resolutions);
    // Modes are listed as width x height, ordered by width and then by height.
    EXPECT_EQ(resolutions, (std::vector<std::string>{"800x600", "1024x768", "1280x720", "1280x1024", "1920x1080"}));
    // The ratio is the 531 x 299 mm screen's shape over the 1920 x 1080 grid's shape: about 1.776
    // / 1.778, or 0.999.
    EXPECT_FLOAT_EQ(m_window->GetAspectRatio(), (531.0f / 299.0f) / (1920.0f / 1080.0f));

    m_window->Hide();
    EXPECT_FALSE(::IsWindowVisible(handle));
    EXPECT_FALSE(m_window->IsActive());
}

TEST_F(Win32GameRenderWindowTest, FullScreenTakesTheNearestModeAndWindowedRestoresTheDesktop)
{
    Start();
    m_renderer.ClearCalls();
    // 1000 x 700 is not an available mode, so the nearest one, 1024 x 768, is applied at 32 bits
    // and 60 Hz.
    m_window->SetVideoMode(1000, 700, true);
    EXPECT_TRUE(m_window->IsFullscreen());
    EXPECT_EQ(CurrentSettings().dmPelsWidth, 1024u);
    EXPECT_EQ(CurrentSettings().dmPelsHeight, 768u);
    EXPECT_EQ(CurrentSettings().dmBitsPerPel, 32u);
    EXPECT_EQ(CurrentSettings().dmDisplayFrequency, 60u);
    EXPECT_EQ(m_renderer.GetLines(), std::vector<std::string>{"SetDisplayMode 1024 768 1"});
    EXPECT_EQ(m_window->GetWidth(), 1024);
    // In full screen the client area fills the monitor from its corner, with no frame around it.
    EXPECT_EQ(m_window->GetClientLeft(), 0);
    EXPECT_EQ(m_window->GetFrameRect().top, 0);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(m_window->GetHandle(), GWL_STYLE)), WS_POPUP | WS_VISIBLE);
    ExpectRecordMatchesTheSystem();

    // A full-screen window ignores move reports.
    m_window->SetPosition(30, 40);
    EXPECT_EQ(m_window->GetClientLeft(), 0);

    m_renderer.ClearCalls();
    m_window->SetVideoMode(800, 600, false);
    EXPECT_FALSE(m_window->IsFullscreen());
    // Going back to windowed mode restores the 1920-wide desktop, and the window is centred on it
    // again.
    EXPECT_EQ(CurrentSettings().dmPelsWidth, 1920u);
    EXPECT_EQ(m_renderer.GetLines(), std::vector<std::string>{"SetDisplayMode 800 600 0"});
    EXPECT_EQ(m_window->GetClientLeft(), 560);
    EXPECT_EQ(m_window->GetClientTop(), 240);
    ExpectRecordMatchesTheSystem();
}

TEST_F(Win32GameRenderWindowTest, TheFullScreenVariableStartsInFullScreen)
{
    // Start reads these variables, so they must be set before it runs.
    SetIntVariable("RenderFullscreen", 1);
    SetIntVariable("RenderWidth", 640);
    SetIntVariable("RenderHeight", 480);
    Start();
    EXPECT_TRUE(m_window->IsFullscreen());
    EXPECT_EQ(CurrentSettings().dmPelsWidth, 640u);
    EXPECT_EQ(m_window->GetMonitorWidth(), 1920) << "measured before the switch, to return to";
    // Initialize switches the mode exactly once.
    EXPECT_EQ(m_renderer.GetCalls("SetDisplayMode").size(), 1u);
    ExpectRecordMatchesTheSystem();
}

TEST_F(Win32GameRenderWindowTest, MovesShiftTheRecordedRectanglesAndConvertCoordinates)
{
    Start();
    // The frame moves without changing size, and the client origin follows it: 560 - 460 = 100 and
    // 240 - 164 = 76.
    const RECT before = m_window->GetFrameRect();
    ::SetWindowPos(m_window->GetHandle(), nullptr, before.left - 460, before.top - 164, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(m_window->GetClientLeft(), 100);
    EXPECT_EQ(m_window->GetClientTop(), 76);
    EXPECT_EQ(m_window->GetWidth(), 800);
    ExpectRecordMatchesTheSystem();

    int x = 0;
    int y = 0;
    // Screen point (150, 80) minus the client origin (100, 76) gives (50, 4).
    m_window->ScreenToClient(150, 80, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 4);
    m_window->ClientToScreen(0, 0, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 76);
    // A null output pointer fails an assertion that ends the process with code 1. EXPECT_EXIT runs
    // the call in a child process.
    EXPECT_EXIT(m_window->ScreenToClient(0, 0, &x, nullptr), testing::ExitedWithCode(1),
                "Assertion failed in file \"ZoraSources/Platforms/Win32/Win32GameRenderWindow\"");
    EXPECT_EXIT(m_window->ClientToScreen(0, 0, nullptr, &y), testing::ExitedWithCode(1),
                "Assertion failed in file \"ZoraSources/Platforms/Win32/Win32GameRenderWindow\"");

    // One adapter: nothing to re-check.
    m_renderer.ClearCalls();
    m_window->UpdateAdapter();
    EXPECT_TRUE(m_renderer.GetCalls().empty());
}

TEST_F(Win32GameRenderWindowTest, AWindowLargerThanItsMonitorKeepsItsTopLeftCornerOnScreen)
{
    struct Case {
        int width;
        int height;
        LONG frameLeft;
        LONG frameTop;
    };
    // At 800 x 1200 the frame is held at top 0, while x stays centred at 560 - 3 = 557. At 2000
    // wide the frame is held at left 0, while y stays at 240 - 26 = 214. At 1914 wide, 1914 + 6 =
    // 1920 fills the monitor's width.
    const Case cases[] = {
        {800, 1200, 557, 0},  // taller: the frame's top at the monitor's top
        {2000, 600, 0, 214},  // wider: the frame's left at the monitor's left
        {1914, 1051, 0, 0},   // the frame fits exactly
    };
    for (const Case& c : cases) {
        // This window is built directly and never initialized, so only the centring arithmetic is
        // exercised.
        Win32GameRenderWindow window;
        window.CenterOnMonitor(c.width, c.height);
        EXPECT_EQ(window.GetFrameRect().left, c.frameLeft) << c.width;
        EXPECT_EQ(window.GetFrameRect().top, c.frameTop) << c.width;
        // The frame is 6 pixels wider than the client area, 3 on each side.
        EXPECT_EQ(window.GetFrameRect().right - window.GetFrameRect().left, c.width + 6) << c.width;
        EXPECT_EQ(window.GetWidth(), c.width);
        EXPECT_EQ(window.GetHeight(), c.height);
    }
}

TEST_F(Win32GameRenderWindowTest, AClassThatCannotBeRegisteredIsShownAndFatal)
{
    // Registering the class name beforehand makes the window's own RegisterClass fail with error
    // 1410. Inside EXPECT_EXIT this all runs in a child process, which prints the system's message
    // and then the subsystem's before exiting with code 1.
    EXPECT_EXIT(
        {
            WNDCLASSEXA taken{};
            taken.cbSize = sizeof taken;
            taken.lpfnWndProc = ::DefWindowProcA;
            taken.lpszClassName = Win32GameRenderWindow::kWindowClassName;
            ::RegisterClassExA(&taken);
            Start();
        },
        testing::ExitedWithCode(1),
        "Error: Failed with error 1410: Class already exists\\.(.|\n)*GameRenderWindowSubsystem : RegisterClass\\(\\) "
        "failed!");
}

} // namespace
