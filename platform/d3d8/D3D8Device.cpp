// Devices: creation, back buffer and render targets, viewport, clearing, scenes, presenting,
// and the lost-device states. Drawing and the render states are in D3D8DeviceDraw.cpp.
#include "D3D8Formats.h"
#include "D3D8Objects.h"

#include <cstdlib>
#include <cstring>

namespace D3D8Impl {
namespace {

// Set to 1 to decode DXT textures on the CPU even when the driver has S3TC (for tests and for
// drivers whose S3TC support is broken).
constexpr const char* kDxtOnCpuVariable = "VELL_D3D8_DXT_ON_CPU";

// Finds name as a whole entry of the space-separated extension list. A hit that is only part of a
// longer entry is skipped, and the search resumes just past it. A null list gives false.
bool HasGlExtension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list)
        return false;
    std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        // The hit must start the list or follow a space, and must end at a space or at the end of
        // the list. For example, name followed by "_x" in the list is rejected and searching
        // continues.
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    }
    return false;
}

} // namespace

// Checks and completes the caller's present parameters in place: fills the back buffer size
// through ResolveBackBufferSize and turns a count of 0 into 1. A maxSize of 0 means no size limit.
// Create passes 0 because no GL context exists yet, and Reset passes the context's texture limit.
HRESULT PrepareParameters(D3DPRESENT_PARAMETERS* parameters, UINT maxSize)
{
    if (!IsTargetFormat(parameters->BackBufferFormat) || parameters->BackBufferCount > 1)
        return D3DERR_INVALIDCALL;
    if (parameters->SwapEffect < D3DSWAPEFFECT_DISCARD || parameters->SwapEffect > D3DSWAPEFFECT_COPY_VSYNC)
        return D3DERR_INVALIDCALL;
    // No depth surfaces exist, so an automatic depth stencil is reported as unavailable rather
    // than invalid.
    if (parameters->EnableAutoDepthStencil)
        return D3DERR_NOTAVAILABLE;
    // The window is checked first because ResolveBackBufferSize is given it.
    if (!parameters->hDeviceWindow)
        return D3DERR_INVALIDCALL;
    // Only full-screen mode must name a size; a windowed zero width or height goes on to
    // ResolveBackBufferSize.
    if (!parameters->Windowed && (parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0))
        return D3DERR_INVALIDCALL;
    HRESULT result = ResolveBackBufferSize(parameters, parameters->hDeviceWindow);
    if (FAILED(result))
        return result;
    // Checked after resolving, so a size taken from the window is limited too.
    if (maxSize != 0 && (parameters->BackBufferWidth > maxSize || parameters->BackBufferHeight > maxSize))
        return D3DERR_INVALIDCALL;
    if (parameters->BackBufferCount == 0)
        parameters->BackBufferCount = 1;
    return D3D_OK;
}

// Only the fields PrepareParameters may change are copied back, and callers do this only on
// success, so a failed call leaves the caller's struct untouched.
void ReportResolvedParameters(const D3DPRESENT_PARAMETERS& resolved, D3DPRESENT_PARAMETERS* parameters)
{
    parameters->BackBufferWidth = resolved.BackBufferWidth;
    parameters->BackBufferHeight = resolved.BackBufferHeight;
    parameters->BackBufferCount = resolved.BackBufferCount;
}

// *surface is nulled before the other checks, so it is null on every failure after the pointer
// check. Only back buffer 0 in mono exists. The AddRef gives the caller its own reference.
HRESULT HandOutBackBuffer(Surface* backBuffer, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO || !backBuffer)
        return D3DERR_INVALIDCALL;
    backBuffer->AddRef();
    *surface = backBuffer;
    return D3D_OK;
}

// The internal reference keeps the Direct3D8 object alive for the device's lifetime; the
// destructor drops it.
Device::Device(Direct3D8Object* direct3D, const D3DPRESENT_PARAMETERS& parameters)
    : m_direct3D(direct3D), m_parameters(parameters)
{
    m_direct3D->AddInternalRef();
}

Device::~Device()
{
    // GL objects are freed only when a context was created, and with it current. The back buffer
    // and white texture go before the context is destroyed.
    if (m_context.context != EGL_NO_CONTEXT) {
        KernelForeignCodeScope gl = MakeCurrent();
        delete m_backBuffer;
        m_pacing.Drained();
        if (m_whiteTexture)
            glDeleteTextures(1, &m_whiteTexture);
        DestroyGlContext(&m_context);
    }
    m_direct3D->ReleaseInternalRef();
}

// Works on a copy, so the caller's parameters change only on success. A null device window falls
// back to the focus window.
HRESULT Device::Create(Direct3D8Object* direct3D, HWND focusWindow, D3DPRESENT_PARAMETERS* parameters,
                       IDirect3DDevice8** device)
{
    D3DPRESENT_PARAMETERS resolved = *parameters;
    if (!resolved.hDeviceWindow)
        resolved.hDeviceWindow = focusWindow;
    HRESULT result = PrepareParameters(&resolved, 0);
    if (FAILED(result))
        return result;
    Device* created = new (std::nothrow) Device(direct3D, resolved);
    if (!created)
        return E_OUTOFMEMORY;
    // A failed Initialise releases the half-built device through ReleaseExternalRef; *device is
    // written only on success.
    result = created->Initialise();
    if (FAILED(result)) {
        created->ReleaseExternalRef();
        return result;
    }
    ReportResolvedParameters(resolved, parameters);
    *device = created;
    return D3D_OK;
}

HRESULT Device::Initialise()
{
    if (!CreateGlContext(&m_context))
        return D3DERR_NOTAVAILABLE;
    KernelForeignCodeScope gl = MakeCurrent();
    // Only the exact value "1" forces CPU DXT decoding; an unset variable or any other value keeps
    // S3TC when the extension is present.
    const char* dxtOnCpu = std::getenv(kDxtOnCpuVariable);
    m_hasS3tc = HasGlExtension("GL_EXT_texture_compression_s3tc") && !(dxtOnCpu && std::strcmp(dxtOnCpu, "1") == 0);
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    m_maxTextureSize = static_cast<UINT>(maxTextureSize);
    // The back buffer is a GL target, so it may not exceed GL_MAX_TEXTURE_SIZE. The same limit is
    // passed to PrepareParameters on Reset.
    if (m_parameters.BackBufferWidth > m_maxTextureSize || m_parameters.BackBufferHeight > m_maxTextureSize)
        return D3DERR_INVALIDCALL;

    // The fixed-function state that never changes: vertices arrive in clip space, so both
    // matrices stay identity; there is no depth buffer.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Each stage's coordinate array is enabled once here; Flush only repoints the arrays.
    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        glClientActiveTexture(GL_TEXTURE0 + stage);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Byte alignment lets rows of any width upload and read back without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // What a stage without a texture samples: Direct3D reads such a stage as opaque white.
    const DWORD white = 0xFFFFFFFF;
    glGenTextures(1, &m_whiteTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    // MAX_LEVEL 0 makes the single-level texture complete, whatever minification filter it is used
    // with.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);

    // A failure here leaves the context for the destructor to free.
    if (!CreateBackBuffer())
        return D3DERR_OUTOFVIDEOMEMORY;
    SetDefaultState();
    BindRenderTarget(m_backBuffer);
    return D3D_OK;
}

// The back buffer is owned by the device itself, so binding it takes no reference. If CreateTarget
// fails the Surface stays allocated in m_backBuffer for the caller to delete.
bool Device::CreateBackBuffer()
{
    m_backBuffer = new (std::nothrow) Surface(this, this, SurfaceKind::Target, m_parameters.BackBufferFormat,
                                              m_parameters.BackBufferWidth, m_parameters.BackBufferHeight);
    if (!m_backBuffer)
        return false;
    m_backBuffer->lockable = (m_parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    return m_backBuffer->CreateTarget(0);
}

// Clearing the batch discards queued vertices without drawing them.
void Device::OnExternalRefsGone()
{
    // Nobody can draw with the device any more: what it holds must not keep it alive.
    m_batch.Clear();
    UnbindAll();
}

void Device::UnbindAll()
{
    // Each slot is cleared before its reference is dropped, so the device never points at a
    // texture that the release may destroy.
    for (Texture*& texture : m_textures) {
        if (texture) {
            Texture* unbound = texture;
            texture = nullptr;
            unbound->ReleaseInternalRef();
        }
    }
    // Rebinding the back buffer drops the reference held on the owner of any other bound target.
    if (m_backBuffer)
        BindRenderTarget(m_backBuffer);
}

// The new owner's reference is taken before the old one is dropped, so rebinding the same foreign
// target never lets its owner's count touch zero in between. Targets owned by the device take no
// reference.
void Device::BindRenderTarget(Surface* target)
{
    Surface* previous = m_renderTarget;
    if (target->owner != this)
        target->owner->AddInternalRef();
    m_renderTarget = target;
    if (previous && previous->owner != this)
        previous->owner->ReleaseInternalRef();
    // The viewport resets to the whole target with depth 0..1. For example, a 640x480 target gives
    // {0, 0, 640, 480, 0, 1}. The transform is redone because its half-pixel offset depends on the
    // viewport size.
    m_viewport = {0, 0, target->width, target->height, 0.0f, 1.0f};
    m_toClipDirty = true;
    m_glStateDirty = true;
}

// While the simulated loss flag is set the device is Lost. Once the flag clears, Lost becomes
// NotReset, which only a successful Reset leaves.
void Device::UpdateLostState()
{
    if (State().simulateLost)
        m_lost = LostState::Lost;
    else if (m_lost == LostState::Lost)
        m_lost = LostState::NotReset;
}

bool Device::IsLost()
{
    UpdateLostState();
    // A device waiting for Reset counts as lost too, so drawing and presenting stay off until
    // then.
    return m_lost != LostState::Operational;
}

HRESULT Device::TestCooperativeLevel()
{
    UpdateLostState();
    switch (m_lost) {
    case LostState::Lost:
        return D3DERR_DEVICELOST;
    case LostState::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return D3D_OK;
    }
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    UpdateLostState();
    // A device that is still lost cannot be reset, and its state is left as it was.
    if (m_lost == LostState::Lost)
        return D3DERR_DEVICELOST;
    // Any failed reset leaves the device waiting for another one.
    m_lost = LostState::NotReset;
    HRESULT simulated = State().resetResult;
    if (FAILED(simulated))
        return simulated;
    D3DPRESENT_PARAMETERS resolved = *parameters;
    HRESULT result = PrepareParameters(&resolved, m_maxTextureSize);
    if (FAILED(result))
        return result;
    // Reset is refused while any swap chain, default-pool texture or application reference to the
    // back buffer remains.
    if (m_liveSwapChains > 0 || m_liveDefaultPoolTextures > 0 || m_backBuffer->AppRefs() > 0)
        return D3DERR_INVALIDCALL;

    KernelForeignCodeScope gl = MakeCurrent();
    // Queued vertices belong to the old buffers and are dropped undrawn.
    m_batch.Clear();
    for (Texture*& texture : m_textures) {
        if (texture) {
            Texture* unbound = texture;
            texture = nullptr;
            unbound->ReleaseInternalRef();
        }
    }
    // Dropping the old render target may end a released render-target texture or swap chain.
    Surface* previous = m_renderTarget;
    m_renderTarget = nullptr;
    if (previous && previous->owner != this)
        previous->owner->ReleaseInternalRef();
    delete m_backBuffer;
    m_backBuffer = nullptr;
    m_parameters = resolved;
    // On failure the device keeps no back buffer and stays NotReset; Present then rejects every
    // call until a later Reset succeeds.
    if (!CreateBackBuffer()) {
        delete m_backBuffer;
        m_backBuffer = nullptr;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    SetDefaultState();
    BindRenderTarget(m_backBuffer);
    // A reset ends any open scene.
    m_inScene = false;
    m_lost = LostState::Operational;
    ReportResolvedParameters(resolved, parameters);
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const RGNDATA* dirtyRegion)
{
    // Only whole-buffer presents outside a scene are supported.
    if (sourceRect || destRect || dirtyRegion || m_inScene || !m_backBuffer)
        return D3DERR_INVALIDCALL;
    if (IsLost())
        return D3DERR_DEVICELOST;
    // Queued draws must reach the back buffer before it is read.
    Flush();
    PresentTarget(m_backBuffer, destWindowOverride ? destWindowOverride : m_parameters.hDeviceWindow);
    return D3D_OK;
}

// Reads the target into m_presentPixels as 32-bit BGRA rows and hands them to the presenter
// registered for the window. With no presenter, or if the buffer cannot grow, nothing is shown and
// no error is reported. For example, 640x480 gives a stride of 2560 and 1,228,800 bytes.
void Device::PresentTarget(Surface* target, HWND window)
{
    PresenterEntry entry;
    if (!FindPresenter(window, &entry))
        return;
    UINT stride = target->width * 4;
    if (!m_presentPixels.Resize(static_cast<std::size_t>(stride) * target->height))
        return;
    {
        KernelForeignCodeScope gl = MakeCurrent();
        // The framebuffer binding is changed below, so the cached GL state is marked stale for the
        // next flush.
        InvalidateGlState();
        // The one copy per frame: rows come out top first, as the targets are stored top down.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
        // A row length of 0 together with pack alignment 1 packs rows at exactly the stride.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, static_cast<GLsizei>(target->width), static_cast<GLsizei>(target->height), GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, m_presentPixels.Data());
        // glReadPixels into client memory returns only after the earlier drawing has finished, so
        // the pacing is told the queue is empty.
        m_pacing.Drained();
    }
    // The program's presenter runs outside the driver's scope.
    entry.presenter(entry.user, m_presentPixels.Data(), target->width, target->height, stride);
}

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain8** swapChain)
{
    return SwapChain::Create(this, parameters, swapChain);
}

HRESULT Device::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface)
{
    return HandOutBackBuffer(m_backBuffer, index, type, surface);
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture8** texture)
{
    return Texture::Create(this, width, height, levels, usage, format, pool, texture);
}

HRESULT Device::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    return ImageSurface::Create(this, width, height, format, surface);
}

HRESULT Device::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil)
{
    // No depth surfaces exist. A null target keeps the current one.
    if (depthStencil)
        return D3DERR_INVALIDCALL;
    if (!renderTarget)
        return D3D_OK;
    Surface* target = AsSurface(renderTarget);
    // The target must be a render-target surface of this device and not locked.
    if (target->device != this || target->kind != SurfaceKind::Target || target->IsLocked())
        return D3DERR_INVALIDCALL;
    // Queued vertices are drawn into the old target before the switch.
    Flush();
    BindRenderTarget(target);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // There is never a depth surface; *surface is nulled for the caller.
    return D3DERR_NOTFOUND;
}

HRESULT Device::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    // The scene's queued vertices are drawn before it closes.
    Flush();
    m_inScene = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD)
{
    // Rects and count must agree: both empty or both given.
    if ((count > 0) != (rects != nullptr))
        return D3DERR_INVALIDCALL;
    // No depth or stencil surface exists to clear.
    if (flags != D3DCLEAR_TARGET)
        return D3DERR_INVALIDCALL;
    // A lost device ignores clears but reports success.
    if (IsLost())
        return D3D_OK;
    // The flush makes earlier draws land before the clear.
    Flush();
    KernelForeignCodeScope gl = MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, m_renderTarget->framebuffer);
    // D3DCOLOR is ARGB. For example, 0x80FF0000 becomes red 1, green 0, blue 0, alpha 128/255 ≈
    // 0.502.
    glClearColor(static_cast<float>((color >> 16) & 255) / 255.0f, static_cast<float>((color >> 8) & 255) / 255.0f,
                 static_cast<float>(color & 255) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
    glEnable(GL_SCISSOR_TEST);
    // Direct3D clears only inside the viewport.
    LONG left = static_cast<LONG>(m_viewport.X), top = static_cast<LONG>(m_viewport.Y);
    LONG right = left + static_cast<LONG>(m_viewport.Width), bottom = top + static_cast<LONG>(m_viewport.Height);
    // Without rects the one area cleared is the viewport itself.
    DWORD areas = count > 0 ? count : 1;
    // Each rect is intersected with the viewport. For example, viewport (0,0)-(640,480) and rect
    // (600,400)-(700,500) give glScissor(600, 400, 40, 80).
    for (DWORD i = 0; i < areas; ++i) {
        LONG x1 = left, y1 = top, x2 = right, y2 = bottom;
        if (count > 0) {
            x1 = rects[i].x1 > x1 ? rects[i].x1 : x1;
            y1 = rects[i].y1 > y1 ? rects[i].y1 : y1;
            x2 = rects[i].x2 < x2 ? rects[i].x2 : x2;
            y2 = rects[i].y2 < y2 ? rects[i].y2 : y2;
        }
        if (x1 >= x2 || y1 >= y2)
            continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    // The framebuffer binding was changed here, so the next flush must reapply state.
    InvalidateGlState();
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    // 64-bit sums keep X + Width from wrapping past the target check.
    ULONGLONG right = static_cast<ULONGLONG>(viewport->X) + viewport->Width;
    ULONGLONG bottom = static_cast<ULONGLONG>(viewport->Y) + viewport->Height;
    if (right > m_renderTarget->width || bottom > m_renderTarget->height)
        return D3DERR_INVALIDCALL;
    // The test is written negated so that NaN depths fail it.
    if (!(viewport->MinZ >= 0.0f && viewport->MaxZ <= 1.0f && viewport->MinZ <= viewport->MaxZ))
        return D3DERR_INVALIDCALL;
    // An identical viewport is a byte-for-byte match and causes no flush.
    if (std::memcmp(viewport, &m_viewport, sizeof m_viewport) == 0)
        return D3D_OK;
    // The queued vertices were transformed for the old viewport, so they are drawn first.
    Flush();
    m_viewport = *viewport;
    m_toClipDirty = true;
    m_glStateDirty = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

} // namespace D3D8Impl

// These counters return 0 for a null device. The cast requires a device created here.
UINT D3D8GetBatchCount(IDirect3DDevice8* device)
{
    return device ? static_cast<D3D8Impl::Device*>(device)->BatchCount() : 0;
}

UINT D3D8GetFencedSpanCount(IDirect3DDevice8* device)
{
    return device ? static_cast<D3D8Impl::Device*>(device)->Pacing().FencedSpans() : 0;
}

UINT D3D8GetAwaitedSpanCount(IDirect3DDevice8* device)
{
    return device ? static_cast<D3D8Impl::Device*>(device)->Pacing().AwaitedSpans() : 0;
}

ULONGLONG D3D8GetUploadedTexelCount(IDirect3DDevice8* device)
{
    return device ? static_cast<D3D8Impl::Device*>(device)->UploadedTexels() : 0;
}

// Draws anything queued and marks the cached state stale. It then binds the target with a viewport
// covering it, so the device's next flush restores its own bindings.
bool D3D8MakeCurrentForBenchmark(IDirect3DDevice8* device, IDirect3DSurface8* target)
{
    if (!device || !target)
        return false;
    auto* owner = static_cast<D3D8Impl::Device*>(device);
    D3D8Impl::Surface* surface = D3D8Impl::AsSurface(target);
    if (surface->device != owner || surface->kind != D3D8Impl::SurfaceKind::Target)
        return false;
    owner->Flush();
    KernelForeignCodeScope gl = owner->MakeCurrent();
    owner->InvalidateGlState();
    glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(surface->width), static_cast<GLsizei>(surface->height));
    return true;
}
