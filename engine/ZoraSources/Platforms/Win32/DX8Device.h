// DX8Device: the wrapper of one Direct3D 8 device on one adapter. The engine makes exactly one,
// on adapter 0, and every window draws through it: the first render context added (the game
// render window's) owns the device's own back buffer and is its default context; every later
// context (each editor view) gets an additional swap chain on the same device.
//
// It also holds the device's default render states, the present parameters of a window, and the
// lost-device handling: a device reported lost stays marked lost (the renderer then skips scenes
// and presents) until a reset succeeds.
//
// Main thread only.
#pragma once

#include "RenderEnums.h"

#include <D3D8.h>

#include <vector>

class DX8RenderContext;

class DX8Device {
public:
    // No Direct3D device yet: it is created when the first context is added.
    DX8Device(IDirect3D8* direct3D, UINT adapter);
    // Releases the Direct3D device (after withdrawing it from the textures).
    ~DX8Device();
    DX8Device(const DX8Device&) = delete;
    DX8Device& operator=(const DX8Device&) = delete;

    // The first context becomes the default one and the Direct3D device is created with its
    // present parameters; later ones are marked to use a swap chain. The context acquires its
    // surfaces itself afterwards.
    void AddRenderContext(DX8RenderContext* context);
    // False when the context is not on this device. Removing the default context hands the
    // device back buffer to the first remaining context.
    bool RemoveRenderContext(DX8RenderContext* context);
    // The old default context switches to a swap chain, the new one to the device back buffer.
    void SetDefaultRenderContext(DX8RenderContext* context);
    DX8RenderContext* GetDefaultRenderContext() const { return m_defaultContext; }
    // In the order they were added.
    const std::vector<DX8RenderContext*>& GetRenderContexts() const { return m_contexts; }

    void SetBlendFactors(BlendFactor source, BlendFactor destination);

    // The adapter's current display format. A failure to read it, and a palettised desktop,
    // are panics.
    D3DFORMAT CheckDisplayMode();
    // Present parameters for the window's client size in the given mode (the other fields are
    // set as the engine needs them; the swap effect is left as it stands).
    void FillPresentParameters(D3DPRESENT_PARAMETERS& parameters, HWND window, bool fullscreen);

    // Lighting, depth test and culling off, alpha blending on, linear filtering and clamped
    // addressing on both stages. Nothing without a device.
    void SetDefaultRenderStates();
    // Drops the renderer's discardable resources and every context's surfaces, resets the
    // Direct3D device with the default context's present parameters and, when that succeeded,
    // restores the render states and every context's surfaces. Any failure leaves the device
    // marked lost, so the next cooperative-level check tries again. Nothing without contexts
    // or device.
    void Reset();
    // Asks Direct3D whether the device can draw: lost marks it lost (and waits 10 ms), waiting
    // for a reset resets it. Nothing without contexts or device.
    void CheckCooperativeLevel();

    bool IsLost() const { return m_lost; }
    void MarkLost() { m_lost = true; }

    IDirect3D8* GetDirect3D() const { return m_direct3D; }
    UINT GetAdapter() const { return m_adapter; }
    // Null until the first context is added.
    IDirect3DDevice8* GetD3DDevice() const { return m_device; }

private:
    void CreateD3DDevice(DX8RenderContext* context);

    IDirect3D8* m_direct3D;
    UINT m_adapter;
    IDirect3DDevice8* m_device = nullptr;
    bool m_lost = false;
    std::vector<DX8RenderContext*> m_contexts;
    DX8RenderContext* m_defaultContext = nullptr;
    // A reset failed and has not succeeded since: its failure is logged once.
    bool m_resetFailing = false;
};
