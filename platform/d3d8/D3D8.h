// D3D8.h - the Direct3D 8 stand-in: the part of Direct3D 8 and of the D3DX8 utility library
// that the engine's render layer calls, supplied over OpenGL (compatibility profile) through EGL.
//
// Supplies:
//  [X] Direct3DCreate8; adapter 0 only: its display mode, format checks, device creation
//  [X] One device = one OpenGL context made with EGL without a window (Mesa's surfaceless
//      platform, else EGL's device platform, else the default display)
//  [X] Present parameters; the device's back buffer and additional swap chains, each an
//      offscreen framebuffer of its window's client size; lockable back buffers
//  [X] Present hands each finished frame to the presenter registered for its window
//      (D3D8SetPresenter); a window without one drops the frame
//  [X] Lost devices: TestCooperativeLevel, Reset (driven by D3D8SimulateDeviceLost here)
//  [X] Render states: lighting, depth, alpha blending and its factors, culling, texture factor
//  [X] Two texture stages: DISABLE, SELECTARG1/2, MODULATE, BLENDFACTORALPHA over TEXTURE,
//      DIFFUSE, CURRENT and TFACTOR; filters NONE/POINT/LINEAR; addressing WRAP and CLAMP
//  [X] Vertex formats XYZ|DIFFUSE (0x42), XYZ|DIFFUSE|TEX1 (0x142), XYZ|DIFFUSE|TEX2 (0x242);
//      DrawPrimitiveUP with triangle fans, triangle strips and line strips
//  [X] Textures (managed pool; render targets in the default pool) in A8R8G8B8, X8R8G8B8,
//      A4R4G4B4, R8G8B8, R5G6B5, DXT1, DXT3, DXT5, with mip levels, lock and unlock (an
//      unlock uploads only what was locked); image surfaces; DXT through the driver's S3TC
//      support, else decoded on the CPU
//  [X] Viewports, world/view/projection transforms, Clear, BeginScene/EndScene
//  [X] D3DX: identity, multiply, orthographic and perspective off-centre (right-handed) and
//      look-at (right-handed) matrices; texture creation; surface loading from memory and from
//      a surface; mip-level filtering
//  [ ] Everything else: QueryInterface, depth buffers (no depth surface is ever made, so depth
//      state is stored but has no effect), lighting (stored, never applied), vertex buffers,
//      index buffers, shaders, other primitive types, more than one adapter, more than one
//      back buffer, multisampling (accepted and ignored), palettes, colour keys, cursors,
//      gamma ramps, state blocks, full-screen display modes (a full-screen device renders
//      offscreen exactly like a windowed one).
//
// Runs headless: needs neither a display nor a GPU (Mesa's llvmpipe does), only EGL with a
// desktop OpenGL driver. Main thread only: nothing here takes a lock (D3D8BeginPlatformSetUp
// alone runs the EGL set-up on a thread of its own, joined before anything uses its result).
//
// Declarations are this project's own, written from what the engine calls; names and values
// follow the documented Direct3D 8 ones so the render layer reads as written. Objects are
// reference-counted as in Direct3D: resources keep their device alive, the device holds
// what is bound to it (textures, render target) until it is unbound. The stand-in's memory
// (objects, pixel copies, vertex batches) comes from the C allocator, not operator new; every
// call into EGL or OpenGL runs inside a foreign-code scope of the kernel stand-in
// (KernelForeignCodeScope), so that the driver's C++ allocations can bypass a replaced
// operator new, as a Windows driver's do. Presenters and the size query run outside it.
// Contracts and internals: docs/platform.md, "Direct3D 8 stand-in".
#pragma once

#include "Win32Kernel.h"

//-----------------------------------------------------------------------------
// [SECTION] Results
//-----------------------------------------------------------------------------
constexpr HRESULT MakeD3DResult(DWORD code)
{
    return static_cast<HRESULT>(0x88760000u | code);
}
inline constexpr HRESULT D3D_OK = S_OK;
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DResult(380);
inline constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DResult(2087);
inline constexpr HRESULT D3DERR_NOTFOUND = MakeD3DResult(2150);
inline constexpr HRESULT D3DERR_DEVICELOST = MakeD3DResult(2152);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DResult(2153);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DResult(2154);
inline constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DResult(2156);

inline constexpr UINT D3D_SDK_VERSION = 220;
inline constexpr UINT D3DADAPTER_DEFAULT = 0;

//-----------------------------------------------------------------------------
// [SECTION] Enumerations
//-----------------------------------------------------------------------------
using D3DCOLOR = DWORD; // 0xAARRGGBB

constexpr DWORD MakeD3DFourCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

// Memory layouts (little-endian words): A8R8G8B8/X8R8G8B8 0xAARRGGBB, bytes B, G, R, A;
// R8G8B8 bytes B, G, R; A4R4G4B4 alpha in the top nibble; R5G6B5 red in the top 5 bits;
// DXTn 4 x 4 blocks of 8 (DXT1) or 16 bytes. P8 and A8P8 exist only to be refused.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_DXT1 = MakeD3DFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT3 = MakeD3DFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = MakeD3DFourCC('D', 'X', 'T', '5'),
};

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

// Vertex processing: exactly one of these is required; all behave alike here.
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
};

enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0, D3DMULTISAMPLE_4_SAMPLES = 4 };

inline constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
inline constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
inline constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

inline constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;

enum D3DRESOURCETYPE : DWORD { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };

enum D3DBACKBUFFER_TYPE : DWORD { D3DBACKBUFFER_TYPE_MONO = 0 };

inline constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
inline constexpr DWORD D3DLOCK_READONLY = 0x00000010;

inline constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_LIGHTING = 137,
};

enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };

enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
};

enum D3DTEXTUREOP : DWORD {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    // arg1 x factor alpha + arg2 x (1 - factor alpha), the factor being D3DRS_TEXTUREFACTOR.
    D3DTOP_BLENDFACTORALPHA = 14,
};

// Texture-stage arguments (no modifiers are supplied).
inline constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
inline constexpr DWORD D3DTA_CURRENT = 0x00000001;
inline constexpr DWORD D3DTA_TEXTURE = 0x00000002;
inline constexpr DWORD D3DTA_TFACTOR = 0x00000003;

enum D3DTEXTUREFILTERTYPE : DWORD { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3 };

enum D3DTRANSFORMSTATETYPE : DWORD { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

enum D3DPRIMITIVETYPE : DWORD { D3DPT_LINESTRIP = 3, D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6 };

// Flexible vertex formats: untransformed float x, y, z; the diffuse colour as a D3DCOLOR;
// then u, v float pairs, one per texture coordinate set.
inline constexpr DWORD D3DFVF_XYZ = 0x002;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD D3DFVF_TEX2 = 0x200;

//-----------------------------------------------------------------------------
// [SECTION] Structures
//-----------------------------------------------------------------------------
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;  // 0: the window's client width (see D3D8SetWindowSizeQuery)
    UINT BackBufferHeight; // 0: the window's client height
    D3DFORMAT BackBufferFormat; // D3DFMT_X8R8G8B8 or D3DFMT_A8R8G8B8
    UINT BackBufferCount;       // 0 or 1
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil; // must be FALSE: no depth buffers here
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

struct D3DLOCKED_RECT {
    int Pitch; // bytes per row (DXT: per row of 4 x 4 blocks)
    void* pBits;
};

struct D3DVIEWPORT8 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

// Row-major; points are row vectors (v' = v M).
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

// Never used here: palette and dirty-region arguments must be null.
struct PALETTEENTRY;
struct RGNDATA;

//-----------------------------------------------------------------------------
// [SECTION] Interfaces
//-----------------------------------------------------------------------------
// Reference counting only (no QueryInterface). Release returns the count left.
struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDirect3DDevice8;
struct IDirect3DSurface8;
struct IDirect3DSwapChain8;
struct IDirect3DTexture8;

struct IDirect3D8 : IUnknown {
    // Adapter 0's desktop mode: 1920 x 1080, 60 Hz, D3DFMT_X8R8G8B8.
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    // D3D_OK when a resource of the format can be made; D3DERR_NOTAVAILABLE otherwise.
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    // Resolves a zero back-buffer size from the window and writes it back into the parameters.
    // hDeviceWindow null: the focus window is the device window.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) = 0;

protected:
    ~IDirect3D8() = default;
};

// Null when EGL or a usable OpenGL context cannot be had (D3D8GetPlatformError says why),
// or when the version is not D3D_SDK_VERSION.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);

struct IDirect3DSurface8 : IUnknown {
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // Image surfaces, managed texture levels and lockable back buffers lock; render-target
    // textures do not (D3DERR_INVALIDCALL). DXT rectangles must lie on block edges.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;

protected:
    ~IDirect3DSurface8() = default;
};

struct IDirect3DBaseTexture8 : IUnknown {
    virtual DWORD GetLevelCount() = 0;

protected:
    ~IDirect3DBaseTexture8() = default;
};

struct IDirect3DTexture8 : IDirect3DBaseTexture8 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // The surface shares the texture's reference count.
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;

protected:
    ~IDirect3DTexture8() = default;
};

struct IDirect3DSwapChain8 : IUnknown {
    // Rectangles and the dirty region must be null. D3DERR_DEVICELOST while the device is lost.
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                            const RGNDATA* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) = 0;

protected:
    ~IDirect3DSwapChain8() = default;
};

struct IDirect3DDevice8 : IUnknown {
    // D3D_OK, D3DERR_DEVICELOST (cannot be reset yet) or D3DERR_DEVICENOTRESET.
    virtual HRESULT TestCooperativeLevel() = 0;
    // Fails with D3DERR_INVALIDCALL while the application still holds a default-pool texture,
    // an additional swap chain or a back-buffer surface. Success sets every state to its
    // default, unbinds all textures and makes the new back buffer the render target.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    // Outside a scene only; hands the back buffer to the presenter of the device window (or of
    // destWindowOverride).
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                            const RGNDATA* dirtyRegion) = 0;
    // Windowed only; each swap chain has its own offscreen back buffer.
    virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain8** swapChain) = 0;
    virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) = 0;
    // Levels 0: the full chain down to 1 x 1. Usage 0 in D3DPOOL_MANAGED, or
    // D3DUSAGE_RENDERTARGET with one level in D3DPOOL_DEFAULT (A8R8G8B8 or X8R8G8B8).
    // Sizes are taken as asked (no rounding to powers of two); contents start zero.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture) = 0;
    // A lockable surface in system memory.
    virtual HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) = 0;
    // A back buffer or level 0 of a render-target texture; null keeps the current target.
    // The depth surface must be null. The viewport becomes the whole target.
    virtual HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) = 0;
    // There is never a depth surface: D3DERR_NOTFOUND with null.
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // D3DCLEAR_TARGET only (depth and stencil: D3DERR_INVALIDCALL); limited to the viewport.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    // Refused (D3DERR_INVALIDCALL) when it does not lie inside the render target.
    virtual HRESULT SetViewport(const D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    // Stages 0 and 1. A stage without a texture reads opaque white.
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;
    // The vertex format: 0x42, 0x142 or 0x242 (see the vertex formats above).
    virtual HRESULT SetVertexShader(DWORD fvf) = 0;
    // Inside a scene. Consecutive calls with unchanged state are drawn together later (see
    // docs/platform.md); while the device is lost they draw nothing and succeed.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                    UINT stride) = 0;

protected:
    ~IDirect3DDevice8() = default;
};

//-----------------------------------------------------------------------------
// [SECTION] D3DX
//-----------------------------------------------------------------------------
struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float vx, float vy, float vz) : D3DVECTOR{vx, vy, vz} {}
};

struct D3DXMATRIX : D3DMATRIX {
    D3DXMATRIX() = default;
    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
// out = m1 m2 (m1 applies first to a row vector); out may be m1 or m2.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);
// x from left to right maps to -1..1, y from bottom to top to -1..1, z from -zn to -zf to 0..1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                             float zn, float zf);
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);

inline constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFF;
inline constexpr DWORD D3DX_FILTER_NONE = 1;
inline constexpr DWORD D3DX_FILTER_POINT = 2;
inline constexpr DWORD D3DX_FILTER_BOX = 5;

// The device's CreateTexture; levels D3DX_DEFAULT (or 0) make the full chain.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);
// Copies the source rectangle of a memory image into the destination rectangle (null: the
// whole surface), converting the format. With D3DX_FILTER_NONE nothing is scaled: the picture
// lands in the rectangle's top-left corner, is cut where it does not fit, and the rest of the
// rectangle becomes transparent black. Other filters scale to the rectangle (point sampling).
// Palettes must be null and the colour key 0.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                  const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey);
// The same with a surface (back buffers and render targets included) as the source.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface8* srcSurface,
                                   const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                   D3DCOLOR colorKey);
// Fills each level after srcLevel from the one before it (D3DX_DEFAULT and D3DX_FILTER_BOX:
// 2 x 2 box filter; D3DX_FILTER_POINT: every other texel). Managed textures only.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* texture, const PALETTEENTRY* palette, UINT srcLevel,
                          DWORD filter);

//-----------------------------------------------------------------------------
// [SECTION] Stand-in extensions
//-----------------------------------------------------------------------------
// Receives each presented frame of a window: rows top to bottom, 32-bit pixels 0xAARRGGBB
// (alpha 0xFF for an X8R8G8B8 back buffer), stride in bytes. The pixels are valid only during
// the call. Called on the thread that presents.
using D3D8Presenter = void (*)(void* user, const void* pixels, UINT width, UINT height, UINT stride);
// Registers the presenter of a window, replacing any earlier one; a null presenter removes it.
// Removing it says the window is going: the swap chain of that window released afterwards gives
// the C heap's free pages back to the system, while one released as its window still presents
// (a resize, a device reset) keeps them (docs/platform.md, "The C heap while drawing").
void D3D8SetPresenter(HWND window, D3D8Presenter presenter, void* user);

// Answers a window's client size; false when it does not know the window. Asked only for
// present parameters with a zero back-buffer width or height. Null removes the query.
using D3D8WindowSizeQuery = bool (*)(HWND window, UINT* width, UINT* height);
void D3D8SetWindowSizeQuery(D3D8WindowSizeQuery query);

// Test switches (they apply to every device; D3D8ResetSimulation turns them all off):
// - While lost: Present fails with D3DERR_DEVICELOST, TestCooperativeLevel and Reset answer
//   D3DERR_DEVICELOST, drawing and clearing do nothing. Once the switch is off again, the
//   device answers D3DERR_DEVICENOTRESET until it is reset.
void D3D8SimulateDeviceLost(bool lost);
// - The result of every following Reset (D3D_OK: a real reset). A failed reset leaves the
//   device waiting for a reset (D3DERR_DEVICENOTRESET).
void D3D8SimulateResetResult(HRESULT result);
// - Makes CheckDeviceFormat (and CreateTexture) refuse a format, as an adapter without it would.
void D3D8SimulateFormatUnsupported(D3DFORMAT format, bool unsupported);
// - The next count CreateTexture calls fail with the result (e.g. D3DERR_OUTOFVIDEOMEMORY).
void D3D8SimulateCreateTextureFailures(UINT count, HRESULT result);
void D3D8ResetSimulation();

// Environment: VELL_D3D8_DXT_ON_CPU=1, read when a device is created, makes it decode DXT
// textures on the CPU even where the driver has S3TC (for tests, and for broken drivers).

// Begins what the first Direct3DCreate8 does before anything else, setting up EGL (loading the
// driver, proving that an OpenGL context can be made current), on a thread of its own, so that
// the caller can do other work meanwhile; the proving context is current on no thread when that
// thread ends, and the first device made takes it over on its own thread.
// Direct3DCreate8, D3D8FinishPlatformSetUp and D3D8GetPlatformError wait for it. Does nothing
// once EGL has been set up or tried. Call from the thread that later calls Direct3DCreate8;
// devices are made on the calling thread as before.
void D3D8BeginPlatformSetUp();
// Waits for a set-up begun by D3D8BeginPlatformSetUp (nothing to wait for without one); true
// when EGL is ready. A host that may end without creating a device calls it before it exits.
bool D3D8FinishPlatformSetUp();
// Why Direct3DCreate8 failed (EGL or OpenGL), or an empty text.
const char* D3D8GetPlatformError();
// The number of OpenGL draw calls the device has made: one per batch of consecutive
// DrawPrimitiveUP calls that share their state.
UINT D3D8GetBatchCount(IDirect3DDevice8* device);
// How the device has held its drawing back behind the driver's rasteriser: the spans of OpenGL
// draws it has fenced (a span ends after 512 draws or 65,536 vertices), and the spans it has
// waited for until they were finished, each before the span after it was fenced. A read-back (as
// a Present makes) finishes the spans still open without a wait of their own.
UINT D3D8GetFencedSpanCount(IDirect3DDevice8* device);
UINT D3D8GetAwaitedSpanCount(IDirect3DDevice8* device);
// The number of texels the device's managed textures have handed to OpenGL from their
// system-memory copies: an unlock hands over the rectangles locked for writing, a D3DX load the
// whole level; DXT sent compressed goes by whole rows of blocks.
ULONGLONG D3D8GetUploadedTexelCount(IDirect3DDevice8* device);
// The bytes of system-memory copies that managed texture levels hold now, in the whole process:
// a level has one while it is locked or being loaded; A8R8G8B8, R8G8B8 and DXT kept compressed by
// the driver free it afterwards (OpenGL gives their bytes back as written), the other formats keep it.
ULONGLONG D3D8GetTextureCopyBytes();
// For benchmarks that compare with plain OpenGL on the same target: draws what is pending, makes
// the device's OpenGL context current with the target's framebuffer bound for drawing and the
// whole target as the viewport, and makes the device set all of its OpenGL state again before its
// next draw. The OpenGL code that follows must leave the matrices and the enabled client arrays as
// it found them. False for anything but a back buffer or render target of the device.
bool D3D8MakeCurrentForBenchmark(IDirect3DDevice8* device, IDirect3DSurface8* target);
