// The render layer's subsystems: the renderer, the game render window, the video system and the
// font system. Each has one instance, made by a statically allocated factory object
// (SubsystemBase<T>) and reached through SubsystemBase<T>::Get.
//
// The engine application calls each factory's Create once at start-up, stores the result with
// SetInstance, initialises it, and at shut-down deletes it and stores null again. A factory only
// allocates; it never keeps or deletes what it made.
#pragma once

class PlatformRenderer;
class GameRenderWindow;
class PlatformVideoSystem;

namespace Vell::Detail {
[[noreturn]] void RenderSubsystemMissing();
} // namespace Vell::Detail

template <typename T>
class SubsystemBase {
public:
    SubsystemBase() = default;
    SubsystemBase(const SubsystemBase&) = delete;
    SubsystemBase& operator=(const SubsystemBase&) = delete;
    virtual ~SubsystemBase() = default;

    // A new instance; the caller stores it.
    virtual T* Create() = 0;

    // The instance. Every use of a render-layer subsystem goes through this check: no instance is
    // a fatal assertion.
    static T* Get()
    {
        if (!s_instance)
            Vell::Detail::RenderSubsystemMissing();
        return s_instance;
    }
    // The instance or null, for callers that act only while it exists.
    static T* GetInstance() { return s_instance; }
    static void SetInstance(T* instance) { s_instance = instance; }

private:
    // One instance per subsystem type, shared by every factory of that type.
    static inline T* s_instance = nullptr;
};

// The factory of a subsystem whose implementation has a default constructor.
template <typename T>
class Subsystem : public SubsystemBase<T> {
public:
    T* Create() override { return new T(); }
};

// Makes a DX8Renderer; defined with it.
class RendererSubsystem : public SubsystemBase<PlatformRenderer> {
public:
    PlatformRenderer* Create() override;
};

// Makes a Win32GameRenderWindow.
class GameRenderWindowSubsystem : public SubsystemBase<GameRenderWindow> {
public:
    GameRenderWindow* Create() override;
};

// Makes a Win32VideoSystem.
class VideoSubsystem : public SubsystemBase<PlatformVideoSystem> {
public:
    PlatformVideoSystem* Create() override;
};

// The factory objects, alive until the process ends. The renderer's is defined with DX8Renderer,
// the font system's (a Subsystem<FontSystem>) with FontSystem.
extern RendererSubsystem g_rendererSubsystem;
extern GameRenderWindowSubsystem g_gameRenderWindowSubsystem;
extern VideoSubsystem g_videoSubsystem;
