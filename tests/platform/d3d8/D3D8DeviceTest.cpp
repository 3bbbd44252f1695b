#include "D3D8TestSupport.h"

namespace {

using namespace D3D8Testing;

struct CapturedFrames {
    int count = 0;
    UINT width = 0, height = 0, stride = 0;
    std::vector<DWORD> pixels;
};

void CaptureFrame(void* user, const void* pixels, UINT width, UINT height, UINT stride)
{
    auto* frames = static_cast<CapturedFrames*>(user);
    ++frames->count;
    frames->width = width;
    frames->height = height;
    frames->stride = stride;
    frames->pixels.assign(static_cast<const DWORD*>(pixels), static_cast<const DWORD*>(pixels) + width * height);
}

bool WindowSize(HWND window, UINT* width, UINT* height)
{
    if (window == kGameWindow) {
        *width = 40;
        *height = 30;
        return true;
    }
    if (window == kViewWindow) {
        *width = 24;
        *height = 16;
        return true;
    }
    return false;
}

using D3D8Device = D3D8Test;

// Test that a device starts with its back buffer as render target, a viewport over all of it,
// and no depth surface.
TEST_F(D3D8Device, StartsOnItsBackBuffer)
{
    CreateDevice(32, 16);
    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    backBuffer->Release();
    D3DVIEWPORT8 viewport;
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 16u);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    IDirect3DSurface8* depth = reinterpret_cast<IDirect3DSurface8*>(1);
    EXPECT_EQ(m_device->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    EXPECT_EQ(depth, nullptr);
    EXPECT_EQ(m_device->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3DERR_INVALIDCALL);
}

// Test that a zero back-buffer size is the window's client size, asked from the registered
// query and written back into the parameters; without an answer the device is refused.
TEST_F(D3D8Device, ZeroSizeIsTheWindowClientSize)
{
    D3DPRESENT_PARAMETERS parameters = Parameters(0, 0);
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, kGameWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                  &m_device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device, nullptr);
    D3D8SetWindowSizeQuery(WindowSize);
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, kGameWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                  &m_device),
              D3D_OK);
    EXPECT_EQ(parameters.BackBufferWidth, 40u);
    EXPECT_EQ(parameters.BackBufferHeight, 30u);
    EXPECT_EQ(ReadBackBuffer().size(), 40u * 30u);
}

// Test the present parameters a device refuses.
TEST_F(D3D8Device, RefusesParametersItCannotHonour)
{
    struct Case {
        const char* name;
        void (*change)(D3DPRESENT_PARAMETERS&);
        HRESULT expected;
    };
    const Case cases[] = {
        {"palettised back buffer", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_P8; },
         D3DERR_INVALIDCALL},
        {"two back buffers", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 2; }, D3DERR_INVALIDCALL},
        {"depth buffer", [](D3DPRESENT_PARAMETERS& p) { p.EnableAutoDepthStencil = TRUE; }, D3DERR_NOTAVAILABLE},
        {"no swap effect", [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = static_cast<D3DSWAPEFFECT>(0); },
         D3DERR_INVALIDCALL},
        {"full screen without a size",
         [](D3DPRESENT_PARAMETERS& p) {
             p.Windowed = FALSE;
             p.BackBufferWidth = 0;
         },
         D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS parameters = Parameters(16, 16);
        c.change(parameters);
        IDirect3DDevice8* device = nullptr;
        EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, kGameWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &parameters, &device),
                  c.expected)
            << c.name;
        EXPECT_EQ(device, nullptr) << c.name;
    }
    D3DPRESENT_PARAMETERS parameters = Parameters(16, 16);
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_REF, kGameWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                  &m_device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, kGameWindow, 0, &parameters, &m_device), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_d3d->CreateDevice(1, D3DDEVTYPE_HAL, kGameWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                  &m_device),
              D3DERR_INVALIDCALL);
}

// Test that Present hands the finished frame, once, to the presenter of the device window
// (or of the override window), rows top first, and that a window without one drops it.
TEST_F(D3D8Device, PresentHandsTheFrameToTheWindowsPresenter)
{
    CreateDevice(4, 3);
    CapturedFrames game, view;
    D3D8SetPresenter(kGameWindow, CaptureFrame, &game);
    D3D8SetPresenter(kViewWindow, CaptureFrame, &view);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030, 1.0f, 0), D3D_OK);
    const D3DRECT topRow = {0, 0, 4, 1};
    ASSERT_EQ(m_device->Clear(1, &topRow, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(game.count, 1);
    EXPECT_EQ(view.count, 0);
    EXPECT_EQ(game.width, 4u);
    EXPECT_EQ(game.height, 3u);
    EXPECT_EQ(game.stride, 16u);
    EXPECT_EQ(game.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(game.pixels[2 * 4 + 3], 0xFF102030u); // X8: alpha reads 1

    ASSERT_EQ(m_device->Present(nullptr, nullptr, kViewWindow, nullptr), D3D_OK);
    EXPECT_EQ(view.count, 1);
    D3D8SetPresenter(kGameWindow, nullptr, nullptr);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(game.count, 1);

    const RECT rect = {0, 0, 1, 1};
    EXPECT_EQ(m_device->Present(&rect, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
}

// Test that an A8R8G8B8 back buffer keeps the alpha drawn into it.
TEST_F(D3D8Device, AlphaBackBufferKeepsAlpha)
{
    CreateDevice(2, 2, D3DFMT_A8R8G8B8);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40102030, 1.0f, 0), D3D_OK);
    EXPECT_EQ(ReadBackBuffer()[0], 0x40102030u);
}

// Test that SetRenderTarget makes the viewport the whole new target, that a viewport larger
// than the target is refused, and that only targets are accepted.
TEST_F(D3D8Device, RenderTargetsResetTheViewport)
{
    CreateDevice(64, 64);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    D3DVIEWPORT8 viewport = {8, 8, 32, 32, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(target, nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, 16u);
    EXPECT_EQ(viewport.Height, 8u);
    const D3DVIEWPORT8 tooLarge = {0, 0, 64, 64, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&tooLarge), D3DERR_INVALIDCALL);
    const D3DVIEWPORT8 pastTheEdge = {10, 0, 8, 8, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&pastTheEdge), D3DERR_INVALIDCALL);

    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(backBuffer, nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(m_device->SetViewport(&tooLarge), D3D_OK);
    EXPECT_EQ(m_device->SetRenderTarget(backBuffer, backBuffer), D3DERR_INVALIDCALL); // no depth surfaces

    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &image), D3D_OK);
    EXPECT_EQ(m_device->SetRenderTarget(image, nullptr), D3DERR_INVALIDCALL);
    image->Release();
    backBuffer->Release();
    target->Release();
    texture->Release();
}

// Test what a render-target texture shows after being drawn into: its top row at v = 0.
TEST_F(D3D8Device, RenderTargetTextureIsSampledUpright)
{
    CreateDevice(4, 4);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* backBuffer = nullptr;
    texture->GetSurfaceLevel(0, &target);
    m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(target, nullptr), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    SetPixelOrtho();
    FillRect(0, 0, 4, 1, 0xFFFF0000);
    ASSERT_EQ(m_device->SetRenderTarget(backBuffer, nullptr), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    DrawTexturedRect(texture, 0, 0, 4, 4, 0xFFFFFFFF);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * 4 + 1], 0xFF000000u);
    // Render targets cannot be locked.
    D3DLOCKED_RECT locked;
    EXPECT_EQ(target->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    target->Release();
    backBuffer->Release();
    texture->Release();
}

// Test the lost-device cycle: lost while the switch is on (drawing does nothing and fails
// nothing, presenting fails), then waiting for a reset, which succeeds once the application
// has let go of its default-pool resources and gives back every default state.
TEST_F(D3D8Device, LostDeviceCycle)
{
    CreateDevice(8, 8);
    IDirect3DTexture8* renderTarget = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      &renderTarget),
              D3D_OK);
    IDirect3DTexture8* managed = MakeTexture(1, 1, {0xFFFFFFFF});
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);

    D3D8SimulateDeviceLost(true);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // The engine keeps drawing without BeginScene while the device is lost.
    FillRect(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = Parameters(12, 10);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_DEVICELOST);

    D3D8SimulateDeviceLost(false);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL); // the render target is still held
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    renderTarget->Release();
    IDirect3DSurface8* backBuffer = nullptr;
    m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL); // so is the back buffer
    backBuffer->Release();

    ASSERT_EQ(m_device->SetTexture(0, managed), D3D_OK);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    ASSERT_EQ(m_device->Reset(&parameters), D3D_OK); // managed textures survive
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    D3DVIEWPORT8 viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 12u);
    EXPECT_EQ(viewport.Height, 10u);
    // Every state is back to its default: no blending, and stage 0 without a texture.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    SetPixelOrtho();
    FillRect(0, 0, 12, 10, 0x00FFFFFF);
    m_device->EndScene();
    std::vector<DWORD> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 120u);
    EXPECT_EQ(pixels[5 * 12 + 6], 0xFFFFFFFFu);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    managed->Release();
}

// Test that a reset fails with the result set for it and leaves the device waiting for reset.
TEST_F(D3D8Device, ResetFailsAsSet)
{
    CreateDevice(8, 8);
    D3DPRESENT_PARAMETERS parameters = Parameters(8, 8);
    D3D8SimulateResetResult(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3D8SimulateResetResult(D3D_OK);
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
}

// Test that what only the device holds (a released render-target texture still set as render
// target and bound to a stage) does not block a reset, and is gone after it.
TEST_F(D3D8Device, BindingsDoNotBlockReset)
{
    CreateDevice(8, 8);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface8* target = nullptr;
    texture->GetSurfaceLevel(0, &target);
    ASSERT_EQ(m_device->SetRenderTarget(target, nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(1, texture), D3D_OK);
    EXPECT_EQ(target->Release(), 1u); // the level shares the texture's count
    EXPECT_EQ(texture->Release(), 0u);
    D3DPRESENT_PARAMETERS parameters = Parameters(8, 8);
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
}

// Test that resources keep their device alive: releasing the device first is safe.
TEST_F(D3D8Device, ResourcesOutliveTheirDevicesLastReference)
{
    CreateDevice(8, 8);
    IDirect3DTexture8* texture = MakeTexture(2, 2, {1, 2, 3, 4});
    m_device->SetTexture(0, texture);
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<DWORD*>(locked.pBits)[3], 4u);
    texture->UnlockRect(0);
    EXPECT_EQ(texture->Release(), 0u);
}

// Test two devices side by side: each is its own OpenGL context.
TEST_F(D3D8Device, DevicesAreIndependent)
{
    CreateDevice(4, 4);
    D3DPRESENT_PARAMETERS parameters = Parameters(4, 4, D3DFMT_X8R8G8B8, kViewWindow);
    IDirect3DDevice8* other = nullptr;
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, kViewWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                  &other),
              D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    other->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    IDirect3DTexture8* foreign = nullptr;
    ASSERT_EQ(other->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &foreign), D3D_OK);
    EXPECT_EQ(m_device->SetTexture(0, foreign), D3DERR_INVALIDCALL);
    EXPECT_EQ(ReadBackBuffer()[0], 0xFF0000FFu);
    foreign->Release();
    other->Release();
}

} // namespace
