#include "DX8Device.h"

#include "DX8TestSupport.h"
#include "ManagedTexture.h"
#include "TextureManager.h"
#include "Win32Texture.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace DX8Testing;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

class DX8DeviceTest : public DX8RendererTest {
protected:
    // An editor view's paint: its own context, one cleared frame, back to the main context.
    void PaintView(DX8RenderContext* view, std::uint32_t colour)
    {
        m_renderer->SetRenderContext(view);
        DrawFrame(colour, [] {});
        m_renderer->SetRenderContext(nullptr);
    }

    // Loses the device while presenting, then lets it come back: the device waits for a reset.
    void LoseDevice()
    {
        D3D8SimulateDeviceLost(true);
        DrawFrame(kRed, [] {});
        ASSERT_FALSE(m_renderer->IsDeviceReady());
        D3D8SimulateDeviceLost(false);
    }
};

// Test the lost-device path: a frame whose present reports the device lost marks it lost;
// frames then run without scenes or presents; once the device can be reset, the next frame's end
// resets it, which drops the render targets' device textures and rebuilds every context.
TEST_F(DX8DeviceTest, ALostDeviceSkipsPresentingUntilItIsReset)
{
    Frame views;
    DX8RenderContext* view = CreateView(320, 240, &views);
    Vell::ManagedTexture* target = Vell::TextureManager::Instance()->GetTexture("#a");
    auto* targetTexture = dynamic_cast<Vell::Win32::RenderTargetTexture*>(target->GetTexture());
    ASSERT_NE(targetTexture, nullptr);
    m_renderer->BeginFrame();
    m_renderer->SetRenderTargetTexture(target);
    m_renderer->SetRenderTargetTexture(nullptr);
    m_renderer->EndFrame();
    EXPECT_NE(targetTexture->GetD3DTexture(), nullptr);
    DrawFrame(kBlue, [] {});
    const int presented = m_gameFrame.Count;

    D3D8SimulateDeviceLost(true);
    DrawFrame(kRed, [] {});
    EXPECT_FALSE(m_renderer->IsDeviceReady());
    DrawFrame(kRed, [] {});
    PaintView(view, kRed);
    EXPECT_FALSE(m_renderer->IsDeviceReady());
    EXPECT_EQ(m_gameFrame.Count, presented);
    EXPECT_EQ(views.Count, 0);
    EXPECT_EQ(CountOther(m_gameFrame, kBlue), 0);

    D3D8SimulateDeviceLost(false);
    DrawFrame(kRed, [] {});
    EXPECT_TRUE(m_renderer->IsDeviceReady());
    EXPECT_EQ(m_gameFrame.Count, presented);
    EXPECT_EQ(targetTexture->GetD3DTexture(), nullptr);
    EXPECT_TRUE(MainContext()->IsValid());
    EXPECT_TRUE(view->IsValid());

    DrawFrame(kGreen, [] {});
    EXPECT_EQ(m_gameFrame.Count, presented + 1);
    EXPECT_EQ(CountOther(m_gameFrame, kGreen), 0);
    PaintView(view, kGreen);
    ASSERT_EQ(views.Count, 1);
    EXPECT_EQ(views.Width, 320);
    EXPECT_EQ(CountOther(views, kGreen), 0);

    // The render target is made again on its next use.
    m_renderer->BeginFrame();
    m_renderer->SetRenderTargetTexture(target);
    m_renderer->SetRenderTargetTexture(nullptr);
    m_renderer->EndFrame();
    EXPECT_NE(targetTexture->GetD3DTexture(), nullptr);
    target->Release();
}

// Test that a reset failing with anything but the fatal driver error leaves the device not ready
// (it used to count as a success) and is tried again each frame until it succeeds.
TEST_F(DX8DeviceTest, AFailedResetKeepsTheDeviceNotReadyUntilAResetSucceeds)
{
    Frame views;
    DX8RenderContext* view = CreateView(320, 240, &views);
    for (HRESULT result : {D3DERR_INVALIDCALL, D3DERR_OUTOFVIDEOMEMORY, D3DERR_NOTAVAILABLE, D3DERR_DEVICELOST}) {
        SCOPED_TRACE(::testing::Message() << std::hex << static_cast<unsigned>(result));
        LoseDevice();
        D3D8SimulateResetResult(result);
        const int presented = m_gameFrame.Count;
        DrawFrame(kRed, [] {});
        DrawFrame(kRed, [] {});
        EXPECT_FALSE(m_renderer->IsDeviceReady());
        EXPECT_FALSE(MainContext()->IsValid());
        EXPECT_FALSE(view->IsValid());
        EXPECT_EQ(m_gameFrame.Count, presented);

        D3D8SimulateResetResult(D3D_OK);
        DrawFrame(kRed, [] {});
        EXPECT_TRUE(m_renderer->IsDeviceReady());
        EXPECT_TRUE(MainContext()->IsValid());
        EXPECT_TRUE(view->IsValid());
        DrawFrame(kGreen, [] {});
        EXPECT_EQ(m_gameFrame.Count, presented + 1);
        EXPECT_EQ(CountOther(m_gameFrame, kGreen), 0);
    }
}

TEST_F(DX8DeviceTest, ADriverErrorOnResetIsFatal)
{
    LoseDevice();
    D3D8SimulateResetResult(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EXIT(DrawFrame(kRed, [] {}), testing::ExitedWithCode(1), "Failed to reset D3D device");
}

// Test that a display-mode change resizes the game window's context, resets the device and
// rebuilds the views' swap chains, windowed and full screen.
TEST_F(DX8DeviceTest, ADisplayModeChangeResizesTheMainContext)
{
    Frame views;
    DX8RenderContext* view = CreateView(320, 240, &views);
    m_window->SetVideoMode(1024, 768, false);
    EXPECT_EQ(MainContext()->GetBackBufferSize(), Vell::IntVector2(1024, 768));
    EXPECT_TRUE(m_renderer->IsDeviceReady());
    EXPECT_TRUE(view->IsValid());
    DrawFrame(kBlue, [] {});
    ASSERT_EQ(m_gameFrame.Width, 1024);
    ASSERT_EQ(m_gameFrame.Height, 768);
    EXPECT_EQ(CountOther(m_gameFrame, kBlue), 0);
    PaintView(view, kGreen);
    EXPECT_EQ(views.Width, 320);
    EXPECT_EQ(CountOther(views, kGreen), 0);

    m_window->SetVideoMode(1280, 720, true);
    EXPECT_TRUE(MainContext()->IsFullscreen());
    EXPECT_EQ(MainContext()->GetBackBufferSize(), Vell::IntVector2(m_window->GetWidth(), m_window->GetHeight()));
    DrawFrame(kRed, [] {});
    EXPECT_EQ(m_gameFrame.Width, m_window->GetWidth());
    EXPECT_EQ(CountOther(m_gameFrame, kRed), 0);

    m_window->SetVideoMode(800, 600, false);
    EXPECT_FALSE(MainContext()->IsFullscreen());
    EXPECT_EQ(MainContext()->GetBackBufferSize(), Vell::IntVector2(800, 600));
}

// Test that the device is the textures' device for as long as it lives.
TEST_F(DX8DeviceTest, TheDeviceIsTheTexturesDeviceWhileItLives)
{
    EXPECT_EQ(Vell::Win32::GetTextureDevice(), m_renderer->GetD3DDevice());
    EXPECT_EQ(Vell::Win32::GetTextureDirect3D(), m_renderer->GetDirect3D());
    m_renderer->DestroyAllRenderContexts();
    EXPECT_EQ(Vell::Win32::GetTextureDevice(), nullptr);
    EXPECT_TRUE(m_renderer->GetDevices().empty());
}

TEST_F(DX8DeviceTest, AnUnknownBlendFactorIsFatal)
{
    EXPECT_EXIT(m_renderer->SetBlendFactors(static_cast<BlendFactor>(12), BlendFactor::One),
                testing::ExitedWithCode(1), "`anonymous-namespace'::GetD3DBlendFactor: Invalid blend factor 12");
}

} // namespace
