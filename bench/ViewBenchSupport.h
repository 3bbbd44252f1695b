// Set-up shared by the benchmarks that draw into an editor view: the render layer over the
// Direct3D 8 stand-in with one 1280x720 view whose presented frames are read back, the frame
// around the draws, the quads' places and the soft disc they are drawn with.
#pragma once

#include "Actor.h"
#include "DX8RenderContext.h"
#include "DX8Renderer.h"
#include "GameRenderWindow.h"
#include "BundleSystem.h"
#include "PlatformVideoSystem.h"
#include "TextureManager.h"
#include "ZoraCommon.h"

#include <D3D8.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ViewBench {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;
constexpr int kTextureSize = 64;
constexpr std::uint32_t kBackground = 0xFF203040u;

// False on a machine without Direct3D (EGL); nothing is set up then.
inline bool HasDirect3D()
{
    IDirect3D8* probe = Direct3DCreate8(D3D_SDK_VERSION);
    if (!probe)
        return false;
    probe->Release();
    return true;
}

inline void ReceiveFrame(void* user, const void* pixels, UINT, UINT, UINT)
{
    // Touch the read-back so it is not optimised away.
    *static_cast<std::uint32_t*>(user) = *static_cast<const std::uint32_t*>(pixels);
}

// A 1280x720 window of the class name, whose presented frames touch *lastPixel.
inline HWND CreateViewWindow(const char* windowClassName, std::uint32_t* lastPixel)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &::DefWindowProcA;
    windowClass.lpszClassName = windowClassName;
    ::RegisterClassExA(&windowClass);
    HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "view", WS_POPUP, 0, 0, kViewWidth, kViewHeight,
                                    nullptr, nullptr, nullptr, nullptr);
    D3D8SetPresenter(window, ReceiveFrame, lastPixel);
    return window;
}

struct View {
    DX8Renderer* renderer = nullptr;
    DX8RenderContext* context = nullptr;
};

// The render layer as the editor has it (video system, renderer, game render window, all
// installed as the instances) and a 1280x720 view window of the class name, whose presented
// frames touch *lastPixel. Only where HasDirect3D().
inline View CreateView(const char* windowClassName, std::uint32_t* lastPixel)
{
    View view;
    auto* video = g_videoSubsystem.Create();
    video->EnumerateDevices();
    SubsystemBase<PlatformVideoSystem>::SetInstance(video);
    view.renderer = static_cast<DX8Renderer*>(g_rendererSubsystem.Create());
    SubsystemBase<PlatformRenderer>::SetInstance(view.renderer);
    view.renderer->Initialize();
    GameRenderWindow* game = g_gameRenderWindowSubsystem.Create();
    SubsystemBase<GameRenderWindow>::SetInstance(game);
    game->Initialize();

    HWND window = CreateViewWindow(windowClassName, lastPixel);
    view.context = static_cast<DX8RenderContext*>(view.renderer->CreateRenderContext(window, false));
    return view;
}

// The start of a frame of the whole view, cleared to the background.
inline void BeginViewFrame(DX8Renderer& renderer, DX8RenderContext* context)
{
    renderer.SetRenderContext(context);
    renderer.SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(kViewWidth, kViewHeight));
    renderer.BeginFrame();
    renderer.ClearScreen(Vell::Color(kBackground));
}

// Presents the frame and leaves no context current.
inline void EndViewFrame(DX8Renderer& renderer)
{
    renderer.EndFrame();
    renderer.SetRenderContext(nullptr);
}

// Top-left corners of squares of the size spread over the view by a fixed sequence, so that
// every run and every way of drawing them has the same ones.
inline std::vector<Vell::Vector2> SpreadCorners(int count, float size)
{
    std::vector<Vell::Vector2> corners(static_cast<std::size_t>(count));
    std::uint32_t seed = 12345;
    for (Vell::Vector2& corner : corners) {
        seed = seed * 1664525u + 1013904223u;
        corner.X = static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * (kViewWidth - size);
        seed = seed * 1664525u + 1013904223u;
        corner.Y = static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * (kViewHeight - size);
    }
    return corners;
}

// The alpha of texel (x, y) of the soft disc texture: opaque in the middle, fading out to the
// edge, 0 outside.
inline int DiscAlpha(int x, int y)
{
    const float centre = (kTextureSize - 1) / 2.0f;
    const float distance = std::hypot(x - centre, y - centre) / centre;
    return distance >= 1.0f ? 0 : static_cast<int>((1.0f - distance) * 255.0f);
}

// Writes the soft disc as an RGBA PNG file, tinted orange; false when it cannot be written.
inline bool WriteDiscPng(const std::string& path)
{
    std::vector<std::uint8_t> rgba(kTextureSize * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            std::uint8_t* texel = &rgba[static_cast<std::size_t>(y * kTextureSize + x) * 4];
            texel[0] = 0xFF;
            texel[1] = 0xC0;
            texel[2] = 0x80;
            texel[3] = static_cast<std::uint8_t>(DiscAlpha(x, y));
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kTextureSize;
    image.height = kTextureSize;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

inline double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// What a view benchmark sets up once per process: the render layer with its view, and a
// temporary directory for the bench's files, mounted as a bundle. Close takes it all down again,
// before the exit handlers of the engine's services that it used (the entry made them first) and
// before the final leak report.
class Session {
public:
    // An error and nothing else when the machine has no Direct3D (EGL). directory: the folder
    // below the temporary root that the bench writes its files into (Path), then mounts (Mount).
    void Open(const char* windowClassName, const std::string& directory)
    {
        if (!HasDirect3D()) {
            m_error = "no Direct3D (EGL) on this machine";
            return;
        }
        const ViewBench::View view = CreateView(windowClassName, &m_lastPixel);
        m_renderer = view.renderer;
        m_view = view.context;
        std::string root = (std::filesystem::temp_directory_path() / ("vell-" + directory + "-XXXXXX")).string();
        if (!::mkdtemp(root.data())) {
            m_error = "no temporary directory";
            return;
        }
        m_root = root;
        m_directory = directory;
        std::filesystem::create_directories(m_root + "/" + m_directory);
    }

    // Mounts the directory's root; an error instead when the bench could not write its files.
    void Mount(bool filesWritten)
    {
        if (!filesWritten) {
            m_error = "cannot write the bench's files";
            return;
        }
        Vell::BundleSystem::Instance()->Mount(m_root);
    }

    void Close()
    {
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        if (m_renderer) {
            m_renderer->DestroyAllRenderContexts();
            delete m_renderer;
            m_renderer = nullptr;
            SubsystemBase<PlatformRenderer>::SetInstance(nullptr);
        }
        if (GameRenderWindow* game = SubsystemBase<GameRenderWindow>::GetInstance()) {
            game->Hide();
            ::DestroyWindow(game->GetHandle());
            delete game;
            SubsystemBase<GameRenderWindow>::SetInstance(nullptr);
        }
        delete SubsystemBase<PlatformVideoSystem>::GetInstance();
        SubsystemBase<PlatformVideoSystem>::SetInstance(nullptr);
        if (!m_root.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_root, error);
        }
    }

    const std::string& Error() const { return m_error; }
    // A file of the bench's directory on disk.
    std::string Path(const std::string& file) const { return m_root + "/" + m_directory + "/" + file; }
    DX8Renderer* Renderer() const { return m_renderer; }
    DX8RenderContext* View() const { return m_view; }

private:
    std::string m_error;
    std::string m_root;
    std::string m_directory;
    DX8Renderer* m_renderer = nullptr;
    DX8RenderContext* m_view = nullptr;
    std::uint32_t m_lastPixel = 0;
};

// A scene's frame as the editor draws a view: resources around the frame.
inline void DrawSceneFrame(DX8Renderer& renderer, DX8RenderContext* view, Vell::Actor& scene)
{
    scene.AcquireResources();
    BeginViewFrame(renderer, view);
    scene.RenderSubtree();
    EndViewFrame(renderer);
    scene.ReleaseResources();
}

// Times a scene's frame against the renderer's own frame of the same quads: one untimed frame of
// each first, then both in turn within each iteration, their order alternating so that a change
// in the machine's load affects both alike, with between() run untimed after each iteration.
// Reports the milliseconds of each per iteration and the ratio scene / renderer.
template <class SceneFrame, class RendererFrame, class Between>
void TimeAlternatingFrames(benchmark::State& state, SceneFrame sceneFrame, RendererFrame rendererFrame,
                           Between between)
{
    sceneFrame();
    rendererFrame();
    std::chrono::steady_clock::duration sceneTime{};
    std::chrono::steady_clock::duration rendererTime{};
    bool sceneFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            if ((pass == 0) == sceneFirst) {
                sceneFrame();
                sceneTime += std::chrono::steady_clock::now() - start;
            } else {
                rendererFrame();
                rendererTime += std::chrono::steady_clock::now() - start;
            }
        }
        sceneFirst = !sceneFirst;
        state.PauseTiming();
        between();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["scene_ms"] = Milliseconds(sceneTime) / frames;
    state.counters["renderer_ms"] = Milliseconds(rendererTime) / frames;
    state.counters["ratio"] = Milliseconds(sceneTime) / Milliseconds(rendererTime);
}

// A bench's set-up of the whole process, made at its first use: Derived opens the session in its
// constructor (through Open) and owns what it draws; at exit, Derived's members go first, then
// the session is closed.
template <class Derived>
class SessionBench {
public:
    static Derived& Get()
    {
        static Derived* bench = new Derived();
        return *bench;
    }
    // The set-up, or null when the machine cannot run the bench (the benchmark is then skipped
    // with the error).
    static Derived* Ready(benchmark::State& state)
    {
        Derived& bench = Get();
        if (bench.Error().empty())
            return &bench;
        state.SkipWithError(bench.Error().c_str());
        return nullptr;
    }

    const std::string& Error() const { return m_session.Error(); }
    DX8Renderer* Renderer() const { return m_session.Renderer(); }
    DX8RenderContext* View() const { return m_session.View(); }
    void SceneFrame(Vell::Actor& scene) { DrawSceneFrame(*Renderer(), View(), scene); }

protected:
    SessionBench() = default;
    virtual ~SessionBench() { m_session.Close(); }
    SessionBench(const SessionBench&) = delete;
    SessionBench& operator=(const SessionBench&) = delete;

    // Opens the session and has the set-up taken down at exit; false (and the session's error)
    // when the machine cannot run the bench.
    bool Open(const char* windowClassName, const std::string& directory)
    {
        m_session.Open(windowClassName, directory);
        if (!m_session.Error().empty())
            return false;
        std::atexit([] { delete &Get(); });
        return true;
    }

    Session m_session;
};

} // namespace ViewBench
