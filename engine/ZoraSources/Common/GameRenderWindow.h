// GameRenderWindow: the engine's own top-level window, which carries the main render context.
// Its size and full-screen state come from the engine variables; in full screen the monitor is
// switched to the nearest display mode. The editor hides it right after start-up; its context
// stays the device's default one.
#pragma once

#include <Win32Kernel.h>

#include <string>
#include <vector>

class RenderContext;

class GameRenderWindow {
public:
    GameRenderWindow() = default;
    GameRenderWindow(const GameRenderWindow&) = delete;
    GameRenderWindow& operator=(const GameRenderWindow&) = delete;

    // The order of the virtual operations is the engine's.
    virtual ~GameRenderWindow();
    // The client area's size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The width over the height of one pixel on the monitor, in the current display mode of
    // video device 0.
    virtual float GetAspectRatio() const;
    virtual bool IsFullscreen() const = 0;
    // Screen and client coordinates in pixels; null outputs are fatal assertions.
    virtual void ScreenToClient(int x, int y, int* clientX, int* clientY) const = 0;
    virtual void ClientToScreen(int x, int y, int* screenX, int* screenY) const = 0;
    // Records a new screen position of the client area (from the window's move messages).
    virtual void SetPosition(int x, int y) = 0;
    // After the user moved or sized the window: re-checks which adapter shows it.
    virtual void UpdateAdapter();
    virtual void BringToFront() = 0;
    virtual HWND GetHandle() const = 0;
    // Resizes the client area and switches between windowed and full screen.
    virtual void SetVideoMode(int width, int height, bool fullscreen) = 0;
    // The resolutions of video device 0 of at least 800 x 600, as "%dx%d" texts.
    virtual void GetResolutionList(std::vector<std::string>& list) const;
    // true.
    virtual bool IsActive() const;
    // Once per engine frame, with the frame time in milliseconds.
    virtual void Update(int milliseconds);
    // Creates the window itself.
    virtual void Create() = 0;
    virtual void Hide() = 0;

    // Once, after the factory made the window: Create, then the renderer (asserted) creates the
    // window's render context and makes it the main context (which clears it to black).
    void Initialize();
    // The main render context; null before Initialize.
    RenderContext* GetRenderContext() const { return m_renderContext; }

protected:
    static constexpr int kMinimumListedWidth = 800;
    static constexpr int kMinimumListedHeight = 600;

private:
    RenderContext* m_renderContext = nullptr;
};
