// Vell::Application: the engine application singleton. It owns what a running game shows and
// updates each frame (the root and skin scenes, the focus and cursor managers, the localisation
// dictionary, the frame timer, the clear colour and the view rectangle), creates the render
// layer's video system, renderer, game window and font system at Initialize, drives one frame as
// three steps (UpdateInput, Update, Render) and reports to a host-supplied listener.
//
// Its implementation on this platform is Vell::Win32::Application (Win32Application.h), created
// by the first log line of the process. The runtime core reads only the listener and the exiting
// flag; everything else needs the whole engine linked. Main thread only, except that the
// listener's OnLog and OnFatalError run on whatever thread logs or fails.
#pragma once

#include "Aabb2.h"
#include "Color.h"
#include "FrameTimer.h"
#include "IntVector2.h"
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
class Localization;
class Scene;

namespace Win32 {
class Application;
}

class Application {
public:
    using Singleton = SubSystemSingleton<Application, Win32::Application>;

    // The singleton, created on first use.
    static Application* Instance();

    // The statistics overlay: none, every line, or frames and draw calls only (any other value).
    static constexpr int kStatisticsNone = 0;
    static constexpr int kStatisticsFull = 1;

    virtual int Run() = 0;
    virtual void Activate() {}
    virtual void Deactivate() {}
    // Width and height of the monitor nearest to the game window.
    virtual void GetMonitorSize(IntVector2& size) = 0;
    // The game window's cursor: the invisible one for an empty name, else one made from the
    // texture of that name with the active point.
    virtual void SetCursor(const std::string& textureName, int activeX, int activeY) = 0;
    virtual void Reserved() {}
    virtual ~Application();
    // Hooks for a host, around Initialize.
    virtual void OnBeforeInitialize() {}
    virtual void OnAfterInitialize() {}

    // Creates the render layer, the scenes and the UI managers; the host calls it once.
    void Initialize();
    // A new, empty dictionary, filled from "Dictionary.txt" when the bundle system has it.
    void LoadDictionary();
    // The three steps of a frame, in this order; each panics before Initialize.
    void UpdateInput();
    void Update();
    void Render();
    void DrawStatistics();
    // The overlay's lines for the statistics mode (empty for none).
    std::string GetStatisticsText();
    // Draws the media-error screen when the file system reports a media error; false otherwise.
    bool ShowMediaError();
    // The screen's text for a media status of the file system.
    static std::string GetMediaErrorText(int status);
    // The file system's media-error callback.
    static bool OnMediaError(void* userValue);

    ApplicationListener* GetListener() const { return m_listener; }
    void SetListener(ApplicationListener* listener) { m_listener = listener; }

    bool IsExiting() const { return m_exiting; }
    void SetExiting(bool exiting) { m_exiting = exiting; }
    bool IsInitialized() const { return m_initialized; }
    bool IsRenderingStarted() const { return m_renderingStarted; }

    // The scenes and the UI managers, null until Initialize creates them (tests may install
    // their own). Graphics and controls reach the managers through here from their destructors,
    // so whoever deletes a manager clears its pointer first (the managers clear their own when
    // deleted); destructors that run before the managers exist, or after, find null here.
    // Callers that must not create the application use Singleton::Peek().
    Scene* GetRootScene() const { return m_rootScene; }
    void SetRootScene(Scene* scene) { m_rootScene = scene; }
    Scene* GetSkinScene() const { return m_skinScene; }
    void SetSkinScene(Scene* scene) { m_skinScene = scene; }
    FocusManager* GetFocusManager() const { return m_focusManager; }
    void SetFocusManager(FocusManager* manager) { m_focusManager = manager; }
    CursorManager* GetCursorManager() const { return m_cursorManager; }
    void SetCursorManager(CursorManager* manager) { m_cursorManager = manager; }

    // Empty (0.1, 0.1, 0, 0) until Initialize makes it the game window's client area.
    const Aabb2& GetViewRect() const { return m_viewRect; }
    void SetViewRect(const Aabb2& rect) { m_viewRect = rect; }
    // Never null after construction.
    const Localization* GetDictionary() const { return m_dictionary; }
    Localization* GetDictionary() { return m_dictionary; }
    // The particle emitters read its frame count (see ParticleEmitter::SetFrameTimer).
    FrameTimer& GetFrameTimer() { return m_frameTimer; }
    // The milliseconds of the current frame, set by Update.
    int GetFrameTime() const { return m_frameTime; }

    // Plain settings a host may change; this program changes none of them.
    int GetStatisticsMode() const { return m_statisticsMode; }
    void SetStatisticsMode(int mode) { m_statisticsMode = mode; }
    bool IsStatisticsShown() const { return m_showStatistics; }
    void SetStatisticsShown(bool shown) { m_showStatistics = shown; }
    bool AreTranslationsSuppressed() const { return m_translationsSuppressed; }
    void SetTranslationsSuppressed(bool suppressed) { m_translationsSuppressed = suppressed; }
    const Color& GetClearColor() const { return m_clearColor; }
    void SetClearColor(const Color& color) { m_clearColor = color; }

protected:
    Application();

private:
    // Panics "Application is not initialized" before Initialize.
    void CheckInitialized() const;
    // The media status of the file system (0: none).
    static int GetMediaStatus();

    CursorManager* m_cursorManager = nullptr;
    Aabb2 m_viewRect{0.1f, 0.1f, 0.0f, 0.0f};
    Scene* m_skinScene = nullptr;
    Scene* m_rootScene = nullptr;
    Localization* m_dictionary = nullptr;
    FocusManager* m_focusManager = nullptr;
    FrameTimer m_frameTimer;
    int m_frameTime = 0;
    int m_statisticsMode = kStatisticsFull;
    bool m_showStatistics = false;
    bool m_translationsSuppressed = false;
    bool m_renderingStarted = false;
    bool m_inputDevicesChanged = false;
    bool m_initialized = false;
    bool m_exiting = false;
    ApplicationListener* m_listener = nullptr;
    Color m_clearColor{0xFF000000u};
};

// The translation of a text through the application's dictionary: the key is the text without
// its first character when that is '$', else the whole text. A non-empty entry is the result (an
// empty text while translations are suppressed); otherwise the text comes back unchanged, '$'
// included. Without an application (it is never created here) the text comes back unchanged.
std::string Localize(const std::string& text);

} // namespace Vell
