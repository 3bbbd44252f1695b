/*
 * Runs the engine on Windows: a non-blocking message loop that runs frames through the frame timer
 * while active and idles while not, and a window procedure that routes the game window's messages
 * through HandleMessage. A file-scope pointer to the live Application links the static procedure
 * to the object; it is set in the constructor, cleared in the destructor, and without it messages
 * go to DefWindowProcA. The procedure is installed in OnBeforeInitialize, before the game window
 * exists. Cursors are built from textures on demand, cached by name, and set as the game window's
 * class cursor.
 */
#include "Win32Application.h"

#include "DX8Renderer.h"
#include "Diagnostics.h"
#include "GameRenderWindow.h"
#include "MemoryTexture.h"
#include "SoundSystem.h"
#include "TextureFiles.h"
#include "Win32GameRenderWindow.h"
#include "Win32InputSystem.h"
#include "ZoraCommon.h"

#include <D3D8.h>

#include <cstring>
#include <memory>

namespace Vell {

// The engine-wide accessor returns the shared singleton.
Application* Application::Instance()
{
    return Singleton::Instance();
}

namespace Win32 {

namespace {

constexpr const char* kSourceFile = ".\\Platforms\\Win32\\Win32Application";
constexpr int kTextureFormatLine = 55;
constexpr int kTexturePitchLine = 58;
constexpr int kCreateBitmapLine = 81;
constexpr int kBitmapToCursorLine = 84;

// A 16x16 monochrome cursor takes one bit per pixel: 16 * 16 / 8 = 32 bytes per mask.
constexpr int kInvisibleCursorSize = 16;
constexpr int kInvisibleMaskBytes = 32;
constexpr DWORD kInactiveSleepMs = 20;

// The Windows part of the live application. The base destructor hides the game window, which
// sends messages after this part is gone: those go to the default procedure.
Application* s_windowsApplication = nullptr;

} // namespace

Application::Application()
{
    unsigned char andMask[kInvisibleMaskBytes];
    unsigned char xorMask[kInvisibleMaskBytes];
    // AND mask all ones with XOR mask all zeros leaves every screen pixel unchanged, so this
    // cursor shows nothing.
    std::memset(andMask, 0xFF, sizeof(andMask));
    std::memset(xorMask, 0, sizeof(xorMask));
    m_invisibleCursor =
        ::CreateCursor(nullptr, 0, 0, kInvisibleCursorSize, kInvisibleCursorSize, andMask, xorMask);
    // From here WindowProc sends messages to this object.
    s_windowsApplication = this;
}

// The cursors themselves are left to the system.
Application::~Application()
{
    // Cleared only if this is still the registered object.
    if (s_windowsApplication == this)
        s_windowsApplication = nullptr;
}

void Application::OnBeforeInitialize()
{
    // Must come before the game window is created so its class gets this procedure from the start.
    Win32GameRenderWindow::SetWindowProcedure(&Application::WindowProc);
}

int Application::Run()
{
    // An empty name selects the invisible cursor for the start of the loop.
    SetCursor(std::string(), 0, 0);
    while (!IsExiting()) {
        MSG message{};
        // PM_NOREMOVE only looks, without blocking; a WM_QUIT seen here sets the exiting flag and
        // ends the loop without removing it.
        if (::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (message.message == WM_QUIT) {
                SetExiting(true);
                continue;
            }
            // GetMessageA removes the message just seen; it returns 0 for WM_QUIT and -1 on error,
            // so only positive results dispatch.
            if (::GetMessageA(&message, nullptr, 0, 0) > 0) {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
            }
            continue;
        }
        // While inactive no frames run: the device's cooperative level is queried, its result
        // unused, and the loop sleeps 20 ms per pass instead of spinning.
        if (!m_active) {
            if (auto* renderer = dynamic_cast<DX8Renderer*>(SubsystemBase<PlatformRenderer>::Get()))
                if (IDirect3DDevice8* device = renderer->GetD3DDevice())
                    device->TestCooperativeLevel();
            ::Sleep(kInactiveSleepMs);
        } else if (GetFrameTimer().WaitForNextFrame()) {
            // Input is read before the update and the update before the render, so each frame
            // draws the state from this frame's input.
            UpdateInput();
            Update();
            Render();
        }
    }
    return 0;
}

void Application::Activate()
{
    m_active = true;
    SoundSystem::Instance()->ResumeGroup(SoundGroupType::MASTER, 0.0f);
}

void Application::Deactivate()
{
    m_active = false;
    SoundSystem::Instance()->PauseGroup(SoundGroupType::MASTER, 0.0f);
}

void Application::GetMonitorSize(IntVector2& size)
{
    // The monitor nearest the game window, so a window spanning two monitors gets one of them.
    HMONITOR monitor = ::MonitorFromWindow(SubsystemBase<GameRenderWindow>::Get()->GetHandle(),
                                           MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoA(monitor, &info);
    // The full monitor rectangle: a monitor from (0, 0) to (1920, 1080) gives 1920 x 1080.
    size = IntVector2(info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top);
}

HCURSOR Application::MakeCursor(const std::string& textureName, int activeX, int activeY)
{
    HBITMAP bitmap = nullptr;
    const std::string file = FindTextureFile(textureName);
    if (!file.empty()) {
        auto texture = std::make_unique<MemoryTexture>();
        texture->LoadFromFile(file);
        // CreateBitmap below is handed 32 bits per pixel, so other formats are refused.
        if (texture->GetPixelFormat() != PixelFormat_A8R8G8B8)
            Panic(kSourceFile, kTextureFormatLine, "System cursor texture must be in RGBA8 format");
        // The pixels are passed as one block, so rows must be packed with no padding: a
        // 32-pixel-wide texture needs a pitch of 128.
        if (texture->GetPitch() != texture->GetTextureWidth() * 4)
            Panic(kSourceFile, kTexturePitchLine, "Invalid system cursor texture pitch");
        bitmap = ::CreateBitmap(texture->GetTextureWidth(), texture->GetTextureHeight(), 1, 32,
                                texture->GetMipData(0));
    }
    // Also reached when no texture file is found, since bitmap stays null.
    if (!bitmap)
        AssertFailed(kSourceFile, kCreateBitmapLine, "CreateBitmap() failed");
    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(activeX);
    info.yHotspot = static_cast<DWORD>(activeY);
    // The same bitmap serves as mask and colour.
    info.hbmMask = bitmap;
    info.hbmColor = bitmap;
    HCURSOR cursor = ::CreateIconIndirect(&info);
    ::DeleteObject(bitmap);
    if (!cursor)
        AssertFailed(kSourceFile, kBitmapToCursorLine, "BitmapToCursor() failed");
    return cursor;
}

void Application::SetCursor(const std::string& textureName, int activeX, int activeY)
{
    HWND window = SubsystemBase<GameRenderWindow>::Get()->GetHandle();
    HCURSOR cursor = m_invisibleCursor;
    if (!textureName.empty()) {
        auto found = m_cursors.find(textureName);
        // Cached by name: a later call with the same name but another hot spot gets the first
        // cursor.
        if (found == m_cursors.end())
            found = m_cursors.emplace(textureName, MakeCursor(textureName, activeX, activeY)).first;
        cursor = found->second;
    }
    ::SetClassLongPtrA(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

// Returns false for everything it only observes, so DefWindowProcA still does the default work.
bool Application::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Once exiting, every message goes to the default procedure.
    if (IsExiting())
        return false;
    // Asking for the input system creates it on the game window's first message.
    if (auto* input = dynamic_cast<Win32::InputSystem*>(Vell::InputSystem::Instance()))
        if (input->HandleMessage(message, wParam, lParam))
            return true;
    // GetInstance can give null before the game window subsystem exists, hence the checks in each
    // case.
    GameRenderWindow* gameWindow = SubsystemBase<GameRenderWindow>::GetInstance();
    switch (message) {
    case WM_MOVE:
        if (gameWindow)
            gameWindow->SetPosition(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return false;
    case WM_ACTIVATE:
        if (gameWindow && window == gameWindow->GetHandle()) {
            // The whole wParam: a minimised window's high word makes it a deactivation.
            if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE)
                Activate();
            else
                Deactivate();
        }
        return false;
    case WM_CLOSE:
        if (ApplicationListener* listener = GetListener())
            listener->OnCloseRequest();
        // Handled, so the default procedure does not destroy the window; the listener decides what
        // closing means.
        return true;
    case WM_SYSKEYDOWN:
        // Alt+Enter and Alt+F4 reach the default procedure; every other system key is swallowed.
        return wParam != VK_RETURN && wParam != VK_F4;
    case WM_SYSCOMMAND:
        // Resizing, maximising, monitor power-off and the screen saver are refused outright.
        if (wParam == SC_SIZE || wParam == SC_MAXIMIZE || wParam == SC_MONITORPOWER || wParam == SC_SCREENSAVE)
            return true;
        // Moving is refused only in fullscreen.
        if (wParam == SC_MOVE)
            return gameWindow && gameWindow->IsFullscreen();
        return false;
    case WM_MOUSEMOVE: {
        // Asks for a WM_MOUSELEAVE on leaving; the request is renewed on each move because the
        // tracking ends after a leave is sent.
        TRACKMOUSEEVENT request{};
        request.cbSize = sizeof(request);
        request.dwFlags = TME_LEAVE;
        request.hwndTrack = window;
        request.dwHoverTime = HOVER_DEFAULT;
        ::TrackMouseEvent(&request);
        return false;
    }
    case WM_EXITSIZEMOVE:
        // After a move or resize ends, the window may sit on another monitor, so the adapter is
        // updated.
        if (gameWindow)
            gameWindow->UpdateAdapter();
        return false;
    default:
        return false;
    }
}

LRESULT Application::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null before construction and after destruction; both then go to DefWindowProcA.
    Application* application = s_windowsApplication;
    if (!application || !application->HandleMessage(window, message, wParam, lParam))
        return ::DefWindowProcA(window, message, wParam, lParam);
    return 0;
}

} // namespace Win32
} // namespace Vell
