/*
 * Manages one window's drawing surfaces on a DX8Device. The present parameters filled for the
 * window set the back-buffer size, and AcquireSurfaces turns them into a back buffer taken either
 * from the device itself or from an additional swap chain. The constructor, SetFullscreen,
 * UseDeviceBackBuffer, UseSwapChain and RecreateSurfaces each end in AcquireSurfaces, which
 * releases whatever is held before taking new surfaces. MakeCurrent points the device at these
 * surfaces, BeginRenderFrame and EndRenderFrame bracket a scene and present it, and
 * CaptureBackBuffer reads the back buffer out as 32-bit pixels.
 */
#include "DX8RenderContext.h"

#include "DX8Device.h"
#include "DX8Renderer.h"
#include "Diagnostics.h"

#include <cstring>

namespace {

// Each location constant below is passed with kSourceFile to Vell::AssertFailed or Vell::Panic, so
// a report identifies the failing check.
constexpr char kSourceFile[] = "ZoraSources/Platforms/Win32/Win32DX8RenderContext";
constexpr int kFullscreenLine = 66;
constexpr int kCaptureLine = 108;
constexpr int kRenderTargetLine = 143;
constexpr int kEndFrameLine = 178;
constexpr int kDeviceBackBufferLine = 212;
constexpr int kSwapChainBackBufferLine = 227;
constexpr int kSwapChainLine = 262;

template <typename T>
void ReleaseAndClear(T*& object)
{
    // A null pointer is skipped, and the pointer is cleared either way, so the destructor's
    // ReleaseSurfaces after an earlier release frees nothing twice.
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

DX8RenderContext::DX8RenderContext(DX8Renderer* renderer, DX8Device* device, HWND window, bool fullscreen)
    : m_renderer(renderer), m_device(device)
{
    m_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_device->FillPresentParameters(m_parameters, window, fullscreen);
    // The context joins the device before AcquireSurfaces because that method branches on
    // m_usesDeviceBackBuffer, a flag the device can set through SetUsesDeviceBackBuffer.
    m_device->AddRenderContext(this);
    AcquireSurfaces();
}

DX8RenderContext::~DX8RenderContext()
{
    ReleaseSurfaces();
}

void DX8RenderContext::SetFullscreen(bool fullscreen)
{
    // Only the context the device already holds as its default may go full screen; Resize makes
    // itself the default before calling here for that reason.
    if (fullscreen && m_device->GetDefaultRenderContext() != this)
        Vell::AssertFailed(kSourceFile, kFullscreenLine,
                           "Trying to create a full screen window on a device that already has a window registered "
                           "as the default render context");
    // Windowed is the field IsFullscreen reads back.
    m_parameters.Windowed = fullscreen ? FALSE : TRUE;
    m_device->FillPresentParameters(m_parameters, GetWindow(), fullscreen);
    AcquireSurfaces();
}

std::uint32_t* DX8RenderContext::CaptureBackBuffer(int& width, int& height)
{
    width = static_cast<int>(m_parameters.BackBufferWidth);
    height = static_cast<int>(m_parameters.BackBufferHeight);
    IDirect3DDevice8* device = m_device->GetD3DDevice();
    IDirect3DSurface8* image = nullptr;
    // The copy goes through a separate A8R8G8B8 image surface, so the pixels come out as 32-bit
    // ARGB whatever the back-buffer format is. A missing device, a missing back buffer or a failed
    // creation panics.
    if (!device || !m_backBuffer ||
        FAILED(device->CreateImageSurface(m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                                          D3DFMT_A8R8G8B8, &image)))
        Vell::Panic(kSourceFile, kCaptureLine, "DX8RenderContext::CaptureBackBuffer failed");
    D3DLOCKED_RECT locked = {};
    if (FAILED(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, m_backBuffer, nullptr, nullptr, D3DX_FILTER_NONE,
                                          0)) ||
        FAILED(image->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        image->Release();
        Vell::Panic(kSourceFile, kCaptureLine, "DX8RenderContext::CaptureBackBuffer failed");
    }

    // The caller owns this array, which is allocated with new[] and must be freed with delete[].
    // Its rows are packed at width * 4 bytes.
    auto* pixels = new std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)];
    const auto* row = static_cast<const std::uint8_t*>(locked.pBits);
    // Source rows advance by Pitch, which can exceed width * 4. For example, width 300 with a
    // pitch of 1280 copies 1200 bytes per row and skips the rest.
    for (int y = 0; y < height; ++y, row += locked.Pitch)
        std::memcpy(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), row,
                    static_cast<std::size_t>(width) * 4);
    image->UnlockRect();
    image->Release();
    return pixels;
}

void DX8RenderContext::MakeCurrent()
{
    if (m_backBuffer) {
        IDirect3DDevice8* device = m_device->GetD3DDevice();
        // If setting the target with the depth surface fails, the back buffer is set alone; the
        // method panics only when both attempts fail.
        if (FAILED(device->SetRenderTarget(m_backBuffer, m_depthStencil)) &&
            FAILED(device->SetRenderTarget(m_backBuffer, nullptr)))
            Vell::Panic(kSourceFile, kRenderTargetLine, "Failed to set a render target on the d3d device.");
    }
    // This runs even for an invalid context. SelectDevice unbinds textures and the render target
    // only when the device actually changes.
    m_renderer->SelectDevice(m_device);
}

bool DX8RenderContext::BeginRenderFrame()
{
    m_device->GetD3DDevice()->BeginScene();
    return true;
}

bool DX8RenderContext::EndRenderFrame()
{
    IDirect3DDevice8* device = m_device->GetD3DDevice();
    device->EndScene();
    // A context without a swap chain presents through the device to its own window; every other
    // context presents its swap chain.
    const HRESULT result = m_swapChain ? m_swapChain->Present(nullptr, nullptr, nullptr, nullptr)
                                       : device->Present(nullptr, nullptr, GetWindow(), nullptr);
    // A lost device returns false without asserting so that the caller can recover; any other
    // failure asserts.
    if (result == D3DERR_DEVICELOST)
        return false;
    if (FAILED(result))
        Vell::AssertFailed(kSourceFile, kEndFrameLine, "DX8RenderContext::EndRenderFrame failed");
    return true;
}

void DX8RenderContext::ReleaseSurfaces()
{
    ReleaseAndClear(m_backBuffer);
    ReleaseAndClear(m_depthStencil);
    ReleaseAndClear(m_swapChain);
}

Vell::IntVector2 DX8RenderContext::GetBackBufferSize() const
{
    return Vell::IntVector2(static_cast<int>(m_parameters.BackBufferWidth),
                            static_cast<int>(m_parameters.BackBufferHeight));
}

void DX8RenderContext::AcquireSurfaces()
{
    // Because everything is released first, this method can be called again at any time without
    // leaking surfaces.
    ReleaseSurfaces();
    IDirect3DDevice8* device = m_device->GetD3DDevice();
    if (m_usesDeviceBackBuffer) {
        if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer))) {
            m_backBuffer = nullptr;
            Vell::Panic(kSourceFile, kDeviceBackBufferLine,
                        "Failed to get a back buffer from the DirectX8 device for the default render context");
        }
    } else {
        // A window without a client area gets no swap chain; the context stays invalid.
        if (FAILED(device->CreateAdditionalSwapChain(&m_parameters, &m_swapChain))) {
            m_swapChain = nullptr;
            // ReleaseSurfaces has already run, so returning here leaves the back buffer, depth
            // surface and swap chain all null, and IsValid is false.
            return;
        }
        if (FAILED(m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer))) {
            m_backBuffer = nullptr;
            Vell::Panic(kSourceFile, kSwapChainBackBufferLine,
                        "Failed to get a back buffer from the DirectX8 swap chain");
        }
    }
    // There is never a depth surface; the engine asks all the same.
    if (FAILED(device->GetDepthStencilSurface(&m_depthStencil)))
        m_depthStencil = nullptr;
}

void DX8RenderContext::Resize(int width, int height, bool fullscreen)
{
    m_device->FillPresentParameters(m_parameters, GetWindow(), fullscreen);
    m_parameters.BackBufferWidth = static_cast<UINT>(width);
    m_parameters.BackBufferHeight = static_cast<UINT>(height);
    ReleaseSurfaces();
    // The context becomes the default before SetFullscreen so that the full-screen assertion there
    // does not fire.
    if (fullscreen)
        m_device->SetDefaultRenderContext(this);
    // The caller has already sized the window, so the client area is the size asked for.
    SetFullscreen(fullscreen);
    // The device is reset only after this context's parameters and surfaces have been rebuilt.
    m_device->Reset();
}

void DX8RenderContext::UseDeviceBackBuffer()
{
    m_usesDeviceBackBuffer = true;
    AcquireSurfaces();
}

void DX8RenderContext::UseSwapChain()
{
    // This assertion is fatal and fires before the flag changes.
    if (IsFullscreen())
        Vell::AssertFailed(kSourceFile, kSwapChainLine, "Trying to make a full screen render context use a swap chain");
    m_usesDeviceBackBuffer = false;
    AcquireSurfaces();
}

void DX8RenderContext::RecreateSurfaces()
{
    // The current mode is kept, so after a reset only the window-derived parameters are read
    // again.
    m_device->FillPresentParameters(m_parameters, GetWindow(), IsFullscreen());
    AcquireSurfaces();
}
