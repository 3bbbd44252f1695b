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
    virtual ~Application() = default;

    ApplicationListener* GetListener() const { return m_listener; }
    void SetListener(ApplicationListener* listener) { m_listener = listener; }

    bool IsExiting() const { return m_exiting; }
    void SetExiting(bool exiting) { m_exiting = exiting; }

protected:
    Application() = default;

private:
    ApplicationListener* m_listener = nullptr;
    bool m_exiting = false;
};

namespace Win32 {

class Application : public Vell::Application {
public:
    int Run() override { return 0; }
    void Activate() override { m_active = true; }
    void Deactivate() override { m_active = false; }

    bool IsActive() const { return m_active; }

private:
    bool m_active = true;
};

} // namespace Win32

inline Application* Application::Instance()
{
    return Singleton::Instance();
}

} // namespace Vell
