#include "DX8RenderContext.h"

#include "DX8Device.h"
#include "DX8TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace DX8Testing;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

using DX8RenderContextTest = DX8RendererTest;

// Test that the game window's context is the device's default one on the device's own back
// buffer, and that a view's context gets a swap chain of its window's client size.
TEST_F(DX8RenderContextTest, TheGameWindowOwnsTheDeviceBackBufferAndViewsGetSwapChains)
{
    DX8RenderContext* main = MainContext();
    ASSERT_NE(main, nullptr);
    DX8Device* device = main->GetDevice();
    EXPECT_NE(device->GetD3DDevice(), nullptr);
    EXPECT_EQ(device->GetDefaultRenderContext(), main);
    EXPECT_EQ(m_renderer->GetDefaultRenderContext(), main);
    EXPECT_TRUE(main->UsesDeviceBackBuffer());
    EXPECT_EQ(main->GetSwapChain(), nullptr);
    EXPECT_TRUE(main->IsValid());
    EXPECT_EQ(main->GetBackBufferSize(), Vell::IntVector2(800, 600));
    EXPECT_EQ(main->GetPresentParameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(main->GetPresentParameters().MultiSampleType, D3DMULTISAMPLE_NONE);

    Frame frames;
    DX8RenderContext* view = CreateView(320, 240, &frames);
    EXPECT_EQ(view->GetDevice(), device);
    EXPECT_FALSE(view->UsesDeviceBackBuffer());
    EXPECT_NE(view->GetSwapChain(), nullptr);
    EXPECT_TRUE(view->IsValid());
    EXPECT_EQ(view->GetBackBufferSize(), Vell::IntVector2(320, 240));
    EXPECT_EQ(device->GetDefaultRenderContext(), main);

    // A window without a client area gets no swap chain, silently.
    DX8RenderContext* empty = CreateView(0, 0, nullptr);
    EXPECT_FALSE(empty->IsValid());
    EXPECT_EQ(empty->GetSwapChain(), nullptr);
}

// Test that every frame's viewport covers the current context's whole back buffer: a view of
// any size, larger or smaller than the game window, draws its whole visible rectangle, and the
// game window's frames afterwards cover all of it again.
TEST_F(DX8RenderContextTest, AViewOfAnySizeDrawsItsWholeVisibleRectangle)
{
    const struct {
        int Width;
        int Height;
    } sizes[] = {{1280, 720}, {320, 240}, {1024, 768}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.Width << "x" << size.Height);
        Frame frames;
        DX8RenderContext* view = CreateView(size.Width, size.Height, &frames);
        // The visible rectangle at zoom 2, as an editor view sets it.
        const Vell::Vector2 topLeft(100.0f, 50.0f);
        const Vell::Vector2 bottomRight(100.0f + size.Width / 2.0f, 50.0f + size.Height / 2.0f);
        m_renderer->SetRenderContext(view);
        m_renderer->SetViewRect(topLeft, bottomRight);
        m_renderer->BeginFrame();
        m_renderer->ClearScreen(Vell::Color(kRed));
        m_renderer->DrawAabb2d(topLeft, bottomRight, Vell::Color(kBlue), true);
        m_renderer->DrawAabb2d(topLeft, topLeft + Vell::Vector2(1.0f, 1.0f), Vell::Color(kBlack), true);
        m_renderer->EndFrame();
        m_renderer->SetRenderContext(nullptr);

        ASSERT_EQ(frames.Count, 1);
        ASSERT_EQ(frames.Width, size.Width);
        ASSERT_EQ(frames.Height, size.Height);
        // One world unit is two by two pixels in the top-left corner; blue everywhere else.
        EXPECT_EQ(frames.At(1, 1), kBlack);
        EXPECT_EQ(frames.At(2, 2), kBlue);
        EXPECT_EQ(frames.At(size.Width - 1, size.Height - 1), kBlue);
        EXPECT_EQ(CountOther(frames, kBlue), 4);

        DrawFrame(kRed, [] {});
        EXPECT_EQ(m_gameFrame.Width, 800);
        EXPECT_EQ(CountOther(m_gameFrame, kRed), 0);
    }
}

// Test the editor view's paint: it clears and draws its background before BeginFrame, then
// draws the level inside the frame. The background must end up beneath the level and the paint
// must present exactly one frame.
TEST_F(DX8RenderContextTest, AViewDrawsItsBackgroundBeforeBeginFrame)
{
    Frame frames;
    DX8RenderContext* view = CreateView(400, 300, &frames);
    for (int paint = 1; paint <= 2; ++paint) {
        SCOPED_TRACE(paint);
        m_renderer->SetRenderContext(view);
        ASSERT_TRUE(view->IsValid());
        m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(400.0f, 300.0f));
        m_renderer->ClearScreen(Vell::Color(0xFF808080u));
        m_renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
        m_renderer->DrawAabb2d(Vell::Vector2(50, 50), Vell::Vector2(350, 250), Vell::Color(0xFF404040u), true);
        m_renderer->DrawAabb2d(Vell::Vector2(50, 50), Vell::Vector2(350, 250), Vell::Color(kBlack), false);
        EXPECT_FALSE(PlatformRenderer::IsInFrame());
        m_renderer->BeginFrame();
        m_renderer->DrawAabb2d(Vell::Vector2(100, 100), Vell::Vector2(120, 120), Vell::Color(0x80FF0000u), true);
        m_renderer->EndFrame();
        m_renderer->SetRenderContext(nullptr);

        EXPECT_EQ(frames.Count, paint);
        EXPECT_EQ(frames.At(10, 10), 0xFF808080u);
        EXPECT_EQ(frames.At(200, 200), 0xFF404040u);
        EXPECT_TRUE(NearColour(frames.At(110, 110), 0xFFA02020u));
    }
    // The game window's own frames are untouched by the views' paints.
    DrawFrame(kBlue, [] {});
    EXPECT_EQ(CountOther(m_gameFrame, kBlue), 0);
}

// Test that a view's swap chain keeps its size when the window is resized, and that rebuilding
// it for windowed mode (as a view does on a size event) takes the new client size.
TEST_F(DX8RenderContextTest, ASwapChainIsRebuiltForTheNewClientSize)
{
    Frame frames;
    DX8RenderContext* view = CreateView(320, 240, &frames);
    ::MoveWindow(view->GetWindow(), 0, 0, 640, 360, TRUE);
    EXPECT_EQ(view->GetBackBufferSize(), Vell::IntVector2(320, 240));

    view->SetFullscreen(false);
    EXPECT_TRUE(view->IsValid());
    EXPECT_EQ(view->GetBackBufferSize(), Vell::IntVector2(640, 360));
    m_renderer->SetRenderContext(view);
    m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(640.0f, 360.0f));
    m_renderer->BeginFrame();
    m_renderer->ClearScreen(Vell::Color(kBlue));
    m_renderer->EndFrame();
    m_renderer->SetRenderContext(nullptr);
    ASSERT_EQ(frames.Width, 640);
    ASSERT_EQ(frames.Height, 360);
    EXPECT_EQ(CountOther(frames, kBlue), 0);
}

// Test that destroying the default context hands the device back buffer to a view, which then
// presents through the device to its own window at the size of the last reset.
TEST_F(DX8RenderContextTest, DestroyingTheDefaultContextHandsTheDeviceBackBufferToAView)
{
    Frame frames;
    DX8RenderContext* view = CreateView(320, 240, &frames);
    DX8Device* device = view->GetDevice();
    m_renderer->SetRenderContext(view);
    m_renderer->DestroyRenderContext(MainContext());
    EXPECT_EQ(device->GetDefaultRenderContext(), view);
    EXPECT_EQ(m_renderer->GetDefaultRenderContext(), nullptr);
    EXPECT_TRUE(view->UsesDeviceBackBuffer());
    EXPECT_EQ(view->GetSwapChain(), nullptr);
    EXPECT_TRUE(view->IsValid());

    view->MakeCurrent();
    DrawFrame(kBlue, [] {});
    ASSERT_EQ(frames.Count, 1);
    EXPECT_EQ(frames.Width, 800);
    EXPECT_EQ(frames.Height, 600);
    EXPECT_EQ(frames.At(0, 0), kBlue);
    // Without a default context a display-mode change has nothing to resize.
    m_renderer->SetDisplayMode(1024, 768, false);
    EXPECT_EQ(view->GetBackBufferSize(), Vell::IntVector2(320, 240));
}

// Test that capturing reads the back buffer as 0xAARRGGBB rows, top row first.
TEST_F(DX8RenderContextTest, CaptureReadsTheBackBuffer)
{
    m_renderer->BeginFrame();
    m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(800.0f, 600.0f));
    m_renderer->ClearScreen(Vell::Color(0xFF336699u));
    m_renderer->DrawAabb2d(Vell::Vector2(0, 0), Vell::Vector2(1, 1), Vell::Color(kRed), true);
    int width = 0, height = 0;
    std::uint32_t* pixels = MainContext()->CaptureBackBuffer(width, height);
    m_renderer->EndFrame();
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    EXPECT_EQ(pixels[0], kRed);
    EXPECT_EQ(pixels[1], 0xFF336699u);
    EXPECT_EQ(pixels[800 * 600 - 1], 0xFF336699u);
    delete[] pixels;
}

// Test that "BackBufferAlpha" asks for back buffers with an alpha channel.
TEST_F(DX8RenderContextTest, BackBufferAlphaGivesAlphaBackBuffers)
{
    SetIntVariable("BackBufferAlpha", 1);
    DX8RenderContext* view = CreateView(64, 64, nullptr);
    EXPECT_EQ(view->GetPresentParameters().BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_TRUE(view->IsValid());
}

// Test that only the device's default context may go full screen, and that a full-screen
// context may not give up the device back buffer.
TEST_F(DX8RenderContextTest, OnlyTheDefaultContextGoesFullScreen)
{
    DX8RenderContext* view = CreateView(320, 240, nullptr);
    EXPECT_EXIT(view->SetFullscreen(true), testing::ExitedWithCode(1),
                "Trying to create a full screen window on a device that already has a window registered as the "
                "default render context");
    MainContext()->SetFullscreen(true);
    EXPECT_TRUE(MainContext()->IsFullscreen());
    EXPECT_EXIT(MainContext()->UseSwapChain(), testing::ExitedWithCode(1),
                "Trying to make a full screen render context use a swap chain");
}

} // namespace
