// Vell::Win32::Application: the engine application on Windows: the engine's own message loop
// with frame limiting, activation (which pauses and resumes the sound), the messages of the
// engine's game window, cursors made from textures, and the monitor size.
//
// On this platform the cursors are records of the kernel stand-in: the host's toolkit owns the
// real pointer. Main thread only.
#pragma once

#include "Application.h"

#include <Win32Kernel.h>

#include <map>
#include <string>

namespace Vell::Win32 {

class Application : public Vell::Application {
public:
    Application();
    ~Application() override;

    // The message loop: frames run while the application is active and the frame timer says a
    // frame is due; it ends when the exiting flag is set (WM_QUIT sets it). Returns 0.
    int Run() override;
    // Resumes the MASTER sound group without a fade.
    void Activate() override;
    // Pauses the MASTER sound group without a fade.
    void Deactivate() override;
    void GetMonitorSize(IntVector2& size) override;
    // The game window's class cursor: the invisible cursor for an empty name, else the cursor
    // made from that texture (cached by name: the first active point given is kept).
    void SetCursor(const std::string& textureName, int activeX, int activeY) override;
    // Installs the engine's window procedure for the game window about to be created.
    void OnBeforeInitialize() override;

    // The game window's messages; true when handled (the window procedure then returns 0).
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure of the game window's class.
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool IsActive() const { return m_active; }
    HCURSOR GetInvisibleCursor() const { return m_invisibleCursor; }

private:
    // A cursor of the texture's pixels (RGBA8 only); the failures are fatal.
    static HCURSOR MakeCursor(const std::string& textureName, int activeX, int activeY);

    bool m_active = true;
    std::map<std::string, HCURSOR> m_cursors;
    HCURSOR m_invisibleCursor = nullptr;
};

} // namespace Vell::Win32
