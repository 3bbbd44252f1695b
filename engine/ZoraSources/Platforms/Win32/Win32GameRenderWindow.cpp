/*
 * Places and sizes the game render window from its own record of the client and frame rectangles.
 * CenterOnMonitor computes that record, ClampToMonitor pulls it onto the monitor, and SetPosition
 * shifts it; the size getters and coordinate conversions read only the record. Create reads the
 * size from variables and calls CreateRenderingWindow, which registers the class and makes the
 * window. SetVideoMode then switches the adapter's display mode through the video system, places
 * the window again and tells the renderer the new display mode. The adapter index comes from the
 * renderer and picks the video device whose modes, aspect and resolution list the window uses.
 */
#include "Win32GameRenderWindow.h"

#include "Diagnostics.h"
#include "PlatformRenderer.h"
#include "PlatformVideoSystem.h"
#include "Strings.h"
#include "Studio.h"
#include "VarManager.h"
#include "VideoDevice.h"
#include "VideoMode.h"
#include "ZoraCommon.h"

namespace {

constexpr char kSourceFile[] = "ZoraSources/Platforms/Win32/Win32GameRenderWindow";
constexpr int kRegisterClassLine = 125;
constexpr int kCreateWindowLine = 147;
constexpr int kScreenToClientLine = 262;
constexpr int kClientToScreenLine = 272;
constexpr char kSubsystemName[] = "GameRenderWindowSubsystem";
constexpr char kDefaultTitle[] = "VellBox";
constexpr WORD kIconResource = 101;
constexpr int kFullscreenBits = 32;
constexpr int kFullscreenRefreshRate = 60;

// The procedure FillWindowClass installs. Registration copies it into the class, so it must be set
// before CreateRenderingWindow; a later change does not reach a class already registered.
WNDPROC g_windowProcedure = &::DefWindowProcA;

} // namespace

void Win32GameRenderWindow::SetWindowProcedure(WNDPROC procedure)
{
    // A null procedure falls back to DefWindowProcA, so the class is never given a null procedure.
    g_windowProcedure = procedure ? procedure : &::DefWindowProcA;
}

int Win32GameRenderWindow::GetWidth() const
{
    // Taken from the recorded client rectangle, e.g. client left 320 and right 1600 give 1280.
    return m_clientRight - m_clientLeft;
}

int Win32GameRenderWindow::GetHeight() const
{
    return m_clientBottom - m_clientTop;
}

float Win32GameRenderWindow::GetAspectRatio() const
{
    const VideoMode* mode = SubsystemBase<PlatformVideoSystem>::Get()->GetCurrentMode(m_adapterIndex);
    // Without a current mode on the adapter the aspect is 1.
    return mode ? mode->GetPixelAspect() : 1.0f;
}

void Win32GameRenderWindow::ScreenToClient(int x, int y, int* clientX, int* clientY) const
{
    // Null outputs are a fatal assertion. The conversion is a plain offset by the recorded client
    // origin: origin (320, 60) and screen (330, 70) give client (10, 10).
    if (!clientX || !clientY)
        Vell::AssertFailed(kSourceFile, kScreenToClientLine);
    *clientX = x - m_clientLeft;
    *clientY = y - m_clientTop;
}

void Win32GameRenderWindow::ClientToScreen(int x, int y, int* screenX, int* screenY) const
{
    if (!screenX || !screenY)
        Vell::AssertFailed(kSourceFile, kClientToScreenLine);
    *screenX = x + m_clientLeft;
    *screenY = y + m_clientTop;
}

void Win32GameRenderWindow::SetPosition(int x, int y)
{
    // In full screen the record is not moved.
    if (m_fullscreen)
        return;
    // Both rectangles move by the same delta, so the frame stays around the client area; client
    // left 320 moved to x 340 gives dx 20, and right 1600 becomes 1620.
    const int dx = x - m_clientLeft;
    const int dy = y - m_clientTop;
    m_clientLeft += dx;
    m_clientRight += dx;
    m_clientTop += dy;
    m_clientBottom += dy;
    m_windowRect.left += dx;
    m_windowRect.right += dx;
    m_windowRect.top += dy;
    m_windowRect.bottom += dy;
}

void Win32GameRenderWindow::UpdateAdapter()
{
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const int adapter = renderer->GetAdapterIndex(m_handle);
    // The same adapter needs no recheck. A new one has the renderer recheck the render context and
    // the monitor size measured again.
    if (adapter == m_adapterIndex)
        return;
    m_adapterIndex = adapter;
    renderer->CheckRenderContextAdapter(GetRenderContext());
    UpdateMonitorSize();
}

void Win32GameRenderWindow::BringToFront()
{
    ::SetForegroundWindow(m_handle);
}

void Win32GameRenderWindow::SetVideoMode(int width, int height, bool fullscreen)
{
    // The same size and the same full-screen state change nothing: no mode switch, no placement,
    // no renderer reset.
    if (width == GetWidth() && height == GetHeight() && fullscreen == m_fullscreen)
        return;
    PlatformVideoSystem* video = SubsystemBase<PlatformVideoSystem>::Get();
    if (fullscreen) {
        // Full screen asks the adapter for the size at 32 bits and 60 Hz, then uses the size of
        // the mode the device reports as current afterwards.
        video->SetDeviceMode(m_adapterIndex, width, height, kFullscreenBits, kFullscreenRefreshRate);
        const VideoMode* mode = video->GetCurrentMode(m_adapterIndex);
        width = mode->GetWidth();
        height = mode->GetHeight();
    } else if (m_fullscreen) {
        // Leaving full screen sets the adapter to the monitor size recorded at the last
        // measurement, then calls RestoreAllModes.
        video->SetDeviceMode(m_adapterIndex, m_monitorWidth, m_monitorHeight, kFullscreenBits,
                             kFullscreenRefreshRate);
        video->RestoreAllModes();
    }
    // Set before placement, because GetStyle, and through it the frame size, depends on it.
    m_fullscreen = fullscreen;
    ApplyWindowPlacement(width, height);
    // The renderer is told last, after the window has its new placement.
    SubsystemBase<PlatformRenderer>::Get()->SetDisplayMode(width, height, fullscreen);
}

void Win32GameRenderWindow::GetResolutionList(std::vector<std::string>& list) const
{
    SubsystemBase<PlatformVideoSystem>::Get()->GetDevice(m_adapterIndex)->GetResolutionList(
        kMinimumListedWidth, kMinimumListedHeight, list);
}

bool Win32GameRenderWindow::IsActive() const
{
    return ::GetActiveWindow() == m_handle;
}

void Win32GameRenderWindow::Update(int)
{
}

void Win32GameRenderWindow::Create()
{
    Vell::VarManager* variables = Vell::VarManager::Instance();
    const int width = variables->GetInt("RenderWidth");
    const int height = variables->GetInt("RenderHeight");
    // Only the value 1 means full screen.
    const bool fullscreen = variables->GetInt("RenderFullscreen") == 1;
    // The window is created first, so the adapter index and monitor size exist when SetVideoMode
    // uses them. A windowed request of the size just created matches the record, so SetVideoMode
    // then returns at once.
    CreateRenderingWindow(width, height);
    SetVideoMode(width, height, fullscreen);
}

void Win32GameRenderWindow::Hide()
{
    ::ShowWindow(m_handle, SW_HIDE);
}

void Win32GameRenderWindow::FillWindowClass(WNDCLASSEXA& windowClass) const
{
    // Starts from all zeros, so every field not set below is null or 0.
    windowClass = WNDCLASSEXA{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = g_windowProcedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hIcon = ::LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(kIconResource));
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // With no background brush, the system paints no background of its own under the renderer's
    // frames.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
}

DWORD Win32GameRenderWindow::GetStyle() const
{
    // Full screen is a borderless popup. Windowed has a caption, a system menu and a minimize box,
    // but no sizing frame or maximize box.
    return m_fullscreen ? WS_POPUP : (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
}

void Win32GameRenderWindow::CreateRenderingWindow(int width, int height)
{
    Vell::LogMessage(
        Vell::Sprintf("GameRenderWindowSubsystem: Creating a rendering window at resolution (%ix%i)\n", width, height));

    WNDCLASSEXA windowClass;
    FillWindowClass(windowClass);
    // A failed registration shows the system's text for the error, then panics. FormatMessage
    // allocates the text, hence LocalFree; if it gives no text, an empty one is shown.
    if (!::RegisterClassExA(&windowClass)) {
        const DWORD error = ::GetLastError();
        char* text = nullptr;
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
        const std::string message =
            Vell::Sprintf("Failed with error %d: %s", static_cast<int>(error), text ? text : "");
        ::MessageBoxA(nullptr, message.c_str(), "Error", MB_OK);
        ::LocalFree(text);
        Vell::Panic(kSourceFile, kRegisterClassLine, Vell::Sprintf("%s : RegisterClass() failed!", kSubsystemName));
    }

    // Computes the rectangles before the window exists, so CreateWindowEx gets the frame position
    // and size.
    CenterOnMonitor(width, height);
    std::string title = Vell::VarManager::Instance()->GetString("ProductName");
    if (title.empty())
        title = kDefaultTitle;
    m_handle = ::CreateWindowExA(WS_EX_APPWINDOW, kWindowClassName, title.c_str(), GetStyle(), m_windowRect.left,
                                 m_windowRect.top, m_windowRect.right - m_windowRect.left,
                                 m_windowRect.bottom - m_windowRect.top, nullptr, nullptr, windowClass.hInstance,
                                 nullptr);
    if (!m_handle)
        Vell::Panic(kSourceFile, kCreateWindowLine,
                    Vell::Sprintf(" %s: CreateRenderingWindow : CreateWindowEx() failed!", kSubsystemName));

    if (!Vell::IsStudio()) {
        ::ShowWindow(m_handle, SW_SHOW);
        ::SetForegroundWindow(m_handle);
        ::SetFocus(m_handle);
    }
    SetPosition(m_clientLeft, m_clientTop);
    // Read once the handle exists, since both take the window's monitor.
    m_adapterIndex = SubsystemBase<PlatformRenderer>::Get()->GetAdapterIndex(m_handle);
    UpdateMonitorSize();
}

void Win32GameRenderWindow::CenterOnMonitor(int width, int height)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoA(::MonitorFromWindow(m_handle, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& monitor = info.rcMonitor;
    // For a monitor 0..1920 wide and width 1280: left (1920 - 1280) / 2 = 320, right 1600. A
    // client area wider than the monitor starts left of it, and the clamp below moves it.
    m_clientLeft = monitor.left + (monitor.right - monitor.left - width) / 2;
    m_clientTop = monitor.top + (monitor.bottom - monitor.top - height) / 2;
    m_clientRight = m_clientLeft + width;
    m_clientBottom = m_clientTop + height;
    m_windowRect = RECT{m_clientLeft, m_clientTop, m_clientRight, m_clientBottom};
    ::AdjustWindowRectEx(&m_windowRect, GetStyle(), FALSE, WS_EX_APPWINDOW);
    ClampToMonitor(monitor);
}

void Win32GameRenderWindow::ClampToMonitor(const RECT& monitor)
{
    // The top edge is checked first, so a frame taller than the monitor is aligned to its top; the
    // left edge wins the same way. A frame top of -30 on a monitor top of 0 gives dy 30, and both
    // rectangles move down 30.
    int dy = 0;
    if (m_windowRect.top < monitor.top)
        dy = monitor.top - m_windowRect.top;
    else if (m_windowRect.bottom > monitor.bottom)
        dy = monitor.bottom - m_windowRect.bottom;
    int dx = 0;
    if (m_windowRect.left < monitor.left)
        dx = monitor.left - m_windowRect.left;
    else if (m_windowRect.right > monitor.right)
        dx = monitor.right - m_windowRect.right;
    m_windowRect.left += dx;
    m_windowRect.right += dx;
    m_windowRect.top += dy;
    m_windowRect.bottom += dy;
    m_clientLeft += dx;
    m_clientRight += dx;
    m_clientTop += dy;
    m_clientBottom += dy;
}

void Win32GameRenderWindow::ApplyWindowPlacement(int width, int height)
{
    // In the studio the window is not placed again, and the record is left as it was.
    if (Vell::IsStudio())
        return;
    const DWORD style = GetStyle();
    CenterOnMonitor(width, height);
    ::SetWindowLongA(m_handle, GWL_STYLE, static_cast<LONG>(style));
    ::SetWindowLongA(m_handle, GWL_EXSTYLE, static_cast<LONG>(WS_EX_APPWINDOW));
    ::SetWindowPos(m_handle, HWND_NOTOPMOST, m_windowRect.left, m_windowRect.top,
                   m_windowRect.right - m_windowRect.left, m_windowRect.bottom - m_windowRect.top, SWP_FRAMECHANGED);
    ::ShowWindow(m_handle, SW_SHOW);
    ::SetForegroundWindow(m_handle);
    ::SetFocus(m_handle);
    ::InvalidateRect(nullptr, nullptr, TRUE);
}

void Win32GameRenderWindow::UpdateMonitorSize()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoA(::MonitorFromWindow(m_handle, MONITOR_DEFAULTTONEAREST), &info);
    // The full monitor rectangle in pixels, which SetVideoMode restores when leaving full screen.
    m_monitorWidth = info.rcMonitor.right - info.rcMonitor.left;
    m_monitorHeight = info.rcMonitor.bottom - info.rcMonitor.top;
}
