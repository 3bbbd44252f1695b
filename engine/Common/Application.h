// Vell::Application: the engine application singleton.
//
// This holds what the runtime core needs of it: the host's listener, which receives every log
// line and fatal report, and the exiting flag that the program entry sets after the host's main
// returns. The scenes, renderer, game window and frame loop join it with the render and scene
// layers.
#pragma once

#include "SubSystemSingleton.h"

#include <string>

namespace Vell {

// Supplied by a host; the engine never owns it.
class ApplicationListener {
public:
    virtual void Reserved() {}
    virtual void OnUpdate(int milliseconds) { (void)milliseconds; }
    virtual void OnCloseRequest() {}
    virtual void OnInputDevicesChanged() {}
    virtual void OnFatalError(std::string message) { (void)message; }
    virtual void OnLog(const char* text) { (void)text; }

protected:
    ~ApplicationListener() = default;
};

class CursorManager;
class FocusManager;
class Scene;

namespace Win32 {
class Application;
}

class Application {
public:
    using Singleton = SubSystemSingleton<Application, Win32::Application>;

    // The singleton, created on first use.
    static Application* Instance();

    virtual int Run() = 0;
    virtual void Activate() {}
    virtual void Deactivate() {}
    // The operating system's cursor over the game window: the invisible one for an empty name,
    // else the one made from the texture, with its active point.
    virtual void SetCursor(const std::string& textureName, int activeX, int activeY) = 0;
    virtual ~Application() = default;

    ApplicationListener* GetListener() const { return m_listener; }
    void SetListener(ApplicationListener* listener) { m_listener = listener; }

    bool IsExiting() const { return m_exiting; }
    void SetExiting(bool exiting) { m_exiting = exiting; }

    // The scenes and the UI managers, null until they are created. Graphics and controls reach
    // the managers through here from their destructors, so whoever deletes a manager clears its
    // pointer first (the managers clear their own when deleted); destructors that run before
    // the managers exist, or after, find null here. Callers that must not create the
    // application use Singleton::Peek().
    Scene* GetRootScene() const { return m_rootScene; }
    void SetRootScene(Scene* scene) { m_rootScene = scene; }
    Scene* GetSkinScene() const { return m_skinScene; }
    void SetSkinScene(Scene* scene) { m_skinScene = scene; }
    FocusManager* GetFocusManager() const { return m_focusManager; }
    void SetFocusManager(FocusManager* manager) { m_focusManager = manager; }
    CursorManager* GetCursorManager() const { return m_cursorManager; }
    void SetCursorManager(CursorManager* manager) { m_cursorManager = manager; }

protected:
    Application() = default;

private:
    ApplicationListener* m_listener = nullptr;
    bool m_exiting = false;
    CursorManager* m_cursorManager = nullptr;
    Scene* m_skinScene = nullptr;
    Scene* m_rootScene = nullptr;
    FocusManager* m_focusManager = nullptr;
};

namespace Win32 {

class Application : public Vell::Application {
public:
    int Run() override { return 0; }
    void Activate() override { m_active = true; }
    void Deactivate() override { m_active = false; }
    // The host's toolkit owns the real pointer: the cursor is kept as a record.
    void SetCursor(const std::string& textureName, int activeX, int activeY) override
    {
        m_cursor = {textureName, activeX, activeY};
    }

    struct CursorRecord {
        std::string TextureName;
        int ActiveX = 0;
        int ActiveY = 0;
    };
    bool IsActive() const { return m_active; }
    const CursorRecord& GetCursor() const { return m_cursor; }

private:
    bool m_active = true;
    CursorRecord m_cursor;
};

} // namespace Win32

inline Application* Application::Instance()
{
    return Singleton::Instance();
}

} // namespace Vell
