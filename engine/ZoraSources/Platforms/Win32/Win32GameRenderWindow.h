// Win32GameRenderWindow: the game render window on a Win32 top-level window of the class
// "Zora GameEngine Window Class".
//
// The window keeps its own record of where its client area and frame lie on the screen: they are
// computed when it is placed and shifted by the move messages (SetPosition), never read back from
// the system. For the engine's studio tool the window stays hidden and is never placed again.
#pragma once

#include "GameRenderWindow.h"

class Win32GameRenderWindow : public GameRenderWindow {
public:
    static constexpr char kWindowClassName[] = "Zora GameEngine Window Class";

    Win32GameRenderWindow() = default;

    int GetWidth() const override;
    int GetHeight() const override;
    // The pixel aspect of the current mode of the window's adapter's device.
    float GetAspectRatio() const override;
    bool IsFullscreen() const override { return m_fullscreen; }
    void ScreenToClient(int x, int y, int* clientX, int* clientY) const override;
    void ClientToScreen(int x, int y, int* screenX, int* screenY) const override;
    // Nothing in full screen; otherwise both rectangles shift so that the client origin becomes
    // (x, y). The window itself is not moved.
    void SetPosition(int x, int y) override;
    void UpdateAdapter() override;
    void BringToFront() override;
    HWND GetHandle() const override { return m_handle; }
    void SetVideoMode(int width, int height, bool fullscreen) override;
    // The resolution list of the window's adapter's device.
    void GetResolutionList(std::vector<std::string>& list) const override;
    // The window is the active window.
    bool IsActive() const override;
    void Update(int milliseconds) override;
    // Reads "RenderWidth", "RenderHeight" and "RenderFullscreen", creates the window and sets
    // the video mode.
    void Create() override;
    void Hide() override;

    // The procedure of the window class: the engine application's, which must be set before the
    // window is created. Until then the class takes DefWindowProcA.
    static void SetWindowProcedure(WNDPROC procedure);

    void CreateRenderingWindow(int width, int height);
    void FillWindowClass(WNDCLASSEXA& windowClass) const;
    // Places a client area of the size in the middle of the nearest monitor, then clamps the
    // frame to the monitor.
    void CenterOnMonitor(int width, int height);
    void ClampToMonitor(const RECT& monitor);
    void ApplyWindowPlacement(int width, int height);
    // Measures the monitor nearest to the window.
    void UpdateMonitorSize();

    int GetAdapterIndex() const { return m_adapterIndex; }
    // The recorded frame rectangle in screen coordinates.
    const RECT& GetFrameRect() const { return m_windowRect; }
    int GetClientLeft() const { return m_clientLeft; }
    int GetClientTop() const { return m_clientTop; }
    int GetMonitorWidth() const { return m_monitorWidth; }
    int GetMonitorHeight() const { return m_monitorHeight; }

private:
    DWORD GetStyle() const;

    HWND m_handle = nullptr;
    int m_adapterIndex = 0;
    int m_clientLeft = 0;
    int m_clientTop = 0;
    int m_clientRight = 0;
    int m_clientBottom = 0;
    RECT m_windowRect{};
    int m_monitorWidth = 0;
    int m_monitorHeight = 0;
    bool m_fullscreen = false;
};
