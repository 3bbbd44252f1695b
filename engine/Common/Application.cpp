/*
 * Drives the engine's frames on top of the render layer. Initialize creates the video system,
 * renderer, game window and font system, installing each before it initialises, then makes the
 * scenes and UI managers and sizes the root scene and view rectangle to the window. The destructor
 * takes those down again only when Initialize has completed. Each frame runs UpdateInput, Update
 * and Render, and each of them panics before Initialize. A nonzero media status from the file
 * system cuts Update short and makes Render draw the media-error screen instead of the scene.
 */
#include "Application.h"

#include "Actor.h"
#include "BundleSystem.h"
#include "CursorManager.h"
#include "Diagnostics.h"
#include "FileSystem.h"
#include "FocusManager.h"
#include "FontSystem.h"
#include "GameRenderWindow.h"
#include "InputSystem.h"
#include "Localization.h"
#include "LuaDebug.h"
#include "MemoryManager.h"
#include "ParticleEmitter.h"
#include "PlatformRenderer.h"
#include "PlatformVideoSystem.h"
#include "RenderState.h"
#include "Scene.h"
#include "SoundSystem.h"
#include "Strings.h"
#include "TextEncoding.h"
#include "TextureManager.h"
#include "VarManager.h"
#include "ZoraCommon.h"

#include <Win32Kernel.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace Vell {

namespace {

// The source name and line passed to Panic when a frame step runs before Initialize.
constexpr const char* kSourceFile = ".\\Common\\Application";
constexpr int kNotInitializedLine = 146;

// In play mode a stalled frame advances the scene by at most this much.
constexpr int kMaxPlayFrameMs = 49;

// File-system media statuses that GetMediaErrorText turns into texts; any other nonzero status
// gets the generic text.
constexpr int kMediaDataError = -23;
constexpr int kMediaRemoved = -4;
constexpr int kMediaWrong = -5;
// The error text is drawn inside the window inset by these margins: in a 640 by 480 window its box
// runs from (40, 30) to (600, 450).
constexpr float kMediaTextMarginX = 40.0f;
constexpr float kMediaTextMarginY = 30.0f;
constexpr float kMediaTextSize = 30.0f;
// ShowMediaError sleeps this long after each error frame, so a loop that keeps hitting the error
// does not spin at full speed.
constexpr DWORD kMediaErrorSleepMs = 25;

// The statistics text sits this far inside the view rectangle on every side.
constexpr float kStatisticsInset = 3.0f;
constexpr float kStatisticsTextSize = 14.0f;
// Megabytes divides by 2^20, so 3145728 bytes print as 3.00 Mb.
constexpr double kMegabyte = 1048576.0;

// The text colour of both the media-error screen and the statistics overlay.
const Color kWhite(0xFFFFFFFFu);

// Shortcuts to the game-window and renderer instances that Initialize installs.
GameRenderWindow* GameWindow()
{
    return SubsystemBase<GameRenderWindow>::Get();
}

PlatformRenderer* Renderer()
{
    return SubsystemBase<PlatformRenderer>::Get();
}

// Takes a render-layer instance down: its last step, then the instance pointer is cleared before
// the object goes.
template <typename T, typename LastStep>
void DeleteSubsystem(LastStep lastStep)
{
    // Does nothing when no instance is installed, so a render layer that was never created is
    // skipped.
    T* instance = SubsystemBase<T>::GetInstance();
    if (!instance)
        return;
    lastStep(*instance);
    SubsystemBase<T>::SetInstance(nullptr);
    delete instance;
}

double Megabytes(double bytes)
{
    return bytes / kMegabyte;
}

} // namespace

// The dictionary is made here, not in Initialize, so Localize can look texts up before the render
// layer exists.
Application::Application() : m_dictionary(new Localization)
{
    // The emitters slow their births while this timer counts few frames a second.
    ParticleEmitter::SetFrameTimer(&m_frameTimer);
}

Application::~Application()
{
    // The emitters and the file system drop their links back to this object before anything else
    // is taken down.
    ParticleEmitter::SetFrameTimer(nullptr);
    if (FileSystem* files = FileSystem::Singleton::Peek())
        files->SetMediaErrorCallback(nullptr, nullptr);
    // What Initialize created is taken down here; scenes, managers and render-layer instances a
    // host or a test installed on an application it never initialised stay theirs.
    if (m_initialized) {
        // The cursors are cleared and the root's children dropped while every manager still
        // exists, so the actors' destructors still find the managers they reach.
        if (m_cursorManager)
            m_cursorManager->Clear();
        if (m_rootScene)
            m_rootScene->GetChildren().Resize(0);
        m_listener = nullptr;
        // Each pointer is cleared before its object goes, so destructors that look here find null.
        FocusManager* focus = std::exchange(m_focusManager, nullptr);
        delete focus;
        Scene* root = std::exchange(m_rootScene, nullptr);
        delete root;
        CursorManager* cursors = std::exchange(m_cursorManager, nullptr);
        delete cursors;
        Scene* skin = std::exchange(m_skinScene, nullptr);
        delete skin;

        // The render layer goes only after the scenes and managers: the renderer first, the video
        // system last.
        DeleteSubsystem<PlatformRenderer>([](PlatformRenderer& renderer) { renderer.DestroyAllRenderContexts(); });
        DeleteSubsystem<GameRenderWindow>([](GameRenderWindow& window) { window.Hide(); });
        DeleteSubsystem<FontSystem>([](FontSystem& fonts) { fonts.Shutdown(); });
        DeleteSubsystem<PlatformVideoSystem>([](PlatformVideoSystem& video) { video.Shutdown(); });
    }
    // The dictionary is deleted even without Initialize, since the constructor made it.
    delete m_dictionary;
}

void Application::Initialize()
{
    // Both hooks run before m_initialized is set, so a frame step called from OnAfterInitialize
    // still panics.
    OnBeforeInitialize();
    LoadDictionary();

    // Each subsystem is installed as the instance before its own initialisation, so code run
    // during it can already reach it through SubsystemBase.
    PlatformVideoSystem* video = g_videoSubsystem.Create();
    SubsystemBase<PlatformVideoSystem>::SetInstance(video);
    video->EnumerateDevices();

    PlatformRenderer* renderer = g_rendererSubsystem.Create();
    SubsystemBase<PlatformRenderer>::SetInstance(renderer);
    renderer->Initialize();

    // The window's first message reaches HandleMessage, which creates the input system.
    GameRenderWindow* window = g_gameRenderWindowSubsystem.Create();
    SubsystemBase<GameRenderWindow>::SetInstance(window);
    window->Initialize();

    FontSystem* fonts = g_fontSystemSubsystem.Create();
    SubsystemBase<FontSystem>::SetInstance(fonts);
    fonts->Initialize();

    // From here on, media errors reach OnMediaError, which draws the error screen itself until
    // Render first runs.
    FileSystem::Instance()->SetMediaErrorCallback(&Application::OnMediaError, nullptr);

    m_rootScene = new Scene;
    m_skinScene = new Scene;
    m_focusManager = new FocusManager;
    m_cursorManager = new CursorManager;

    // The root scene and view rectangle take the window's size: a 1280 by 720 window gives a view
    // rectangle from (0, 0) to (1280, 720).
    const float width = static_cast<float>(GameWindow()->GetWidth());
    const float height = static_cast<float>(GameWindow()->GetHeight());
    m_rootScene->SetSize(width, height);
    m_rootScene->MarkTransformDirty();
    m_viewRect = Aabb2(0.0f, 0.0f, width, height);

    OnAfterInitialize();
    m_initialized = true;
}

void Application::LoadDictionary()
{
    // The old dictionary is deleted and the pointer cleared before the new one is made; the new
    // one stays empty when the bundle has no dictionary file.
    delete std::exchange(m_dictionary, nullptr);
    m_dictionary = new Localization;
    if (BundleSystem::Instance()->FileExists("Dictionary.txt", 1))
        m_dictionary->Load("Dictionary.txt");
}

void Application::CheckInitialized() const
{
    if (!m_initialized)
        Panic(kSourceFile, kNotInitializedLine, "Application is not initialized");
}

void Application::UpdateInput()
{
    CheckInitialized();
    InputSystem* input = InputSystem::Instance();
    input->Update(true);
    // A device change is only remembered here; Update reports it to the listener later in the
    // frame.
    if (input->GetDevicesChanged())
        m_inputDevicesChanged = true;
    // The focus manager is pointed at the current root each frame, so a root scene set since the
    // last frame is used before input events are routed.
    m_focusManager->SetRoot(m_rootScene);
    m_focusManager->ProcessInputEvents();
}

int Application::GetMediaStatus()
{
    return FileSystem::Instance()->GetMediaStatus(0);
}

void Application::Update()
{
    CheckInitialized();
    // The frame time is the timer's elapsed milliseconds; in play mode (editor mode 0) it is
    // capped, so a 120 ms stall advances the scene by 49 ms, while the editor keeps the full 120.
    m_frameTime = m_frameTimer.GetElapsedMs();
    if (GetEditorMode() == 0)
        m_frameTime = std::min(m_frameTime, kMaxPlayFrameMs);

    InputSystem* input = InputSystem::Instance();
    // Each available virtual device's pointer picks its player's cursor: the root scene's cursor
    // under the pointer, or 0 while the root is inactive.
    for (int player = 0; player < InputSystem::kPlayers; ++player) {
        InputDevice* device = input->GetVirtualDevice(player);
        if (!device || !device->IsAvailable())
            continue;
        const Vector2 pointer = device->GetPointerPosition();
        const int cursor = m_rootScene->IsActive() ? m_rootScene->GetCursorAt(RenderState(), player, pointer) : 0;
        m_cursorManager->SetCursor(player, cursor);
    }
    m_focusManager->Update(m_frameTime);
    // After each stage a media error ends the frame early, so no later stage runs; Render then
    // shows the error screen instead.
    if (GetMediaStatus() != 0)
        return;

    m_rootScene->Update(m_frameTime);
    // Deferred actor deletions are flushed right after the scene update, before the listener runs.
    Actor::FlushDeferredDeletes();
    if (GetMediaStatus() != 0)
        return;

    if (m_listener && m_inputDevicesChanged)
        m_listener->OnInputDevicesChanged();
    // The flag is cleared even without a listener, so a change is reported at most once and never
    // held back for a listener set later.
    m_inputDevicesChanged = false;
    if (m_listener)
        m_listener->OnUpdate(m_frameTime);
    if (GetMediaStatus() != 0)
        return;

    // The sound system takes seconds: a 16 ms frame becomes 0.016.
    SoundSystem::Instance()->Update(static_cast<float>(m_frameTime) * 0.001f);
    GameWindow()->Update(m_frameTime);
    TextureManager::Instance()->UpdatePreloading(m_frameTime);
    m_cursorManager->Update(m_frameTime);
}

void Application::Render()
{
    CheckInitialized();
    // Once this is set, OnMediaError stops drawing by itself and leaves the error screen to
    // Render.
    m_renderingStarted = true;
    if (ShowMediaError())
        return;

    m_cursorManager->AcquireResources();
    // Whether the root is active is read once, so the release after the frame matches the acquire
    // even if rendering changes it.
    const bool rootActive = m_rootScene->IsActive();
    if (rootActive)
        m_rootScene->AcquireResources();

    PlatformRenderer* renderer = Renderer();
    renderer->BeginFrame();
    renderer->ClearScreen(m_clearColor);
    renderer->SetViewRect(Vector2(m_viewRect.Left, m_viewRect.Top), Vector2(m_viewRect.Right, m_viewRect.Bottom));
    m_rootScene->RenderSubtree();
    m_cursorManager->Render();
    // The overlay is drawn last before EndFrame, above the scene and the cursors.
    if (m_showStatistics)
        DrawStatistics();
    renderer->EndFrame();

    m_cursorManager->ReleaseResources();
    if (rootActive)
        m_rootScene->ReleaseResources();
}

bool Application::ShowMediaError()
{
    const int status = GetMediaStatus();
    if (status == 0)
        return false;
    // Draws a whole frame of its own: an orthographic projection over the full window, the clear
    // colour, and the error text centred in the window minus the margins.
    const std::string text = GetMediaErrorText(status);
    const float width = static_cast<float>(GameWindow()->GetWidth());
    const float height = static_cast<float>(GameWindow()->GetHeight());
    PlatformRenderer* renderer = Renderer();
    renderer->SetOrthoProjection(0.0f, 0.0f, width, height);
    renderer->BeginFrame();
    renderer->ClearScreen(m_clearColor);
    renderer->DrawText(Aabb2(kMediaTextMarginX, kMediaTextMarginY, width - kMediaTextMarginX, height - kMediaTextMarginY),
                       AsciiToWide(text), kWhite, kMediaTextSize, HorizontalAlignment::Center,
                       VerticalAlignment::Center, 0.0f);
    renderer->EndFrame();
    ::Sleep(kMediaErrorSleepMs);
    return true;
}

std::string Application::GetMediaErrorText(int status)
{
    if (status == kMediaDataError)
        return "The disc could not be read. Refer to the Wii Operations Manual for details.";
    if (status == kMediaRemoved || status == kMediaWrong)
        return Sprintf("Please insert the %s disc.", VarManager::Instance()->GetString("ProductName").c_str());
    return "Unknown media error";
}

bool Application::OnMediaError(void*)
{
    // Instance creates the application if none exists yet; the file system is always told true.
    Application* application = Instance();
    if (!application->m_renderingStarted)
        application->ShowMediaError();
    return true;
}

std::string Application::GetStatisticsText()
{
    std::string text;
    const int drawCalls = Renderer()->GetDrawCallCount();
    if (m_statisticsMode == kStatisticsNone)
        return text;
    if (m_statisticsMode != kStatisticsFull) {
        text += Sprintf("FPS: %d\n", m_frameTimer.GetFramesPerSecond());
        text += Sprintf("Draw calls: %d\n", drawCalls);
        return text;
    }
    // Actors in the root scene against all live actors, e.g. "Actors: 120 / 135".
    text += Sprintf("Actors: %d / %d\n", m_rootScene->CountActors(), Actor::GetLiveCount());
    text += Sprintf("Threads: %d\n", LuaDebug::CountCoroutines(LuaDebug::GetMainState()));
    MemoryHeap* heap = MemoryManager::GetCurrentHeap();
    const std::size_t allocated = MemoryManager::GetHeapAllocateSize(heap);
    const std::size_t free = MemoryManager::GetHeapFreeSize(heap);
    // The heap size is allocated plus free, so "Memory: 12.50 of 32.0 Mb" means 12.5 Mb in use out
    // of a 32 Mb heap.
    text += Sprintf("Memory: %.2f of %.1f Mb\n", Megabytes(static_cast<double>(allocated)),
                    Megabytes(static_cast<double>(allocated + free)));
    const TextureManager* textures = TextureManager::Instance();
    text += Sprintf("Textures: %.2f of %.1f Mb\n", Megabytes(textures->GetUsedMemory()),
                    Megabytes(textures->GetBudget()));
    const SoundSystem* sound = SoundSystem::Instance();
    text += Sprintf("Sounds: %.1f of %.1f Mb\n", Megabytes(static_cast<unsigned int>(sound->GetMemoryUsage())),
                    Megabytes(static_cast<unsigned int>(sound->GetMemoryBudget())));
    const InputDevice* joystick = InputSystem::Instance()->FindDevice("JOYSTICK", 0);
    if (joystick && joystick->IsConnected()) {
        // Eight named buttons print in this order as 1 when pressed and 0 otherwise; a button the
        // device lacks prints 0.
        const char* const names[] = {"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "LEFT", "RIGHT", "BACK", "START"};
        int pressed[std::size(names)] = {};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const InputButton* button = joystick->GetButton(names[i]);
            pressed[i] = button && button->GetState() ? 1 : 0;
        }
        text += Sprintf("Joystick: %d, %d, %d, %d, %d, %d, %d, %d\n", pressed[0], pressed[1], pressed[2], pressed[3],
                        pressed[4], pressed[5], pressed[6], pressed[7]);
    }
    text += Sprintf("Draw calls: %d\n", drawCalls);
    text += Sprintf("FPS: %d, ms: %d\n", m_frameTimer.GetFramesPerSecond(), m_frameTime);
    return text;
}

void Application::DrawStatistics()
{
    // In mode none nothing is drawn, and the blend factors are not touched.
    if (m_statisticsMode == kStatisticsNone)
        return;
    PlatformRenderer* renderer = Renderer();
    const std::string text = GetStatisticsText();
    // Source-alpha blending lets the glyph edges blend with the frame beneath them.
    renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    const Aabb2 area(m_viewRect.Left + kStatisticsInset, m_viewRect.Top + kStatisticsInset,
                     m_viewRect.Right - kStatisticsInset, m_viewRect.Bottom - kStatisticsInset);
    renderer->DrawText(area, AsciiToWide(text), kWhite, kStatisticsTextSize, HorizontalAlignment::Left,
                       VerticalAlignment::Top, 0.0f);
}

std::string Localize(const std::string& text)
{
    const Application* application = Application::Singleton::Peek();
    if (!application)
        return text;
    // "$Title" looks up "Title"; an empty text or one without a leading '$' is its own key.
    const std::string key = !text.empty() && text.front() == '$' ? text.substr(1) : text;
    const std::string translation = application->GetDictionary()->Lookup(key);
    if (translation.empty())
        return text;
    return application->AreTranslationsSuppressed() ? std::string() : translation;
}

} // namespace Vell
