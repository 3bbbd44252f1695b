// Index:
//  [SECTION] Factory, construction, devices
//  [SECTION] Frames, contexts and the lost device
//  [SECTION] Viewport, projections and transforms
//  [SECTION] Textures, render targets and combine modes
//  [SECTION] Draw calls
#include "DX8Renderer.h"

#include "DX8Device.h"
#include "DX8RenderContext.h"
#include "Diagnostics.h"
#include "GameRenderWindow.h"
#include "ManagedTexture.h"
#include "MathUtils.h"
#include "Texture.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cmath>

namespace {

// These location constants pair with kSourceFile, or with kHeaderFile for the device check, in
// Panic and AssertFailed reports.
constexpr char kSourceFile[] = "ZoraSources/Platforms/Win32/Win32DX8Renderer";
constexpr char kHeaderFile[] = "ZoraSources/Platforms/Win32/Win32DX8Renderer.h";
constexpr int kDeviceLine = 101;
constexpr int kCreateInterfaceLine = 137;
constexpr int kAdapterLine = 172;
constexpr int kSetFvfLine = 240;
constexpr int kClearLine = 352;
constexpr int kSetTextureLine = 431;
constexpr int kRenderTargetLine = 474;
constexpr int kDrawAabbLine = 521;
constexpr int kDrawQuad2DLine = 553;
constexpr int kDrawQuad3DLine = 583;
constexpr int kDrawRectLine = 637;
constexpr int kDrawMaskedLine = 668;
constexpr int kDrawVectorLine = 712;
constexpr int kDrawCircleLine = 745;
constexpr int kDrawGradientLine = 777;
constexpr int kDrawLinesLine = 791;

constexpr float kDegreesToRadians = 0.017453292519943295f;
constexpr float kTwoPi = 6.2831855f;
// This is the upper bound on DrawMaskedTriangleFans2d's count, which fills a fixed stack array of
// this many vertices.
constexpr int kMaxMaskedVertices = 99;

// The field order matches the FVF flags: position, then diffuse colour, then texture coordinates.
// The static_assert pins the strides passed to DrawPrimitiveUP.
struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};
struct TexturedVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
struct MaskedVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u0, v0, u1, v1;
};
static_assert(sizeof(ColourVertex) == 16 && sizeof(TexturedVertex) == 24 && sizeof(MaskedVertex) == 32);

constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kTexturedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Two coordinate pairs: D3DFVF_TEX2 is the count of sets, not a second flag beside TEX1.
constexpr DWORD kMaskedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

ColourVertex MakeVertex(const Vell::Vector2& p, const Vell::Color& colour)
{
    return ColourVertex{p.X, p.Y, 0.0f, colour.Value};
}

// 8 + radius / 5, written as the engine always computed it (truncation toward zero of a negative
// product), and at least 12.
int AutomaticSegments(float radius)
{
    // Worked examples: radius 40 gives -8, so 8 + 8 = 16 segments; radius 10 gives 8 + 2 = 10,
    // which is raised to 12.
    return std::max(8 - static_cast<int>(radius * -0.2f), 12);
}

Vell::Vector2 RimPoint(const Vell::Vector2& centre, float radius, int index, int segments)
{
    float sine, cosine;
    // Index i of n lies at i/n of a full turn. For example, index 4 of 16 is a quarter turn, which
    // places the point at (centre.X, centre.Y + radius).
    Vell::SinCos(static_cast<float>(index) / static_cast<float>(segments) * kTwoPi, sine, cosine, true);
    return Vell::Vector2(centre.X + radius * cosine, centre.Y + radius * sine);
}

// Image size over allocated size per axis: callers give coordinates in 0..1 of the image.
Vell::Vector2 TexCoordScale(const Vell::Texture& texture)
{
    // For example, a 100x50 image in a 128x64 texture gives (0.78125, 0.78125), so an image
    // coordinate of 1 reaches the edge of the image, not the edge of the texture.
    return Vell::Vector2(static_cast<float>(texture.GetImageWidth()) / static_cast<float>(texture.GetTextureWidth()),
                         static_cast<float>(texture.GetImageHeight()) /
                             static_cast<float>(texture.GetTextureHeight()));
}

IDirect3DBaseTexture8* D3DTextureOf(Vell::Texture* texture)
{
    // A null texture gives null, which SetTexture treats as unbinding the stage.
    return texture ? static_cast<IDirect3DTexture8*>(texture->GetSystemHandle()) : nullptr;
}

// The client size of a window of the kernel's window table, for present parameters that leave
// the back-buffer size to the window.
bool QueryClientSize(HWND window, UINT* width, UINT* height)
{
    RECT client = {};
    // Returns false for a handle that is not a window. Negative extents are clamped to zero.
    if (!::IsWindow(window) || !::GetClientRect(window, &client))
        return false;
    *width = static_cast<UINT>(std::max<LONG>(0, client.right - client.left));
    *height = static_cast<UINT>(std::max<LONG>(0, client.bottom - client.top));
    return true;
}

void SetStage(IDirect3DDevice8* device, DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    device->SetTextureStageState(stage, state, value);
}

// Stage 0: colour and alpha = texture x vertex colour.
void ModulateFirstStage(IDirect3DDevice8* device)
{
    SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

void DisableSecondStage(IDirect3DDevice8* device)
{
    // Disabling stage 1's colour operation ends the stage cascade after stage 0.
    SetStage(device, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SetStage(device, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Factory, construction, devices
//-----------------------------------------------------------------------------
RendererSubsystem g_rendererSubsystem;

PlatformRenderer* RendererSubsystem::Create()
{
    return new DX8Renderer();
}

DX8Renderer::DX8Renderer() = default;

DX8Renderer::~DX8Renderer()
{
    // Each stage's binding drops its reference, so the renderer no longer keeps managed textures
    // alive.
    for (Vell::Texture*& texture : m_boundTextures) {
        ReleaseBinding(texture);
        texture = nullptr;
    }
    ReleaseBinding(m_renderTarget);
    m_renderTarget = nullptr;
    m_transforms.Clear();
    // The renderer owns its devices and deletes them before releasing the Direct3D interface they
    // came from.
    for (DX8Device* device : m_devices)
        delete device;
    m_devices.clear();
    if (m_direct3D)
        m_direct3D->Release();
    m_direct3D = nullptr;
}

IDirect3DDevice8* DX8Renderer::GetD3DDevice() const
{
    DX8Device* device = GetCurrentDevice();
    IDirect3DDevice8* d3dDevice = device ? device->GetD3DDevice() : nullptr;
    // Asserts when no device is selected or when the selected device has no Direct3D device yet.
    // Every state and draw call in this class goes through this check.
    if (!d3dDevice)
        Vell::AssertFailed(kHeaderFile, kDeviceLine);
    return d3dDevice;
}

DX8Device* DX8Renderer::GetCurrentDevice() const
{
    // An index outside the device list gives null, as it does after ReleaseDevices empties the
    // list.
    if (m_currentDevice < 0 || static_cast<std::size_t>(m_currentDevice) >= m_devices.size())
        return nullptr;
    return m_devices[static_cast<std::size_t>(m_currentDevice)];
}

void DX8Renderer::SelectDevice(DX8Device* device)
{
    // A device that is not in the list, or is already current, changes nothing.
    auto found = std::find(m_devices.begin(), m_devices.end(), device);
    if (found == m_devices.end())
        return;
    const int index = static_cast<int>(found - m_devices.begin());
    if (index == m_currentDevice)
        return;
    // Textures and targets belong to a device: none may stay bound across the switch.
    SetCurrentTexture(nullptr, 0);
    SetCurrentTexture(nullptr, 1);
    SetRenderTargetTexture(nullptr);
    m_currentDevice = index;
}

void DX8Renderer::Initialize()
{
    m_direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!m_direct3D)
        Vell::Panic(kSourceFile, kCreateInterfaceLine, "Failed to create DX8 interface instance");
    // The query is installed before the first device is built and is removed again in
    // ReleaseDevices before the interface is released.
    D3D8SetWindowSizeQuery(QueryClientSize);
    // One device is created on the default adapter and made current; GetAdapterIndex maps every
    // window to it.
    m_devices.push_back(new DX8Device(m_direct3D, D3DADAPTER_DEFAULT));
    m_currentDevice = 0;
}

void DX8Renderer::ReleaseDevices()
{
    // Unbinding textures needs a live Direct3D device, because GetD3DDevice asserts without one.
    if (GetCurrentDevice() && GetCurrentDevice()->GetD3DDevice()) {
        SetCurrentTexture(nullptr, 0);
        SetCurrentTexture(nullptr, 1);
    }
    // No context is left to be the target again: only the reference goes.
    ReleaseBinding(m_renderTarget);
    m_renderTarget = nullptr;
    for (DX8Device* device : m_devices)
        delete device;
    m_devices.clear();
    // The default context pointer is cleared because the device that held that context is gone.
    m_defaultContext = nullptr;
    if (m_direct3D) {
        D3D8SetWindowSizeQuery(nullptr);
        m_direct3D->Release();
    }
    m_direct3D = nullptr;
}

int DX8Renderer::GetAdapterIndex(HWND)
{
    // Every window maps to adapter 0, the only device Initialize creates.
    return 0;
}

bool DX8Renderer::CheckRenderContextAdapter(RenderContext* context)
{
    auto* dx8Context = static_cast<DX8RenderContext*>(context);
    const int adapter = GetAdapterIndex(dx8Context->GetWindow());
    // Returns false when the context already sits on the device of its adapter.
    if (adapter >= 0 && static_cast<std::size_t>(adapter) < m_devices.size() &&
        m_devices[static_cast<std::size_t>(adapter)] == dx8Context->GetDevice())
        return false;
    // With one adapter a context never has to move; moving it would change nothing here.
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Frames, contexts and the lost device
//-----------------------------------------------------------------------------
void DX8Renderer::OnBeginFrame()
{
}

void DX8Renderer::OnEndFrame()
{
}

void DX8Renderer::FinishFrame(bool presented)
{
    DX8Device* device = GetCurrentDevice();
    if (!device)
        return;
    // A frame that was not presented marks the device lost. The cooperative-level check runs in
    // either case.
    if (!presented)
        device->MarkLost();
    device->CheckCooperativeLevel();
}

bool DX8Renderer::IsDeviceReady()
{
    DX8Device* device = GetCurrentDevice();
    // Returns false when no device is current as well as when the device is lost.
    return device && !device->IsLost();
}

RenderContext* DX8Renderer::DoCreateRenderContext(HWND window, bool fullscreen)
{
    const int adapter = GetAdapterIndex(window);
    // A window whose adapter has no device trips the assertion before the list is indexed.
    if (adapter < 0 || static_cast<std::size_t>(adapter) >= m_devices.size())
        Vell::AssertFailed(kSourceFile, kAdapterLine);
    auto* context = new DX8RenderContext(this, m_devices[static_cast<std::size_t>(adapter)], window, fullscreen);
    GameRenderWindow* game = SubsystemBase<GameRenderWindow>::GetInstance();
    // Only the context for the game render window becomes m_defaultContext, the one SetDisplayMode
    // resizes. A later context for the same window replaces it.
    if (game && game->GetHandle() == window)
        m_defaultContext = context;
    return context;
}

void DX8Renderer::OnRenderContextDestroyed(RenderContext* context)
{
    auto* dx8Context = static_cast<DX8RenderContext*>(context);
    // Removal is requested from every device, not only from the context's own device.
    for (DX8Device* device : m_devices)
        device->RemoveRenderContext(dx8Context);
    if (dx8Context == m_defaultContext)
        m_defaultContext = nullptr;
}

void DX8Renderer::SetDisplayMode(int width, int height, bool fullscreen)
{
    // Without a default context, the mode change is ignored.
    if (!m_defaultContext)
        return;
    m_defaultContext->Resize(width, height, fullscreen);
    // After the default context's Resize has reset its device, each device is checked, and any
    // that is still lost is reset again.
    for (DX8Device* device : m_devices) {
        device->CheckCooperativeLevel();
        if (device->IsLost())
            device->Reset();
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Viewport, projections and transforms
//-----------------------------------------------------------------------------
void DX8Renderer::ResetViewport()
{
    SetViewport(Vell::IntVector2(0, 0), GetFrameSize());
}

void DX8Renderer::GetViewport(Vell::IntVector2& origin, Vell::IntVector2& size)
{
    D3DVIEWPORT8 viewport = {};
    GetD3DDevice()->GetViewport(&viewport);
    origin = Vell::IntVector2(static_cast<int>(viewport.X), static_cast<int>(viewport.Y));
    size = Vell::IntVector2(static_cast<int>(viewport.Width), static_cast<int>(viewport.Height));
}

void DX8Renderer::SetViewport(const Vell::IntVector2& origin, const Vell::IntVector2& size)
{
    // The depth range 0..1 covers the z = 0 used by the 2D draws and the depth values SetClipRect
    // writes.
    D3DVIEWPORT8 viewport = {static_cast<DWORD>(origin.X), static_cast<DWORD>(origin.Y), static_cast<DWORD>(size.X),
                             static_cast<DWORD>(size.Y), 0.0f, 1.0f};
    GetD3DDevice()->SetViewport(&viewport);
}

void DX8Renderer::SetClipRect(const Vell::IntVector2& origin, const Vell::IntVector2& size)
{
    IDirect3DDevice8* device = GetD3DDevice();
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // Clipping works through the depth buffer. The whole buffer is cleared to 0 and then the
    // rectangle to 1. With LESS, a vertex at z = 0 passes only where 0 < 1, which is inside the
    // rectangle, and since depth writes are off the mask survives. For example, origin (10, 20)
    // with size (100, 50) leaves depth 1 on x 10..110 and y 20..70.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    const D3DRECT rect = {origin.X, origin.Y, origin.X + size.X, origin.Y + size.Y};
    device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

void DX8Renderer::SetOrthoProjection(float left, float top, float right, float bottom)
{
    IDirect3DDevice8* device = GetD3DDevice();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);

    // Direct3D 8 puts pixel centres on whole screen coordinates: shifting the view by half a
    // pixel makes the unit square [i, i + 1) of a 1:1 view cover exactly pixel i.
    D3DVIEWPORT8 viewport = {};
    device->GetViewport(&viewport);
    // Worked example: left 0 and right 640 over a 640-pixel-wide viewport give dx = 640 / 1280 =
    // 0.5 units, which is half a pixel.
    const float dx = (right - left) / (2.0f * static_cast<float>(viewport.Width));
    const float dy = (bottom - top) / (2.0f * static_cast<float>(viewport.Height));
    D3DXMATRIX projection;
    // bottom and top are passed as D3DX's bottom and top, so top maps to the top edge of the
    // viewport. Depth runs from 0 to 1.
    D3DXMatrixOrthoOffCenterRH(&projection, left + dx, right + dx, bottom + dy, top + dy, 0.0f, 1.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void DX8Renderer::SetPerspectiveProjection(const float* eye, const float* target, const float* up, float fovX,
                                           float fovY, float nearZ, float farZ)
{
    IDirect3DDevice8* device = GetD3DDevice();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    const D3DXVECTOR3 eyePoint(eye[0], eye[1], eye[2]);
    const D3DXVECTOR3 targetPoint(target[0], target[1], target[2]);
    const D3DXVECTOR3 upVector(up[0], up[1], up[2]);
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &eyePoint, &targetPoint, &upVector);
    device->SetTransform(D3DTS_VIEW, &view);
    // The fields of view are full angles in degrees. For example, fovX 90 at nearZ 1 gives w = tan
    // 45° = 1, a near plane 2 units wide.
    const float w = std::tan(fovX * 0.5f * kDegreesToRadians) * nearZ;
    const float h = nearZ * std::tan(fovY * 0.5f * kDegreesToRadians);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveOffCenterRH(&projection, -w, w, -h, h, nearZ, farZ);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void DX8Renderer::MultiplyWorldTransform(const Vell::Matrix32& transform)
{
    IDirect3DDevice8* device = GetD3DDevice();
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
    // The 2x3 affine transform fills rows 1, 2 and 4 of an identity matrix, the row-vector layout
    // that D3DX uses.
    matrix._11 = transform.XBasis.X;
    matrix._12 = transform.XBasis.Y;
    matrix._21 = transform.YBasis.X;
    matrix._22 = transform.YBasis.Y;
    matrix._41 = transform.Translation.X;
    matrix._42 = transform.Translation.Y;
    D3DXMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    // Row vectors: the new transform applies before the world it joins.
    D3DXMatrixMultiply(&world, &matrix, &world);
    device->SetTransform(D3DTS_WORLD, &world);
}

void DX8Renderer::PushTransform(bool projection)
{
    D3DMATRIX matrix;
    // World and projection matrices share one stack that does not record which kind was pushed, so
    // pops must mirror pushes in both order and kind.
    GetD3DDevice()->GetTransform(projection ? D3DTS_PROJECTION : D3DTS_WORLD, &matrix);
    m_transforms.Push(matrix);
}

void DX8Renderer::PopTransform(bool projection)
{
    const D3DMATRIX matrix = m_transforms.Pop();
    GetD3DDevice()->SetTransform(projection ? D3DTS_PROJECTION : D3DTS_WORLD, &matrix);
}

//-----------------------------------------------------------------------------
// [SECTION] Textures, render targets and combine modes
//-----------------------------------------------------------------------------
void DX8Renderer::ReleaseBinding(Vell::Texture* texture)
{
    // Only managed textures are reference-counted; the renderer holds no reference to other
    // textures.
    if (auto* managed = dynamic_cast<Vell::ManagedTexture*>(texture))
        managed->Release();
}

void DX8Renderer::AddBinding(Vell::Texture* texture)
{
    if (auto* managed = dynamic_cast<Vell::ManagedTexture*>(texture))
        managed->AddRef();
}

void DX8Renderer::SetCurrentTexture(Vell::Texture* texture, int stage)
{
    if (stage < 0 || stage > 1)
        Vell::Panic(kSourceFile, kSetTextureLine, "DX8Renderer::SetCurrentTexture failed");
    Vell::Texture*& bound = m_boundTextures[stage];
    // The early return matters: releasing and then re-adding the same texture could drop its last
    // reference in between.
    if (bound == texture)
        return;
    ReleaseBinding(bound);
    bound = texture;
    AddBinding(texture);
    if (FAILED(GetD3DDevice()->SetTexture(static_cast<DWORD>(stage), D3DTextureOf(texture))))
        Vell::Panic(kSourceFile, kSetTextureLine, "DX8Renderer::SetCurrentTexture failed");
}

void DX8Renderer::SetRenderTargetTexture(Vell::Texture* texture)
{
    // This early return guards the target's reference in the same way as in SetCurrentTexture.
    if (texture == m_renderTarget)
        return;
    ReleaseBinding(m_renderTarget);
    m_renderTarget = texture;
    AddBinding(texture);

    IDirect3DDevice8* device = GetD3DDevice();
    if (texture) {
        // The texture's level-0 surface becomes the target, with no depth surface, and is cleared
        // to colour 0.
        auto* d3dTexture = static_cast<IDirect3DTexture8*>(texture->GetSystemHandle());
        IDirect3DSurface8* surface = nullptr;
        if (!d3dTexture || FAILED(d3dTexture->GetSurfaceLevel(0, &surface)))
            Vell::Panic(kSourceFile, kRenderTargetLine, "DX8Renderer::SetRenderTargetTexture failed");
        const bool failed = FAILED(device->SetRenderTarget(surface, nullptr)) ||
                            FAILED(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
        // The reference taken by GetSurfaceLevel is dropped once the calls have run, whether they
        // succeeded or not.
        surface->Release();
        if (failed)
            Vell::Panic(kSourceFile, kRenderTargetLine, "DX8Renderer::SetRenderTargetTexture failed");
    } else {
        // A null texture sends drawing back to the back buffer of the current render context.
        auto* context = static_cast<DX8RenderContext*>(GetCurrentRenderContext());
        IDirect3DSurface8* backBuffer = context ? context->GetBackBufferSurface() : nullptr;
        if (FAILED(device->SetRenderTarget(backBuffer, nullptr)))
            Vell::Panic(kSourceFile, kRenderTargetLine, "DX8Renderer::SetRenderTargetTexture failed");
    }
}

void DX8Renderer::SetCombineMode(CombineMode mode)
{
    const int value = static_cast<int>(mode);
    // Calling again with the mode already set changes no stage state. The draw calls below restore
    // the default mode after each textured draw.
    if (value == m_combineMode)
        return;
    m_combineMode = value;
    IDirect3DDevice8* device = GetD3DDevice();
    switch (value) {
    case 0:
    case 1:
        // Modes 0 and 1 get the same setup: texture multiplied by vertex colour, with stage 1 off.
        ModulateFirstStage(device);
        DisableSecondStage(device);
        break;
    case 2:
        // The texture factor is never set: its default (opaque white) makes BLENDFACTORALPHA
        // select the first argument, the vertex colour.
        SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
        SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        DisableSecondStage(device);
        break;
    case 4:
        ModulateFirstStage(device);
        // Stage 1 multiplies the texture on stage 1 (where DrawMaskedTriangleFans2d binds its
        // mask) into the stage 0 result, for both colour and alpha.
        SetStage(device, 1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        SetStage(device, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        SetStage(device, 1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        SetStage(device, 1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        SetStage(device, 1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        SetStage(device, 1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        break;
    case 5:
        // As for mode 2, the default texture factor selects the first argument: vertex alpha.
        SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_BLENDFACTORALPHA);
        SetStage(device, 0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        SetStage(device, 0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        DisableSecondStage(device);
        break;
    default:
        // Mode 3 and unknown modes draw with the stages as they stand.
        break;
    }
}

void DX8Renderer::RestoreCombineMode()
{
    SetCombineMode(CombineMode::Modulate);
}

void DX8Renderer::SetBlendFactors(BlendFactor source, BlendFactor destination)
{
    // Blend state lives on the device; with no device current, the call does nothing.
    if (DX8Device* device = GetCurrentDevice())
        device->SetBlendFactors(source, destination);
}

//-----------------------------------------------------------------------------
// [SECTION] Draw calls
//-----------------------------------------------------------------------------
void DX8Renderer::Submit(DWORD fvf, D3DPRIMITIVETYPE type, UINT primitives, const void* vertices, UINT stride,
                         const char* failure, int line)
{
    IDirect3DDevice8* device = GetD3DDevice();
    // Direct3D 8 selects a fixed-function vertex layout by passing the FVF code as the vertex
    // shader.
    if (FAILED(device->SetVertexShader(fvf)))
        Vell::Panic(kSourceFile, kSetFvfLine, "DX8Renderer::SetFVF failed");
    const HRESULT result = device->DrawPrimitiveUP(type, primitives, vertices, stride);
    // The draw is counted before its result is checked, so a failed draw is counted too.
    CountDrawCall();
    if (FAILED(result))
        Vell::Panic(kSourceFile, line, failure);
}

void DX8Renderer::ClearScreen(const Vell::Color& color)
{
    PrepareDraw();
    IDirect3DDevice8* device = GetD3DDevice();
    // A failed clear is tried once more before the assertion. Only the colour target is cleared.
    if (FAILED(device->Clear(0, nullptr, D3DCLEAR_TARGET, color.Value, 1.0f, 0)) &&
        FAILED(device->Clear(0, nullptr, D3DCLEAR_TARGET, color.Value, 1.0f, 0)))
        Vell::AssertFailed(kSourceFile, kClearLine, "DX8Renderer::ClearScreen failed");
}

void DX8Renderer::DrawAabb2d(const Vell::Vector2& topLeft, const Vell::Vector2& bottomRight,
                             const Vell::Color& color, bool filled)
{
    PrepareDraw();
    SetCurrentTexture(nullptr, 0);
    // Five corners close the outline. The fan uses the first four as two triangles, and the strip
    // uses all five as four lines.
    const ColourVertex vertices[5] = {
        MakeVertex(topLeft, color),
        MakeVertex(Vell::Vector2(bottomRight.X, topLeft.Y), color),
        MakeVertex(bottomRight, color),
        MakeVertex(Vell::Vector2(topLeft.X, bottomRight.Y), color),
        MakeVertex(topLeft, color),
    };
    if (filled)
        Submit(kColourFvf, D3DPT_TRIANGLEFAN, 2, vertices, sizeof(ColourVertex), "DX8Renderer::DrawAabb2d failed",
               kDrawAabbLine);
    else
        Submit(kColourFvf, D3DPT_LINESTRIP, 4, vertices, sizeof(ColourVertex), "DX8Renderer::DrawAabb2d failed",
               kDrawAabbLine);
}

void DX8Renderer::DrawTexturedQuad2D(Vell::Texture* texture, const Vell::Vector2* positions,
                                     const Vell::Vector2* texCoords, const Vell::Color* colors, CombineMode mode)
{
    // Nothing is bound unless PrepareTexturedDraw lets the draw go ahead.
    if (!PrepareTexturedDraw(texture))
        return;
    SetCurrentTexture(texture, 0);
    const Vell::Vector2 scale = TexCoordScale(*texture);
    TexturedVertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = TexturedVertex{positions[i].X, positions[i].Y, 0.0f, colors[i].Value,
                                     texCoords[i].X * scale.X, texCoords[i].Y * scale.Y};
    SetCombineMode(mode);
    Submit(kTexturedFvf, D3DPT_TRIANGLEFAN, 2, vertices, sizeof(TexturedVertex),
           "DX8Renderer::DrawTexturedQuad2D failed", kDrawQuad2DLine);
    // The default mode is restored so that draws that follow do not inherit this one.
    RestoreCombineMode();
}

void DX8Renderer::DrawTexturedQuad3D(Vell::Texture* texture, const float* positions, const Vell::Vector2* texCoords,
                                     const Vell::Color* colors, CombineMode mode)
{
    if (!PrepareTexturedDraw(texture))
        return;
    SetCurrentTexture(texture, 0);
    const Vell::Vector2 scale = TexCoordScale(*texture);
    TexturedVertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = TexturedVertex{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2], colors[i].Value,
                                     texCoords[i].X * scale.X, texCoords[i].Y * scale.Y};
    SetCombineMode(mode);
    Submit(kTexturedFvf, D3DPT_TRIANGLEFAN, 2, vertices, sizeof(TexturedVertex),
           "DX8Renderer::DrawTexturedQuad3D failed", kDrawQuad3DLine);
    RestoreCombineMode();
}

void DX8Renderer::DrawTexturedRect2d(Vell::Texture* texture, const Vell::Vector2& corner1,
                                     const Vell::Vector2& corner2, const Vell::Vector2& texCoord1,
                                     const Vell::Vector2& texCoord2, float rotation, const Vell::Vector2& scale,
                                     const Vell::Color& color, CombineMode mode)
{
    if (!PrepareTexturedDraw(texture))
        return;
    SetCurrentTexture(texture, 0);
    const Vell::Vector2 uvScale = TexCoordScale(*texture);

    Vell::Vector2 corners[4];
    // This path keeps the corners exact. A scale within 0.001 of 1 on each axis counts as
    // unscaled.
    if (rotation == 0.0f && std::fabs(scale.X - 1.0f) < 0.001f && std::fabs(scale.Y - 1.0f) < 0.001f) {
        corners[0] = corner1;
        corners[1] = Vell::Vector2(corner2.X, corner1.Y);
        corners[2] = corner2;
        corners[3] = Vell::Vector2(corner1.X, corner2.Y);
    } else {
        const Vell::Vector2 centre = (corner1 + corner2) * 0.5f;
        // Half extents are scaled, then each corner is rotated about the centre. For example,
        // corners (0,0) and (10,4) at 90 degrees turn the offset (-5,-2) into (2,-5), so that
        // corner lands at (7,-3).
        const float hx = (corner2.X - corner1.X) * scale.X * 0.5f;
        const float hy = (corner2.Y - corner1.Y) * scale.Y * 0.5f;
        float sine, cosine;
        Vell::SinCos(rotation * kDegreesToRadians, sine, cosine, true);
        const Vell::Vector2 offsets[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        for (int i = 0; i < 4; ++i)
            corners[i] = centre + Vell::Vector2(offsets[i].X * cosine - offsets[i].Y * sine,
                                                offsets[i].X * sine + offsets[i].Y * cosine);
    }
    // The texture corners follow the same winding as the position corners.
    const Vell::Vector2 uvs[4] = {texCoord1, {texCoord2.X, texCoord1.Y}, texCoord2, {texCoord1.X, texCoord2.Y}};
    TexturedVertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = TexturedVertex{corners[i].X, corners[i].Y, 0.0f, color.Value, uvs[i].X * uvScale.X,
                                     uvs[i].Y * uvScale.Y};
    SetCombineMode(mode);
    Submit(kTexturedFvf, D3DPT_TRIANGLEFAN, 2, vertices, sizeof(TexturedVertex),
           "DX8Renderer::DrawTexturedRect2d failed", kDrawRectLine);
    RestoreCombineMode();
}

void DX8Renderer::DrawMaskedTriangleFans2d(Vell::Texture* texture, Vell::Texture* mask,
                                           const Vell::Vector2* positions, const Vell::Vector2* texCoords,
                                           const Vell::Vector2* maskTexCoords, int count, const Vell::Color& color)
{
    if (!PrepareTexturedDraw(texture, mask))
        return;
    SetCurrentTexture(texture, 0);
    SetCurrentTexture(mask, 1);
    // The count is checked after both textures are bound. A fan of n vertices draws n - 2
    // triangles, so 5 vertices give 3.
    if (count < 3 || count > kMaxMaskedVertices)
        Vell::Panic(kSourceFile, kDrawMaskedLine, "DX8Renderer::DrawMaskedTriangleFans2d failed");
    MaskedVertex vertices[kMaxMaskedVertices];
    for (int i = 0; i < count; ++i)
        vertices[i] = MaskedVertex{positions[i].X, positions[i].Y, 0.0f,         color.Value,
                                   texCoords[i].X, texCoords[i].Y, maskTexCoords[i].X, maskTexCoords[i].Y};
    SetCombineMode(CombineMode::Masked);
    Submit(kMaskedFvf, D3DPT_TRIANGLEFAN, static_cast<UINT>(count - 2), vertices, sizeof(MaskedVertex),
           "DX8Renderer::DrawMaskedTriangleFans2d failed", kDrawMaskedLine);
    RestoreCombineMode();
    // Stage 1 is unbound afterwards so the mask does not stay on the device; stage 0 keeps its
    // texture.
    SetCurrentTexture(nullptr, 1);
}

void DX8Renderer::DrawVector2d(const Vell::Vector2& from, const Vell::Vector2& to, const Vell::Color& fromColor,
                               const Vell::Color& toColor, float width)
{
    PrepareDraw();
    // This is the perpendicular of to - from. Scaled to half the width, it offsets both ends to
    // form a quad the full width of the line.
    Vell::Vector2 normal(from.Y - to.Y, to.X - from.X);
    normal.Normalize();
    normal *= width * 0.5f;
    SetCurrentTexture(nullptr, 0);
    // The strip order from - n, from + n, to - n, to + n makes two triangles that cover the quad.
    const ColourVertex vertices[4] = {
        MakeVertex(from - normal, fromColor),
        MakeVertex(from + normal, fromColor),
        MakeVertex(to - normal, toColor),
        MakeVertex(to + normal, toColor),
    };
    Submit(kColourFvf, D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ColourVertex), "DX8Renderer::DrawVector2d failed",
           kDrawVectorLine);
    // Each end gets a round cap: a flat-coloured circle of half the width, with an automatic
    // segment count.
    DrawGradientCircle2d(from, width * 0.5f, fromColor, fromColor, -1);
    DrawGradientCircle2d(to, width * 0.5f, toColor, toColor, -1);
}

void DX8Renderer::DrawCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& color, int segments)
{
    // -1 picks the segment count from the radius; any other count below 1 draws nothing.
    if (segments == -1)
        segments = AutomaticSegments(radius);
    if (segments < 1)
        return;
    PrepareDraw();
    std::vector<ColourVertex> vertices(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i < segments; ++i)
        vertices[static_cast<std::size_t>(i)] = MakeVertex(RimPoint(centre, radius, i, segments), color);
    // The extra vertex repeats the first to close the loop, so 16 segments use 17 vertices to draw
    // 16 lines.
    vertices.back() = vertices.front();
    SetCurrentTexture(nullptr, 0);
    Submit(kColourFvf, D3DPT_LINESTRIP, static_cast<UINT>(segments), vertices.data(), sizeof(ColourVertex),
           "DX8Renderer::DrawCircle2d failed", kDrawCircleLine);
}

void DX8Renderer::DrawGradientCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& centreColor,
                                       const Vell::Color& edgeColor, int segments)
{
    if (segments == -1)
        segments = std::min(AutomaticSegments(radius), 32);
    if (segments < 1)
        return;
    PrepareDraw();
    std::vector<ColourVertex> vertices(static_cast<std::size_t>(segments) + 2);
    vertices[0] = MakeVertex(centre, centreColor);
    for (int i = 0; i < segments; ++i)
        vertices[static_cast<std::size_t>(i) + 1] = MakeVertex(RimPoint(centre, radius, i, segments), edgeColor);
    // The vertices are the centre, one rim vertex per segment, and a repeat of the first rim
    // vertex, so 16 segments give 18 vertices and 16 triangles.
    vertices.back() = vertices[1];
    SetCurrentTexture(nullptr, 0);
    Submit(kColourFvf, D3DPT_TRIANGLEFAN, static_cast<UINT>(segments), vertices.data(), sizeof(ColourVertex),
           "DX8Renderer::DrawGradientCircle2d failed", kDrawGradientLine);
}

void DX8Renderer::DrawLines(const Vell::Vector2* points, int count, float width, const Vell::Color& color)
{
    // An odd count panics, and a count of 0 draws nothing. Each pair of points is drawn as a
    // separate capped segment.
    if (count % 2 != 0)
        Vell::Panic(kSourceFile, kDrawLinesLine, "DX8Renderer::DrawLines : numPositions must be an even number");
    for (int i = 0; i + 1 < count; i += 2)
        DrawVector2d(points[i], points[i + 1], color, color, width);
}
