// Additional swap chains: one offscreen back buffer each, presented to its own window.
#include "D3D8DriverHeap.h"
#include "D3D8Objects.h"
#include "D3D8Platform.h"

namespace D3D8Impl {

SwapChain::SwapChain(Device* device, const D3DPRESENT_PARAMETERS& parameters)
    : m_device(device), m_parameters(parameters)
{
    m_device->AddInternalRef();
    m_device->CountSwapChain(1);
}

SwapChain::~SwapChain()
{
    delete m_backBuffer;
    // A view's swap chain is made anew on every size event of the view and on every device reset:
    // those keep the C heap as it is, with the free top that the next zoomed-out frame bins in.
    // A swap chain that outlives its window's presenter belongs to a view that is closing: what
    // its frames and its level's textures left free goes back to the system now rather than
    // when the heap's top next shrinks. A window that never had a presenter (headless) is taken
    // as closing whenever its swap chain goes.
    PresenterEntry presenter;
    if (!FindPresenter(m_parameters.hDeviceWindow, &presenter))
        GiveBackDriverHeap();
    m_device->ReleaseInternalRef();
}

void SwapChain::OnExternalRefsGone()
{
    m_device->CountSwapChain(-1);
}

HRESULT SwapChain::Create(Device* device, D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain8** swapChain)
{
    if (!swapChain)
        return D3DERR_INVALIDCALL;
    *swapChain = nullptr;
    if (!parameters || !parameters->Windowed || !parameters->hDeviceWindow)
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS resolved = *parameters;
    HRESULT result = PrepareParameters(&resolved, device->MaxTextureSize());
    if (FAILED(result))
        return result;
    SwapChain* created = new (std::nothrow) SwapChain(device, resolved);
    if (!created)
        return E_OUTOFMEMORY;
    created->m_backBuffer = new (std::nothrow) Surface(device, created, SurfaceKind::Target, resolved.BackBufferFormat,
                                                       resolved.BackBufferWidth, resolved.BackBufferHeight);
    if (!created->m_backBuffer || !created->m_backBuffer->CreateTarget(0)) {
        created->ReleaseExternalRef();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    created->m_backBuffer->lockable = (resolved.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    ReportResolvedParameters(resolved, parameters);
    *swapChain = created;
    return D3D_OK;
}

HRESULT SwapChain::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                           const RGNDATA* dirtyRegion)
{
    if (sourceRect || destRect || dirtyRegion || m_device->InScene())
        return D3DERR_INVALIDCALL;
    if (m_device->IsLost())
        return D3DERR_DEVICELOST;
    m_device->Flush();
    m_device->PresentTarget(m_backBuffer, destWindowOverride ? destWindowOverride : m_parameters.hDeviceWindow);
    return D3D_OK;
}

HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface)
{
    return HandOutBackBuffer(m_backBuffer, index, type, surface);
}

} // namespace D3D8Impl
