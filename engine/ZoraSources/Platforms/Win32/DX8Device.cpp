/*
 * Implements the Direct3D 8 device wrapper. It tracks the render contexts drawing through the
 * device, creates the device from the first context's present parameters, and moves the device
 * back buffer between contexts as the default changes. It maps engine blend factors, builds
 * present parameters from a window and the display format, and sets default states after creation
 * and after each reset. It also recovers a lost device: CheckCooperativeLevel sleeps while the
 * device is lost and calls Reset once a reset is possible, and Reset releases every context's
 * surfaces before the reset and recreates them after it.
 */
#include "DX8Device.h"

#include "DX8RenderContext.h"
#include "DX8Renderer.h"
#include "Diagnostics.h"
#include "GameRenderWindow.h"
#include "Strings.h"
#include "Studio.h"
#include "VarManager.h"
#include "Win32Texture.h"
#include "ZoraCommon.h"

#include <algorithm>

namespace {

// The source name and line constants are passed to Panic as the reported location; every
// state-setting failure shares kDefaultStatesLine.
constexpr char kSourceFile[] = "ZoraSources/Platforms/Win32/Win32DX8Device";
constexpr int kBlendFactorLine = 52;
constexpr int kDisplayModeLine = 151;
constexpr int kPaletteLine = 156;
constexpr int kAlphaBackBufferLine = 181;
constexpr int kCreateDeviceLine = 236;
constexpr int kDefaultStatesLine = 262;
constexpr int kResetLine = 341;
constexpr int kCooperativeLevelLine = 371;

// While the device stays lost, each frame's check waits this long.
constexpr DWORD kLostSleepMilliseconds = 10;

// A value outside the enumerators, which an int cast can produce, skips every case and reaches the
// panic after the switch.
D3DBLEND GetD3DBlendFactor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero:
        return D3DBLEND_ZERO;
    case BlendFactor::One:
        return D3DBLEND_ONE;
    case BlendFactor::SrcColor:
        return D3DBLEND_SRCCOLOR;
    case BlendFactor::InvSrcColor:
        return D3DBLEND_INVSRCCOLOR;
    case BlendFactor::SrcAlpha:
        return D3DBLEND_SRCALPHA;
    case BlendFactor::InvSrcAlpha:
        return D3DBLEND_INVSRCALPHA;
    case BlendFactor::DestColor:
        return D3DBLEND_DESTCOLOR;
    case BlendFactor::InvDestColor:
        return D3DBLEND_INVDESTCOLOR;
    case BlendFactor::DestAlpha:
        return D3DBLEND_DESTALPHA;
    case BlendFactor::InvDestAlpha:
        return D3DBLEND_INVDESTALPHA;
    }
    Vell::Panic(kSourceFile, kBlendFactorLine,
                Vell::Sprintf("`anonymous-namespace'::GetD3DBlendFactor: Invalid blend factor %d",
                              static_cast<int>(factor)));
}

// These helpers turn a failed state call into a panic with the given text; the plain
// SetRenderState calls in SetBlendFactors and at the end of SetDefaultRenderStates ignore their
// results.
void SetRenderStateOrPanic(IDirect3DDevice8* device, D3DRENDERSTATETYPE state, DWORD value, const char* failure)
{
    if (FAILED(device->SetRenderState(state, value)))
        Vell::Panic(kSourceFile, kDefaultStatesLine, failure);
}

void SetStageStateOrPanic(IDirect3DDevice8* device, DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value,
                          const char* failure)
{
    if (FAILED(device->SetTextureStageState(stage, state, value)))
        Vell::Panic(kSourceFile, kDefaultStatesLine, failure);
}

} // namespace

DX8Device::DX8Device(IDirect3D8* direct3D, UINT adapter) : m_direct3D(direct3D), m_adapter(adapter)
{
}

DX8Device::~DX8Device()
{
    if (m_device) {
        // The texture code is cleared only while it holds this device, so another device it may
        // hold is left alone.
        if (Vell::Win32::GetTextureDevice() == m_device)
            Vell::Win32::SetTextureDevice(nullptr, nullptr);
        m_device->Release();
        m_device = nullptr;
    }
    // The contexts are only forgotten, not deleted; the renderer owns them.
    m_contexts.clear();
    m_defaultContext = nullptr;
}

//-----------------------------------------------------------------------------
// Render contexts
//-----------------------------------------------------------------------------
void DX8Device::AddRenderContext(DX8RenderContext* context)
{
    // An empty list makes this context the default, and it must already hold filled present
    // parameters, since device creation reads them. If the device survived an earlier removal of
    // every context, CreateD3DDevice returns at once and the device is reused.
    if (m_contexts.empty()) {
        m_defaultContext = context;
        context->SetUsesDeviceBackBuffer(true);
        CreateD3DDevice(context);
    } else {
        context->SetUsesDeviceBackBuffer(false);
    }
    // A context added twice is re-marked above but stored once.
    if (std::find(m_contexts.begin(), m_contexts.end(), context) == m_contexts.end())
        m_contexts.push_back(context);
}

bool DX8Device::RemoveRenderContext(DX8RenderContext* context)
{
    auto found = std::find(m_contexts.begin(), m_contexts.end(), context);
    if (found == m_contexts.end())
        return false;
    m_contexts.erase(found);
    // Example: with contexts A (default), B and C, removing A makes B the default on the device
    // back buffer while C keeps its swap chain. Removing the last context leaves no default, and
    // Reset then does nothing.
    if (context == m_defaultContext) {
        m_defaultContext = nullptr;
        if (!m_contexts.empty()) {
            m_defaultContext = m_contexts.front();
            m_defaultContext->UseDeviceBackBuffer();
        }
    }
    return true;
}

void DX8Device::SetDefaultRenderContext(DX8RenderContext* context)
{
    if (context == m_defaultContext)
        return;
    // The old default gives up the device back buffer before the new one takes it.
    if (m_defaultContext)
        m_defaultContext->UseSwapChain();
    m_defaultContext = context;
    context->UseDeviceBackBuffer();
}

//-----------------------------------------------------------------------------
// States and present parameters
//-----------------------------------------------------------------------------
void DX8Device::SetBlendFactors(BlendFactor source, BlendFactor destination)
{
    // Both factors are converted before the device check, so an invalid factor panics even without
    // a device.
    const D3DBLEND sourceBlend = GetD3DBlendFactor(source);
    const D3DBLEND destinationBlend = GetD3DBlendFactor(destination);
    if (!m_device)
        return;
    m_device->SetRenderState(D3DRS_SRCBLEND, sourceBlend);
    m_device->SetRenderState(D3DRS_DESTBLEND, destinationBlend);
}

D3DFORMAT DX8Device::CheckDisplayMode()
{
    D3DDISPLAYMODE mode = {};
    if (FAILED(m_direct3D->GetAdapterDisplayMode(m_adapter, &mode)))
        Vell::Panic(kSourceFile, kDisplayModeLine,
                    Vell::Sprintf("Failed to get current display mode for adapter %u", m_adapter));
    // Only palettised formats are refused; any other format, 16-bit ones included, is returned and
    // becomes the back-buffer format.
    if (mode.Format == D3DFMT_P8 || mode.Format == D3DFMT_A8P8)
        Vell::Panic(kSourceFile, kPaletteLine,
                    "This game does not support 8 bit color quality. Please change your display settings to 16 bit "
                    "or above");
    return mode.Format;
}

void DX8Device::FillPresentParameters(D3DPRESENT_PARAMETERS& parameters, HWND window, bool fullscreen)
{
    RECT client = {};
    ::GetClientRect(window, &client);
    // If GetClientRect fails, the zeroed rect gives 0 x 0; an inverted rect also clamps to 0
    // rather than wrapping to a huge unsigned size.
    parameters.BackBufferWidth = static_cast<UINT>(std::max<LONG>(0, client.right - client.left));
    parameters.BackBufferHeight = static_cast<UINT>(std::max<LONG>(0, client.bottom - client.top));

    D3DFORMAT format = CheckDisplayMode();
    // Example: a desktop in X8R8G8B8 with BackBufferAlpha set gets an A8R8G8B8 back buffer; an
    // R5G6B5 desktop with it set panics.
    if (Vell::VarManager::Instance()->GetInt("BackBufferAlpha") != 0) {
        if (format != D3DFMT_X8R8G8B8)
            Vell::Panic(kSourceFile, kAlphaBackBufferLine,
                        "Unable to create back buffer with alpha channel. Please set your desktop color to 32-bit "
                        "mode.");
        format = D3DFMT_A8R8G8B8;
    }
    parameters.BackBufferFormat = format;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = Vell::IsStudio() ? D3DMULTISAMPLE_4_SAMPLES : D3DMULTISAMPLE_NONE;
    parameters.hDeviceWindow = window;
    parameters.Windowed = fullscreen ? FALSE : TRUE;
    // No depth buffer is requested, in line with Z testing being disabled in the default states.
    parameters.EnableAutoDepthStencil = FALSE;
    parameters.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // Refresh 0 leaves the full-screen rate to Direct3D's default. Full-screen presents are not
    // synchronised with the vertical blank, while windowed ones use the default interval.
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.FullScreen_PresentationInterval =
        fullscreen ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
}

void DX8Device::CreateD3DDevice(DX8RenderContext* context)
{
    if (m_device)
        return;
    // The focus window is the game render window whenever one exists, even when another window's
    // context creates the device.
    HWND focus = context->GetWindow();
    if (GameRenderWindow* game = SubsystemBase<GameRenderWindow>::GetInstance())
        focus = game->GetHandle();

    // The best vertex processing the adapter offers.
    const DWORD behaviours[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    // Behaviours are tried from most to least hardware vertex processing, and the first that
    // succeeds is kept. The pointer is nulled after each failure, so the check after the loop sees
    // whether any attempt succeeded.
    for (DWORD behaviour : behaviours) {
        if (SUCCEEDED(m_direct3D->CreateDevice(m_adapter, D3DDEVTYPE_HAL, focus, behaviour,
                                               &context->GetPresentParameters(), &m_device)))
            break;
        m_device = nullptr;
    }
    if (!m_device)
        Vell::Panic(kSourceFile, kCreateDeviceLine, "Failed to create d3dDevice");
    // The texture code gets the device here; the destructor withdraws it again.
    Vell::Win32::SetTextureDevice(m_direct3D, m_device);
    SetDefaultRenderStates();
}

void DX8Device::SetDefaultRenderStates()
{
    if (!m_device)
        return;
    SetRenderStateOrPanic(m_device, D3DRS_LIGHTING, FALSE, "Failed to disable lighting");
    SetRenderStateOrPanic(m_device, D3DRS_ZENABLE, D3DZB_FALSE, "Failed to disable Z");
    SetRenderStateOrPanic(m_device, D3DRS_ALPHABLENDENABLE, TRUE, "Failed to enable alpha blending");
    SetStageStateOrPanic(m_device, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE,
                         "Failed to set alpha modulation on texture stage 0");
    SetRenderStateOrPanic(m_device, D3DRS_CULLMODE, D3DCULL_NONE, "Failed to disable culling");
    // Clamped addressing keeps linear filtering from blending in texels from the opposite edge of
    // a texture.
    for (DWORD stage = 0; stage < 2; ++stage) {
        SetStageStateOrPanic(m_device, stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR, "Failed to set minfilter");
        SetStageStateOrPanic(m_device, stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR, "Failed to set magfilter");
        SetStageStateOrPanic(m_device, stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR, "Failed to set mipfilter");
        SetStageStateOrPanic(m_device, stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP, "Failed to set addressU");
        SetStageStateOrPanic(m_device, stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP, "Failed to set addressV");
    }
    // Standard alpha blending is the starting point: a source alpha of 0.25 gives 25% source and
    // 75% destination. SetBlendFactors replaces these later.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

//-----------------------------------------------------------------------------
// Lost device
//-----------------------------------------------------------------------------
void DX8Device::Reset()
{
    // A default context is required because its present parameters drive the reset.
    if (m_contexts.empty() || !m_device || !m_defaultContext)
        return;
    // Direct3D 8 resets only after every default-pool resource, additional swap chains included,
    // is released, hence the discard and the surface release first.
    m_defaultContext->GetRenderer()->DiscardResources();
    for (DX8RenderContext* context : m_contexts)
        context->ReleaseSurfaces();

    // Reset gets a copy, so the context's stored parameters are not changed by the call.
    D3DPRESENT_PARAMETERS parameters = m_defaultContext->GetPresentParameters();
    const HRESULT result = m_device->Reset(&parameters);
    // An internal driver error is fatal; any other failure leaves the device lost and is retried
    // by a later check.
    if (result == D3DERR_DRIVERINTERNALERROR)
        Vell::Panic(kSourceFile, kResetLine, "Failed to reset D3D device");
    if (FAILED(result)) {
        // Still lost or not reset: the contexts stay without surfaces and frames skip drawing
        // until a later check resets the device successfully.
        m_lost = true;
        // Example: a first D3DERR_INVALIDCALL logs once and sets m_resetFailing, and repeats stay
        // silent. D3DERR_DEVICELOST never logs and clears the flag, so a later different failure
        // logs again.
        if (result != D3DERR_DEVICELOST && !m_resetFailing)
            Vell::LogWarning(Vell::Sprintf("DX8Device::Reset: the device reset failed (0x%08x); retrying\n",
                                           static_cast<unsigned>(result)));
        m_resetFailing = result != D3DERR_DEVICELOST;
        return;
    }
    m_lost = false;
    m_resetFailing = false;
    // Render states return to Direct3D's defaults on reset, so the engine defaults are reapplied
    // before the surfaces come back.
    SetDefaultRenderStates();
    for (DX8RenderContext* context : m_contexts)
        context->RecreateSurfaces();
}

void DX8Device::CheckCooperativeLevel()
{
    if (m_contexts.empty() || !m_device)
        return;
    const HRESULT result = m_device->TestCooperativeLevel();
    // The device cannot be reset yet; the sleep keeps each frame's check from spinning while the
    // window stays lost.
    if (result == D3DERR_DEVICELOST) {
        m_lost = true;
        ::Sleep(kLostSleepMilliseconds);
    } else if (result == D3DERR_DEVICENOTRESET) {
        Reset();
    } else if (result != D3D_OK) {
        // Any result other than OK, lost or not-reset is fatal.
        Vell::Panic(kSourceFile, kCooperativeLevelLine, "Unhandled error returned from TestCooperativeLevel!");
    }
}
