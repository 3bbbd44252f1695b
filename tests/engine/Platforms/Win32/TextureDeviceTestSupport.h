// Helpers of the texture tests that need Direct3D: one device per test suite made directly on the
// stand-in, installed as the textures' device for each test, with a renderer that draws nothing
// as the renderer instance; and reading back a texture level.
#pragma once

#include "EglTestSupport.h"
#include "PlatformRenderer.h"
#include "TextureDevice.h"
#include "Win32Texture.h"
#include "ZoraCommon.h"

#include <D3D8.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace TextureTest {

// A renderer that draws nothing, for its frame bracket and its list of discardable resources.
class NullRenderer : public PlatformRenderer {
public:
    void ResetViewport() override {}
    void SetOrthoProjection(float, float, float, float) override {}
    void DrawAabb2d(const Vell::Vector2&, const Vell::Vector2&, const Vell::Color&, bool) override {}
    void DrawTexturedQuad2D(Vell::Texture*, const Vell::Vector2*, const Vell::Vector2*, const Vell::Color*,
                            CombineMode) override
    {
    }
    void DrawTexturedQuad3D(Vell::Texture*, const float*, const Vell::Vector2*, const Vell::Color*,
                            CombineMode) override
    {
    }
    void DrawTexturedRect2d(Vell::Texture*, const Vell::Vector2&, const Vell::Vector2&, const Vell::Vector2&,
                            const Vell::Vector2&, float, const Vell::Vector2&, const Vell::Color&, CombineMode) override
    {
    }
    void DrawMaskedTriangleFans2d(Vell::Texture*, Vell::Texture*, const Vell::Vector2*, const Vell::Vector2*,
                                  const Vell::Vector2*, int, const Vell::Color&) override
    {
    }
    void SetDisplayMode(int, int, bool) override {}
    void GetViewport(Vell::IntVector2&, Vell::IntVector2&) override {}
    void SetViewport(const Vell::IntVector2&, const Vell::IntVector2&) override {}
    void SetClipRect(const Vell::IntVector2&, const Vell::IntVector2&) override {}
    void ClearScreen(const Vell::Color&) override {}
    void SetPerspectiveProjection(const float*, const float*, const float*, float, float, float, float) override {}
    void MultiplyWorldTransform(const Vell::Matrix32&) override {}
    void PushTransform(bool) override {}
    void PopTransform(bool) override {}
    void SetCurrentTexture(Vell::Texture*, int) override {}
    void DrawVector2d(const Vell::Vector2&, const Vell::Vector2&, const Vell::Color&, const Vell::Color&,
                      float) override
    {
    }
    void DrawCircle2d(const Vell::Vector2&, float, const Vell::Color&, int) override {}
    void DrawGradientCircle2d(const Vell::Vector2&, float, const Vell::Color&, const Vell::Color&, int) override {}
    void DrawLines(const Vell::Vector2*, int, float, const Vell::Color&) override {}
    void SetBlendFactors(BlendFactor, BlendFactor) override {}
    void SetRenderTargetTexture(Vell::Texture*) override {}
    void Initialize() override {}
    void ReleaseDevices() override {}
    void OnBeginFrame() override {}
    void OnEndFrame() override {}
};

// A fixture with a device and the host installed for each test.
class TextureDeviceTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. It resets the simulation, then makes the interface
    // and a single device that every test of the suite shares. Either pointer stays null when its
    // creation fails, and SetUp then turns that into a skip or failure for each test.
    static void SetUpTestSuite()
    {
        D3D8ResetSimulation();
        s_direct3D = Direct3DCreate8(D3D_SDK_VERSION);
        if (!s_direct3D)
            return;
        s_device = CreateTextureDevice(s_direct3D);
    }

    // The device is released before the interface that made it. Both pointers are then nulled so
    // nothing uses them after release.
    static void TearDownTestSuite()
    {
        if (s_device)
            s_device->Release();
        if (s_direct3D)
            s_direct3D->Release();
        s_device = nullptr;
        s_direct3D = nullptr;
    }

    void SetUp() override
    {
        // Without a device the test is skipped or failed, and the platform's error text is given
        // as the reason.
        if (!s_device) {
            VELL_SKIP_OR_FAIL_WITHOUT_EGL("no Direct3D device", D3D8GetPlatformError());
        }
        D3D8ResetSimulation();
        // Each test installs the shared device as the textures' device and this fixture's renderer
        // as the renderer instance. TearDown undoes both in reverse order.
        Vell::Win32::SetTextureDevice(s_direct3D, s_device);
        RendererSubsystem::SetInstance(&m_renderer);
    }

    void TearDown() override
    {
        // IsInFrame is static, so a frame a test left open would leak into the next test. Ending
        // it here prevents that.
        if (PlatformRenderer::IsInFrame())
            m_renderer.EndFrame();
        RendererSubsystem::SetInstance(nullptr);
        Vell::Win32::SetTextureDevice(nullptr, nullptr);
        D3D8ResetSimulation();
    }

    NullRenderer& Renderer() { return m_renderer; }

    static inline IDirect3D8* s_direct3D = nullptr;
    static inline IDirect3DDevice8* s_device = nullptr;
    NullRenderer m_renderer;
};

// A failing GetLevelDesc is recorded as a non-fatal failure, and the zeroed description is
// returned: width 0 and height 0.
inline D3DSURFACE_DESC LevelDesc(IDirect3DTexture8* texture, UINT level = 0)
{
    D3DSURFACE_DESC desc = {};
    EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    return desc;
}

// A level of an A8R8G8B8 or R8G8B8 texture as 0xAARRGGBB words, row by row.
inline std::vector<DWORD> ReadLevel(IDirect3DTexture8* texture, UINT level = 0)
{
    const D3DSURFACE_DESC desc = LevelDesc(texture, level);
    // One word per texel, sized from the level's width times height. A 4×2 level gives 8 words.
    std::vector<DWORD> texels(static_cast<std::size_t>(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked = {};
    // The whole level is locked read-only. Rows are then stepped by locked.Pitch, because the
    // pitch may be wider than the texels in a row.
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y) {
        const BYTE* row = static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            DWORD texel = 0;
            // Three bytes per texel are shifted into the low three bytes and alpha is forced to
            // 0xFF. For example, bytes 10 20 30 become 0xFF302010. Four-byte texels are copied as
            // they are; any other format records a failure and leaves the texel at 0.
            if (desc.Format == D3DFMT_R8G8B8)
                texel = 0xFF000000u | row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
            else if (desc.Format == D3DFMT_A8R8G8B8)
                std::memcpy(&texel, row + 4 * x, 4);
            else
                ADD_FAILURE() << "unexpected format " << desc.Format;
            // Row-major index: texel (x, y) sits at y × Width + x.
            texels[static_cast<std::size_t>(y) * desc.Width + x] = texel;
        }
    }
    // Unlocks the same level that was locked above, even after a format failure.
    EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
    return texels;
}

} // namespace TextureTest
