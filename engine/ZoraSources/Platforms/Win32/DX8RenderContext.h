// DX8RenderContext: the render target of one window on a DX8Device. The device's default context
// draws into the device's own back buffer; every other context has an additional swap chain of
// its window's client size.
//
// A context's back-buffer size is fixed when its present parameters are filled: at creation, at
// a device reset, and when SetFullscreen rebuilds it. Resizing the window alone does not resize
// the back buffer. A swap chain that cannot be created (a window without a client area) leaves
// the context without surfaces: IsValid is false and MakeCurrent only selects the device.
//
// Main thread only.
#pragma once

#include "RenderContext.h"

#include <D3D8.h>

class DX8Device;
class DX8Renderer;

class DX8RenderContext : public RenderContext {
public:
    // Fills the present parameters for the window, joins the device (the first context there
    // creates the Direct3D device) and acquires its surfaces.
    DX8RenderContext(DX8Renderer* renderer, DX8Device* device, HWND window, bool fullscreen);
    // Releases its surfaces; the renderer has already removed it from the device.
    ~DX8RenderContext() override;

    // The order of the virtual operations is the engine's.
    bool IsValid() const override { return m_backBuffer != nullptr; }
    // Re-reads the window's client size in the given mode and rebuilds the surfaces. Only the
    // device's default context may go full screen (a fatal assertion otherwise).
    void SetFullscreen(bool fullscreen) override;
    // The back buffer as 0xAARRGGBB pixels of the present-parameter size.
    std::uint32_t* CaptureBackBuffer(int& width, int& height) override;
    // Makes the back buffer the device's render target (which resets the viewport to it), then
    // selects the device in the renderer.
    void MakeCurrent() override;
    bool BeginRenderFrame() override;
    // Ends the scene and presents: through the swap chain, or through the device to this window.
    bool EndRenderFrame() override;
    void ReleaseSurfaces() override;
    // The present parameters' back-buffer size.
    Vell::IntVector2 GetBackBufferSize() const override;

    // Releases what it holds, then takes the device back buffer (default context) or a new
    // swap chain's.
    void AcquireSurfaces();
    // The default context's part of a display-mode change; ends with a device reset.
    void Resize(int width, int height, bool fullscreen);
    void UseDeviceBackBuffer();
    // A full-screen context cannot use a swap chain (a fatal assertion).
    void UseSwapChain();
    // After a device reset: the window's client size anew, in the current mode.
    void RecreateSurfaces();

    DX8Renderer* GetRenderer() const { return m_renderer; }
    DX8Device* GetDevice() const { return m_device; }
    HWND GetWindow() const { return m_parameters.hDeviceWindow; }
    bool IsFullscreen() const { return !m_parameters.Windowed; }
    bool UsesDeviceBackBuffer() const { return m_usesDeviceBackBuffer; }
    // Set by the device when the context joins it; the surfaces follow on AcquireSurfaces.
    void SetUsesDeviceBackBuffer(bool uses) { m_usesDeviceBackBuffer = uses; }
    // Creating the Direct3D device writes the resolved back-buffer size back into them.
    D3DPRESENT_PARAMETERS& GetPresentParameters() { return m_parameters; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_parameters; }
    // Null while the context is invalid.
    IDirect3DSurface8* GetBackBufferSurface() const { return m_backBuffer; }
    IDirect3DSwapChain8* GetSwapChain() const { return m_swapChain; }

private:
    DX8Renderer* m_renderer;
    D3DPRESENT_PARAMETERS m_parameters = {};
    DX8Device* m_device;
    IDirect3DSwapChain8* m_swapChain = nullptr;
    IDirect3DSurface8* m_backBuffer = nullptr;
    IDirect3DSurface8* m_depthStencil = nullptr;
    bool m_usesDeviceBackBuffer = false;
};
