/*
 * Makes Direct3D 8 textures for the engine on the device given to SetTextureDevice. It maps engine
 * pixel formats to Direct3D ones, falls back to A8R8G8B8 where the adapter lacks some, and rounds
 * texture sizes up to powers of two. PlainTexture uploads a MemoryTexture into a managed-pool
 * texture, level by level or with generated mip levels, and can keep a copy for pixel reads.
 * RenderTargetTexture registers as a discardable resource and creates its default-pool texture
 * lazily, so after Discard the next GetSystemHandle makes it again. Creation that runs out of
 * memory unloads unreferenced textures and retries.
 */
#include "Win32Texture.h"

#include "Diagnostics.h"
#include "MemoryTexture.h"
#include "PixelFormat.h"
#include "PlatformRenderer.h"
#include "TextureManager.h"
#include "ZoraCommon.h"

#include <algorithm>

namespace Vell::Win32 {

namespace {

constexpr const char* kSourceFile = "Platforms/Win32/Win32Texture";
constexpr int kInvalidFormatLine = 38;
constexpr int kUnsupportedFormatLine = 77;
constexpr int kUnknownErrorLine = 101;
constexpr int kNotEnoughMemoryLine = 108;
constexpr int kSurfaceLine = 131;
constexpr int kLoadLine = 148;
constexpr int kMipLevelsLine = 196;

constexpr const char* kUnsupportedFormatText =
    "Your video card doesn't support the game texture format. Please update your video card driver";

// Creation attempts before running out of memory is fatal; a quarter of the unreferenced
// textures is unloaded between two attempts.
constexpr int kCreateAttempts = 4;
constexpr int kUnloadPercentage = 25;

// Set only by SetTextureDevice; GetTextureDirect3D and GetTextureDevice return them even when they
// are null.
IDirect3D8* g_direct3D = nullptr;
IDirect3DDevice8* g_device = nullptr;

// Without a device there is no renderer to make textures on: the render layer's check reports it.
IDirect3D8* Direct3D()
{
    if (!g_direct3D)
        Detail::RenderSubsystemMissing();
    return g_direct3D;
}

IDirect3DDevice8* Device()
{
    if (!g_device)
        Detail::RenderSubsystemMissing();
    return g_device;
}

// Creates a texture, retrying after unloading textures while memory runs out.
IDirect3DTexture8* CreateD3DTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool)
{
    IDirect3DDevice8* device = Device();
    // Four attempts with three unload rounds between them: running out of memory on the fourth is
    // fatal without unloading again, and any other failure is fatal at once.
    for (int attempt = 1;; ++attempt) {
        IDirect3DTexture8* texture = nullptr;
        const HRESULT result = device->CreateTexture(width, height, levels, usage, format, pool, &texture);
        if (SUCCEEDED(result))
            return texture;
        if (result != D3DERR_OUTOFVIDEOMEMORY && result != E_OUTOFMEMORY)
            Panic(kSourceFile, kUnknownErrorLine, "Failed to create Direct3D texture: unknown error");
        if (attempt == kCreateAttempts)
            Panic(kSourceFile, kNotEnoughMemoryLine, "Failed to create Direct3D texture: not enough memory");
        TextureManager::Instance()->UnloadUnreferencedTextures(kUnloadPercentage);
    }
}

} // namespace

void SetTextureDevice(IDirect3D8* direct3D, IDirect3DDevice8* device)
{
    g_direct3D = direct3D;
    g_device = device;
}

IDirect3D8* GetTextureDirect3D()
{
    return g_direct3D;
}

IDirect3DDevice8* GetTextureDevice()
{
    return g_device;
}

// The smallest power of two not below size: 100 gives 128, 128 stays 128, and 0 or less gives 1.
int NextPowerOfTwo(int size)
{
    int power = 1;
    while (power < size)
        power <<= 1;
    return power;
}

//-----------------------------------------------------------------------------
// Formats
//-----------------------------------------------------------------------------
D3DFORMAT GetD3DFormat(int format)
{
    switch (format) {
    case PixelFormat_A8R8G8B8:
        return D3DFMT_A8R8G8B8;
    case PixelFormat_A4R4G4B4:
        return D3DFMT_A4R4G4B4;
    case PixelFormat_R8G8B8:
        return D3DFMT_R8G8B8;
    case PixelFormat_R5G6B5:
        return D3DFMT_R5G6B5;
    case PixelFormat_DXT1:
        return D3DFMT_DXT1;
    case PixelFormat_DXT3:
        return D3DFMT_DXT3;
    case PixelFormat_DXT5:
        return D3DFMT_DXT5;
    default:
        Panic(kSourceFile, kInvalidFormatLine, "GetD3DFormat(): Invalid texture format");
    }
}

bool IsTextureFormatSupported(int format)
{
    const D3DFORMAT textureFormat = GetD3DFormat(format);
    IDirect3D8* direct3D = Direct3D();
    D3DDISPLAYMODE mode = {};
    // Checked for a hardware device on the default adapter, in the format of its current display
    // mode.
    direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    return direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE,
                                       textureFormat) == D3D_OK;
}

int GetSupportedFormat(int format)
{
    int supported = format;
    // Only these five formats fall back to A8R8G8B8 when missing. The result, fallback included,
    // must itself be supported or it is fatal, so a missing R5G6B5 is fatal straight away.
    switch (format) {
    case PixelFormat_A4R4G4B4:
    case PixelFormat_R8G8B8:
    case PixelFormat_DXT1:
    case PixelFormat_DXT3:
    case PixelFormat_DXT5:
        if (!IsTextureFormatSupported(format))
            supported = PixelFormat_A8R8G8B8;
        break;
    default:
        break;
    }
    if (!IsTextureFormatSupported(supported))
        Panic(kSourceFile, kUnsupportedFormatLine, kUnsupportedFormatText);
    return supported;
}

//-----------------------------------------------------------------------------
// PlainTexture
//-----------------------------------------------------------------------------
PlainTexture::~PlainTexture()
{
    Clear();
}

void PlainTexture::Clear()
{
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
    // m_copy is owned here and deleted together with the Direct3D texture.
    delete m_copy;
    m_copy = nullptr;
}

int PlainTexture::GetMemorySize() const
{
    int size = Texture::GetMemorySize();
    if (m_copy)
        size += m_copy->GetMemorySize();
    return size;
}

void* PlainTexture::GetSystemHandle()
{
    return m_texture;
}

Color PlainTexture::GetPixel(int x, int y) const
{
    // Without a pixel-access copy, every pixel reads as white.
    return m_copy ? m_copy->GetPixel(x, y) : Color::White();
}

void PlainTexture::Upload(const MemoryTexture& image, int loadFlags)
{
    // Any earlier texture and copy go first, so an upload replaces them.
    Clear();
    if (loadFlags & PixelAccess)
        m_copy = new MemoryTexture(image);

    m_imageWidth = image.GetImageWidth();
    m_imageHeight = image.GetImageHeight();
    m_scaleU = image.GetScaleU();
    m_scaleV = image.GetScaleV();
    // The texture's format can differ from the image's; LoadLevel still passes the image's format,
    // leaving D3DX to convert.
    m_pixelFormat = GetSupportedFormat(image.GetPixelFormat());
    m_textureWidth = NextPowerOfTwo(m_imageWidth);
    m_textureHeight = NextPowerOfTwo(m_imageHeight);

    bool generate = false;
    UINT levels = 1;
    // An image with two or more mips gives that many levels, each one loaded. Otherwise MipMaps
    // asks Direct3D for a full chain (0 levels), loads level 0 and filters the rest from it.
    if (loadFlags & MipMaps) {
        if (image.GetMipCount() >= 2)
            levels = static_cast<UINT>(image.GetMipCount());
        else
            generate = true;
    }

    m_texture = CreateD3DTexture(static_cast<UINT>(m_textureWidth), static_cast<UINT>(m_textureHeight),
                                 generate ? 0 : levels, 0, GetD3DFormat(m_pixelFormat), D3DPOOL_MANAGED);

    if (generate) {
        LoadLevel(image, 0);
        if (FAILED(D3DXFilterTexture(m_texture, nullptr, 0, D3DX_DEFAULT)))
            AssertFailed(kSourceFile, kMipLevelsLine, "Failed to generate mip levels");
    } else {
        for (UINT level = 0; level < levels; ++level)
            LoadLevel(image, static_cast<int>(level));
    }
}

void PlainTexture::LoadLevel(const MemoryTexture& image, int level)
{
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(static_cast<UINT>(level), &surface)))
        AssertFailed(kSourceFile, kSurfaceLine, "Failed to get D3D surface");

    const int format = image.GetPixelFormat();
    // Halved per level and never below 1: a 256-wide image is 32 wide at level 3 and 1 wide at
    // level 9.
    const int width = std::max(1, image.GetTextureWidth() >> level);
    const int height = std::max(1, image.GetTextureHeight() >> level);
    // A DXT row is a row of 4 x 4 blocks.
    const int pitchWidth = IsDxtFormat(format) ? (width + 3) / 4 * 4 * 4 : width;
    // For DXT, pitchWidth counts 16 pixels for each block in a block row. A width of 10 is 3
    // blocks and a pitchWidth of 48, so the pitch is the bytes of one block row.
    const UINT pitch = static_cast<UINT>(GetBitsPerPixel(format) * pitchWidth / 8);
    const RECT source = {0, 0, width, height};
    // Without filtering the picture lands unscaled in the surface's top-left corner and the rest
    // of the surface becomes transparent black.
    const HRESULT result = D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, image.GetMipData(level),
                                                     GetD3DFormat(format), pitch, nullptr, &source,
                                                     D3DX_FILTER_NONE, 0);
    if (FAILED(result)) {
        // The surface is released on failure too, before the assertion.
        surface->Release();
        AssertFailed(kSourceFile, kLoadLine, "Failed to load direct3D texture");
    }
    surface->Release();
}

//-----------------------------------------------------------------------------
// RenderTargetTexture
//-----------------------------------------------------------------------------
RenderTargetTexture::RenderTargetTexture(int width, int height)
{
    // Image and texture sizes are the same power of two: asking for 300 x 200 gives 512 x 256.
    m_imageWidth = m_textureWidth = NextPowerOfTwo(width);
    m_imageHeight = m_textureHeight = NextPowerOfTwo(height);
    m_pixelFormat = PixelFormat_A8R8G8B8;
    if (!IsTextureFormatSupported(PixelFormat_A8R8G8B8))
        Panic(kSourceFile, kUnsupportedFormatLine, kUnsupportedFormatText);
    // Registered as a discardable resource only after the format check passes.
    RendererSubsystem::Get()->RegisterDiscardableResource(this);
}

RenderTargetTexture::~RenderTargetTexture()
{
    // The renderer may have been deleted before the textures.
    if (PlatformRenderer* renderer = RendererSubsystem::GetInstance())
        renderer->UnregisterDiscardableResource(this);
    Discard();
}

void* RenderTargetTexture::GetSystemHandle()
{
    if (!m_texture)
        m_texture = CreateD3DTexture(static_cast<UINT>(m_textureWidth), static_cast<UINT>(m_textureHeight), 1,
                                     D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    return m_texture;
}

void RenderTargetTexture::Discard()
{
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
}

} // namespace Vell::Win32
