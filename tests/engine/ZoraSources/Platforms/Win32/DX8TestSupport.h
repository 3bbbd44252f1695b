// The render layer brought up as the engine application brings it up, on the Direct3D 8 stand-in
// (headless EGL): the video system, the DX8Renderer, the game render window with the main
// context, and editor-view windows with contexts of their own. Every presented frame of the
// game window and of each view is captured, so tests read the pixels the renderer produced.
#pragma once

#include "DX8RenderContext.h"
#include "EglTestSupport.h"
#include "DX8Renderer.h"
#include "GameRenderWindow.h"
#include "MemoryTexture.h"
#include "PixelFormat.h"
#include "PlatformVideoSystem.h"
#include "TextureManager.h"
#include "VarManager.h"
#include "Win32Texture.h"
#include "ZoraCommon.h"

#include <D3D8.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace DX8Testing {

// The last frame a window presented.
struct Frame {
    std::vector<std::uint32_t> Pixels;
    int Width = 0;
    int Height = 0;
    int Count = 0; // frames presented so far

    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

inline void CaptureFrame(void* user, const void* pixels, UINT width, UINT height, UINT stride)
{
    auto* frame = static_cast<Frame*>(user);
    frame->Width = static_cast<int>(width);
    frame->Height = static_cast<int>(height);
    frame->Pixels.resize(static_cast<std::size_t>(width) * height);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(&frame->Pixels[static_cast<std::size_t>(y) * width],
                    static_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * stride, width * 4);
    ++frame->Count;
}

// How many pixels of the frame differ from the colour.
inline int CountOther(const Frame& frame, std::uint32_t colour)
{
    int other = 0;
    for (std::uint32_t pixel : frame.Pixels)
        other += pixel != colour;
    return other;
}

// Every channel within the tolerance (filtering and blending round differently by driver).
inline ::testing::AssertionResult NearColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 255);
        const int e = static_cast<int>((expected >> shift) & 255);
        if (a - e > tolerance || e - a > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

inline void SetIntVariable(const char* name, int value)
{
    Vell::VarManager::Variable* variable = Vell::VarManager::Instance()->FindVar(name, true);
    variable->intValue = value;
    variable->flags = Vell::VarManager::Variable::TypeInt | Vell::VarManager::Variable::IntValid;
}

inline constexpr char kViewClassName[] = "DX8 Test View";

class DX8RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IDirect3D8* probe = Direct3DCreate8(D3D_SDK_VERSION);
        if (!probe) {
            VELL_SKIP_OR_FAIL_WITHOUT_EGL("no Direct3D", D3D8GetPlatformError());
        }
        probe->Release();
        D3D8ResetSimulation();
        SetIntVariable("RenderWidth", 800);
        SetIntVariable("RenderHeight", 600);
        SetIntVariable("RenderFullscreen", 0);

        m_video = g_videoSubsystem.Create();
        m_video->EnumerateDevices();
        SubsystemBase<PlatformVideoSystem>::SetInstance(m_video);
        m_renderer = static_cast<DX8Renderer*>(g_rendererSubsystem.Create());
        SubsystemBase<PlatformRenderer>::SetInstance(m_renderer);
        m_renderer->Initialize();
        m_window = g_gameRenderWindowSubsystem.Create();
        SubsystemBase<GameRenderWindow>::SetInstance(m_window);
        m_window->Initialize();
        D3D8SetPresenter(m_window->GetHandle(), CaptureFrame, &m_gameFrame);
    }

    void TearDown() override
    {
        if (!m_renderer)
            return;
        if (PlatformRenderer::IsInFrame())
            m_renderer->EndFrame();
        // Render targets are made on this test's device: none may outlive it in the manager.
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        m_renderer->DestroyAllRenderContexts();
        m_textures.clear();
        delete m_renderer;
        SubsystemBase<PlatformRenderer>::SetInstance(nullptr);
        for (HWND view : m_views) {
            D3D8SetPresenter(view, nullptr, nullptr);
            ::DestroyWindow(view);
        }
        ::UnregisterClassA(kViewClassName, nullptr);
        D3D8SetPresenter(m_window->GetHandle(), nullptr, nullptr);
        m_window->Hide();
        ::DestroyWindow(m_window->GetHandle());
        delete m_window;
        ::UnregisterClassA("Zora GameEngine Window Class", nullptr);
        SubsystemBase<GameRenderWindow>::SetInstance(nullptr);
        SubsystemBase<PlatformVideoSystem>::SetInstance(nullptr);
        delete m_video;
        D3D8ResetSimulation();
        SetIntVariable("BackBufferAlpha", 0);
    }

    // A window of the given client size, as an editor view would be; its frames go to the frame.
    HWND CreateViewWindow(int width, int height, Frame* frames)
    {
        if (m_views.empty()) {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = &::DefWindowProcA;
            windowClass.lpszClassName = kViewClassName;
            ::RegisterClassExA(&windowClass);
        }
        HWND window = ::CreateWindowExA(0, kViewClassName, "view", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                        nullptr, nullptr);
        m_views.push_back(window);
        if (frames)
            D3D8SetPresenter(window, CaptureFrame, frames);
        return window;
    }

    // A view's render context, made the way an editor view makes it.
    DX8RenderContext* CreateView(int width, int height, Frame* frames)
    {
        return static_cast<DX8RenderContext*>(
            m_renderer->CreateRenderContext(CreateViewWindow(width, height, frames), false));
    }

    // An image of A8R8G8B8 texels, row by row, uploaded as the texture manager uploads files.
    Vell::Texture* MakeTexture(int width, int height, const std::vector<std::uint32_t>& texels)
    {
        Vell::MemoryTexture image(width, height, Vell::PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.GetMipData(0) + y * image.GetPitch(), &texels[static_cast<std::size_t>(y) * width],
                        static_cast<std::size_t>(width) * 4);
        auto texture = std::make_unique<Vell::Win32::PlainTexture>();
        texture->Upload(image, 0);
        m_textures.push_back(std::move(texture));
        return m_textures.back().get();
    }

    Vell::Texture* MakeSolidTexture(int width, int height, std::uint32_t colour)
    {
        return MakeTexture(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour));
    }

    // One frame on the current context: view rectangle = its pixels, cleared, then the drawing.
    template <typename Draw>
    void DrawFrame(std::uint32_t background, Draw draw)
    {
        m_renderer->BeginFrame();
        Vell::IntVector2 origin, size;
        m_renderer->GetViewport(origin, size);
        m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f),
                                Vell::Vector2(static_cast<float>(size.X), static_cast<float>(size.Y)));
        m_renderer->ClearScreen(Vell::Color(background));
        draw();
        m_renderer->EndFrame();
    }

    DX8RenderContext* MainContext() const
    {
        return static_cast<DX8RenderContext*>(m_renderer->GetMainRenderContext());
    }

    PlatformVideoSystem* m_video = nullptr;
    DX8Renderer* m_renderer = nullptr;
    GameRenderWindow* m_window = nullptr;
    Frame m_gameFrame;
    std::vector<HWND> m_views;
    std::vector<std::unique_ptr<Vell::Texture>> m_textures;
};

} // namespace DX8Testing
