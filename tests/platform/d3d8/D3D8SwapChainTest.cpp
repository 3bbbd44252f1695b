#include "D3D8TestSupport.h"

namespace {

using namespace D3D8Testing;

struct Frame {
    int count = 0;
    UINT width = 0, height = 0;
    DWORD first = 0;
};

void Capture(void* user, const void* pixels, UINT width, UINT height, UINT)
{
    auto* frame = static_cast<Frame*>(user);
    ++frame->count;
    frame->width = width;
    frame->height = height;
    frame->first = *static_cast<const DWORD*>(pixels);
}

bool ViewSize(HWND window, UINT* width, UINT* height)
{
    if (window != kViewWindow)
        return false;
    *width = 24;
    *height = 16;
    return true;
}

using D3D8SwapChain = D3D8Test;

// Test that an additional swap chain gets its window's client size, is drawn into through its
// back buffer, and presents to its own window, leaving the device's back buffer alone.
TEST_F(D3D8SwapChain, PresentsItsOwnBackBufferToItsWindow)
{
    CreateDevice(8, 8);
    D3D8SetWindowSizeQuery(ViewSize);
    Frame game, view;
    D3D8SetPresenter(kGameWindow, Capture, &game);
    D3D8SetPresenter(kViewWindow, Capture, &view);
    D3DPRESENT_PARAMETERS parameters = Parameters(0, 0, D3DFMT_X8R8G8B8, kViewWindow);
    IDirect3DSwapChain8* chain = nullptr;
    ASSERT_EQ(m_device->CreateAdditionalSwapChain(&parameters, &chain), D3D_OK);
    EXPECT_EQ(parameters.BackBufferWidth, 24u);
    EXPECT_EQ(parameters.BackBufferHeight, 16u);

    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(m_device->SetRenderTarget(backBuffer, nullptr), D3D_OK);
    D3DVIEWPORT8 viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 24u);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    SetPixelOrtho();
    FillRect(0, 0, 1, 1, 0xFF00FF00);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(view.count, 1);
    EXPECT_EQ(view.width, 24u);
    EXPECT_EQ(view.height, 16u);
    EXPECT_EQ(view.first, 0xFF00FF00u);
    EXPECT_EQ(game.count, 0);
    EXPECT_EQ(ReadBackBuffer()[0], 0xFF0000FFu);

    // A lost device fails a swap chain's present as well.
    D3D8SimulateDeviceLost(true);
    EXPECT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3D8SimulateDeviceLost(false);
    backBuffer->Release();
    // A swap chain must go before a reset: the application releases it, the device drops it.
    D3DPRESENT_PARAMETERS deviceParameters = Parameters(8, 8);
    EXPECT_EQ(m_device->Reset(&deviceParameters), D3DERR_INVALIDCALL);
    EXPECT_EQ(chain->Release(), 0u);
    EXPECT_EQ(m_device->Reset(&deviceParameters), D3D_OK);
}

// Test that a swap chain needs a window and a windowed mode.
TEST_F(D3D8SwapChain, NeedsAWindowedWindow)
{
    CreateDevice(8, 8);
    IDirect3DSwapChain8* chain = nullptr;
    D3DPRESENT_PARAMETERS parameters = Parameters(8, 8, D3DFMT_X8R8G8B8, nullptr);
    EXPECT_EQ(m_device->CreateAdditionalSwapChain(&parameters, &chain), D3DERR_INVALIDCALL);
    parameters = Parameters(8, 8, D3DFMT_X8R8G8B8, kViewWindow);
    parameters.Windowed = FALSE;
    EXPECT_EQ(m_device->CreateAdditionalSwapChain(&parameters, &chain), D3DERR_INVALIDCALL);
    EXPECT_EQ(chain, nullptr);
}

} // namespace
