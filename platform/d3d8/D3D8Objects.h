// The objects behind the Direct3D 8 interfaces: the Direct3D object, devices, swap chains,
// textures and surfaces. Internal to the stand-in.
#pragma once

#include "D3D8DrawPacing.h"
#include "D3D8Gl.h"
#include "D3D8Platform.h"

namespace D3D8Impl {

class Device;
class Texture;

class Direct3D8Object final : public IDirect3D8, public RefCounted {
public:
    ULONG AddRef() override { return AddExternalRef(); }
    ULONG Release() override { return ReleaseExternalRef(); }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;
};

// Where a surface's pixels live.
enum class SurfaceKind {
    Memory,       // an image surface: system memory only
    TextureLevel, // a level of a managed texture: in OpenGL, with a system-memory copy while it is
                  // in use (locked or loaded), handed to OpenGL on unlock
    Target,       // a back buffer or level 0 of a render-target texture: an OpenGL framebuffer only
};

// A surface never counts references itself: they go to its owner (the device, a swap chain, a
// texture or the image surface's holder), as a texture level's do to its texture in Direct3D.
class Surface final : public IDirect3DSurface8, public SystemAllocated {
public:
    Surface(Device* device, RefCounted* owner, SurfaceKind kind, D3DFORMAT format, UINT width, UINT height);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    // Target surfaces: makes the framebuffer, over the given texture or over a new one.
    bool CreateTarget(GLuint texture);
    // Reads or writes a rectangle (inside the surface) as 0xAARRGGBB texels, row by row.
    void ReadArgb(const RECT& rect, DWORD* texels);
    void WriteArgb(const RECT& rect, const DWORD* texels);
    // The whole system-memory copy changed: a texture level hands all of it to OpenGL.
    void CommitMemory();
    // A texture level's system-memory copy, made (read back from OpenGL) for as long as a lock or
    // a D3DX operation uses `bits`; freed when the last user is done, unless the level's format
    // cannot be read back as it was written. Other kinds of surface always have their memory.
    // `overwritten`: the user writes every byte of the level, so nothing need be read back.
    bool AcquireStorage(bool overwritten);
    void ReleaseStorage();
    // A texture level: makes the copy (zeroed or not), counted in D3D8GetTextureCopyBytes.
    bool AllocateStorage(bool zeroed);
    // A texture level: frees the copy when nothing uses it and OpenGL holds what it holds.
    void DropUnusedStorage();
    class StorageScope {
    public:
        StorageScope(Surface* surface, bool overwritten)
            : m_surface(surface->AcquireStorage(overwritten) ? surface : nullptr)
        {
        }
        StorageScope(StorageScope&& other) noexcept : m_surface(other.m_surface) { other.m_surface = nullptr; }
        StorageScope& operator=(StorageScope&& other) noexcept
        {
            if (this != &other) {
                if (m_surface)
                    m_surface->ReleaseStorage();
                m_surface = other.m_surface;
                other.m_surface = nullptr;
            }
            return *this;
        }
        ~StorageScope()
        {
            if (m_surface)
                m_surface->ReleaseStorage();
        }
        // False when the copy could not be made (out of memory).
        explicit operator bool() const { return m_surface != nullptr; }

    private:
        Surface* m_surface;
    };
    bool IsLocked() const { return m_locked; }
    ULONG AppRefs() const { return m_appRefs; }

    Device* const device;
    RefCounted* const owner;
    const SurfaceKind kind;
    const D3DFORMAT format;
    const UINT width;
    const UINT height;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    DWORD usage = 0;
    BYTE* bits = nullptr; // Memory: the owner's memory; TextureLevel: its own copy, while in use
    UINT pitch = 0;
    Texture* texture = nullptr; // TextureLevel, and Target of a render-target texture
    UINT level = 0;
    GLuint glTexture = 0; // Target
    GLuint framebuffer = 0;
    bool lockable = false; // Target: only a back buffer asked to be lockable

private:
    // A texture level hands OpenGL only what changed: the bounding rectangle of the areas
    // locked for writing since its last upload.
    void AddDirtyArea(const RECT& area);
    void CommitDirty();

    bool m_ownsGlTexture = false;
    UINT m_storageUsers = 0; // TextureLevel: locks and D3DX operations using the copy
    bool m_locked = false;
    DWORD m_lockFlags = 0;
    bool m_dirty = false;
    RECT m_dirtyArea = {};
    BYTE* m_lockCopy = nullptr; // a locked Target's pixels
    ULONG m_appRefs = 0;        // references the application holds through this surface
};

// An image surface (CreateImageSurface): the holder of a memory surface.
class ImageSurface final : public RefCounted {
public:
    static HRESULT Create(Device* device, UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface);

private:
    explicit ImageSurface(Device* device);
    ~ImageSurface() override;

    Device* m_device;
    Surface* m_surface = nullptr;
    BYTE* m_bits = nullptr;
};

// Sampling state as last set on an OpenGL texture object.
struct GlSampling {
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR; // OpenGL's initial values
    GLint magFilter = GL_LINEAR;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    bool operator==(const GlSampling&) const = default;
};

class Texture final : public IDirect3DTexture8, public RefCounted {
public:
    static constexpr UINT kMaxLevels = 16;

    static HRESULT Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture);

    ULONG AddRef() override { return AddExternalRef(); }
    ULONG Release() override { return ReleaseExternalRef(); }
    DWORD GetLevelCount() override { return m_levelCount; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    Device* GetDevice() const { return m_device; }
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    D3DFORMAT Format() const { return m_format; }
    GLuint GlTexture() const { return m_glTexture; }
    Surface* Level(UINT level) const { return m_levels[level]; }
    // Hands a rectangle of a level's system-memory copy to OpenGL (DXT: on block edges).
    void UploadLevel(UINT level, const RECT& area);
    // Reads a whole level back from OpenGL into memory laid out as its system-memory copy.
    bool ReadLevel(UINT level, BYTE* bits);
    // The levels' system-memory copies stay made: OpenGL could not give back the bytes written
    // (X8 bytes, 16-bit texels widened to 8 bits a channel, DXT decoded here).
    bool KeepsSystemCopy() const { return m_keepsSystemCopy; }
    // Sets the sampling state on the texture, bound on the active unit, where it differs.
    void ApplySampling(const GlSampling& sampling);

protected:
    void OnExternalRefsGone() override;

private:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~Texture() override;
    HRESULT Initialise();

    Device* m_device;
    UINT m_width;
    UINT m_height;
    UINT m_levelCount;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    GLuint m_glTexture = 0;
    bool m_compressedOnGpu = false; // DXT kept compressed by the driver, else decoded here
    bool m_keepsSystemCopy = true;
    GlSampling m_sampling;
    Surface* m_levels[kMaxLevels] = {};
};

class SwapChain final : public IDirect3DSwapChain8, public RefCounted {
public:
    static HRESULT Create(Device* device, D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain8** swapChain);

    ULONG AddRef() override { return AddExternalRef(); }
    ULONG Release() override { return ReleaseExternalRef(); }
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;

protected:
    void OnExternalRefsGone() override;

private:
    SwapChain(Device* device, const D3DPRESENT_PARAMETERS& parameters);
    ~SwapChain() override;

    Device* m_device;
    D3DPRESENT_PARAMETERS m_parameters;
    Surface* m_backBuffer = nullptr;
};

// One vertex of a batch: already in OpenGL clip space, colour as bytes R, G, B, A.
struct BatchVertex {
    float x, y, z, w;
    DWORD colour;
    float u0, v0, u1, v1;
};

inline constexpr DWORD kStageCount = 2;
inline constexpr DWORD kStageStateCount = 19; // D3DTSS_MIPFILTER + 1
inline constexpr DWORD kRenderStateCount = 138; // D3DRS_LIGHTING + 1

class Device final : public IDirect3DDevice8, public RefCounted {
public:
    static HRESULT Create(Direct3D8Object* direct3D, HWND focusWindow, D3DPRESENT_PARAMETERS* parameters,
                          IDirect3DDevice8** device);

    ULONG AddRef() override { return AddExternalRef(); }
    ULONG Release() override { return ReleaseExternalRef(); }
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain8** swapChain) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;

    // For the resources of this device: OpenGL may be called while the returned scope lives.
    [[nodiscard("OpenGL calls belong inside the driver's scope")]] KernelForeignCodeScope MakeCurrent()
    {
        MakeGlContextCurrent(m_context);
        return KernelForeignCodeScope();
    }
    // Draws the pending batch; every operation that reads or writes pixels calls it first.
    void Flush();
    // OpenGL bindings were changed outside the draw path: the next batch sets them all again.
    void InvalidateGlState() { m_glStateDirty = true; }
    bool HasS3tc() const { return m_hasS3tc; }
    UINT MaxTextureSize() const { return m_maxTextureSize; }
    // Hands a target's pixels to the window's presenter (nothing without one).
    void PresentTarget(Surface* target, HWND window);
    bool IsLost();
    bool InScene() const { return m_inScene; }
    void CountSwapChain(int delta) { m_liveSwapChains += delta; }
    void CountDefaultPoolTexture(int delta) { m_liveDefaultPoolTextures += delta; }
    UINT BatchCount() const { return m_batchCount; }
    const DrawPacing& Pacing() const { return m_pacing; }
    void CountUploadedTexels(ULONGLONG texels) { m_uploadedTexels += texels; }
    ULONGLONG UploadedTexels() const { return m_uploadedTexels; }

protected:
    void OnExternalRefsGone() override;

private:
    enum class LostState { Operational, Lost, NotReset };

    Device(Direct3D8Object* direct3D, const D3DPRESENT_PARAMETERS& parameters);
    ~Device() override;
    HRESULT Initialise();
    bool CreateBackBuffer();
    void SetDefaultState();
    void UnbindAll();
    void BindRenderTarget(Surface* target);
    void UpdateLostState();
    void UpdateTransform();
    void ApplyGlState();
    void ApplyStage(DWORD stage, bool enabled);

    Direct3D8Object* m_direct3D;
    D3DPRESENT_PARAMETERS m_parameters;
    GlContext m_context;
    bool m_hasS3tc = false;
    UINT m_maxTextureSize = 0;
    GLuint m_whiteTexture = 0;
    Surface* m_backBuffer = nullptr;
    LostState m_lost = LostState::Operational;
    int m_liveSwapChains = 0;
    int m_liveDefaultPoolTextures = 0;

    // Direct3D state.
    bool m_inScene = false;
    Surface* m_renderTarget = nullptr;
    D3DVIEWPORT8 m_viewport = {};
    D3DMATRIX m_world = {};
    D3DMATRIX m_view = {};
    D3DMATRIX m_projection = {};
    DWORD m_renderStates[kRenderStateCount] = {};
    DWORD m_stageStates[kStageCount][kStageStateCount] = {};
    Texture* m_textures[kStageCount] = {};
    DWORD m_fvf = 0;

    // Drawing: world x view x projection x the move into OpenGL's clip space.
    D3DMATRIX m_toClip = {};
    bool m_toClipDirty = true;
    bool m_glStateDirty = true;
    GLenum m_batchMode = GL_TRIANGLES;
    PodArray<BatchVertex> m_batch;
    PodArray<BatchVertex> m_scratch;
    UINT m_batchCount = 0;
    DrawPacing m_pacing;
    ULONGLONG m_uploadedTexels = 0;
    PodArray<BYTE> m_presentPixels;
};

// Checks present parameters and fills in what they leave open: a zero back-buffer size (from
// the window) and a zero back-buffer count. A zero maxSize is not checked.
HRESULT PrepareParameters(D3DPRESENT_PARAMETERS* parameters, UINT maxSize);
// Writes the back-buffer size and count that PrepareParameters settled on back into the
// application's parameters.
void ReportResolvedParameters(const D3DPRESENT_PARAMETERS& resolved, D3DPRESENT_PARAMETERS* parameters);
// GetBackBuffer of a device or swap chain: the one mono back buffer, with a reference for the
// caller. No back buffer (a device whose reset failed) makes it an invalid call.
HRESULT HandOutBackBuffer(Surface* backBuffer, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface);

// Interface pointers handed in by the application, as the stand-in's objects.
inline Surface* AsSurface(IDirect3DSurface8* surface)
{
    return static_cast<Surface*>(surface);
}
inline Texture* AsTexture(IDirect3DBaseTexture8* texture)
{
    return static_cast<Texture*>(texture);
}

// Decides how a format is given to OpenGL.
struct GlFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};
// Uncompressed formats, and DXT when decoded here (as A8R8G8B8).
GlFormat GlFormatOf(D3DFORMAT format);
GLenum GlCompressedFormatOf(D3DFORMAT format);

} // namespace D3D8Impl
