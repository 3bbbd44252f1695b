// Textures: managed textures live in OpenGL; a level has a system-memory copy (what LockRect
// returns) while it is locked or loaded, handed to OpenGL when it is unlocked and then freed
// where OpenGL gives the same bytes back. Render-target textures live in OpenGL only.
#include "D3D8DriverHeap.h"
#include "D3D8Formats.h"
#include "D3D8Objects.h"

namespace D3D8Impl {
namespace {

// Size of one side at a mip level: the side halved once per level, but never below 1. For example,
// 100 at level 3 gives 100 >> 3 = 12, and at level 7 the shift gives 0, which becomes 1.
UINT LevelSize(UINT size, UINT level)
{
    UINT reduced = size >> level;
    return reduced ? reduced : 1;
}

// Counts the levels of a full mip chain: one for the base, plus one for each halving of the larger
// side until it reaches 1. For example, 256 x 64 halves 256 eight times, giving 9 levels; 1 x 1
// gives 1.
UINT FullChainLength(UINT width, UINT height)
{
    UINT larger = width > height ? width : height, levels = 1;
    while (larger > 1) {
        larger >>= 1;
        ++levels;
    }
    return levels;
}

} // namespace

// Gives the OpenGL internal format, client format and client type used to upload a level's texels.
// With GL_BGRA and the _REV packed types, a little-endian 32-bit ARGB word is read as its B, G, R,
// A bytes in memory order. X8R8G8B8 goes to GL_RGB8, so its fourth byte is never sampled.
GlFormat GlFormatOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    case D3DFMT_R8G8B8:
        return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
    case D3DFMT_R5G6B5:
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case D3DFMT_A4R4G4B4:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    default: // A8R8G8B8, and DXT decoded here
        // Unsized, so that the driver may keep the texels in the order they are handed over
        // and an upload is a plain copy (Mesa swizzles every texel into a sized GL_RGBA8).
        return {GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    }
}

// Any format other than DXT1 or DXT3 yields the DXT5 enum, so callers pass DXT formats only.
GLenum GlCompressedFormatOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_DXT1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case D3DFMT_DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

// The internal reference keeps the device alive until the destructor runs. Default-pool textures
// are also counted on the device, and OnExternalRefsGone takes that count back.
Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_device(device), m_width(width), m_height(height), m_levelCount(levels), m_usage(usage), m_format(format),
      m_pool(pool)
{
    m_device->AddInternalRef();
    if (m_pool == D3DPOOL_DEFAULT)
        m_device->CountDefaultPoolTexture(1);
}

// Frees the level surfaces, then the OpenGL texture with the device's context current. Only
// managed textures report the bytes of their levels as freed.
Texture::~Texture()
{
    for (Surface* level : m_levels)
        delete level;
    if (m_glTexture) {
        KernelForeignCodeScope gl = m_device->MakeCurrent();
        glDeleteTextures(1, &m_glTexture);
        // Deleting a bound texture changes the binding, so the device drops what it remembers of
        // OpenGL state.
        m_device->InvalidateGlState();
        // Render targets go on every device reset and are made again at once: only managed
        // textures going (a level closed, the budget applied) count towards giving memory back.
        if (m_pool != D3DPOOL_DEFAULT) {
            // Sums every level of the chain. For example, 64 x 32 with 7 levels adds FormatBytes
            // for 64x32, 32x16, 16x8, 8x4, 4x2, 2x1 and 1x1.
            std::size_t bytes = 0;
            for (UINT level = 0; level < m_levelCount; ++level)
                bytes += FormatBytes(m_format, LevelSize(m_width, level), LevelSize(m_height, level));
            NoteDriverMemoryFreed(bytes);
        }
    }
    // Released last, because the steps above still use the device.
    m_device->ReleaseInternalRef();
}

// The object can outlive the application's last reference through internal references, so the
// count of default-pool textures is dropped here rather than in the destructor.
void Texture::OnExternalRefsGone()
{
    if (m_pool == D3DPOOL_DEFAULT)
        m_device->CountDefaultPoolTexture(-1);
}

HRESULT Texture::Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture8** texture)
{
    // The out pointer is cleared before any other check, so each later failure leaves it null.
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > device->MaxTextureSize() || height > device->MaxTextureSize())
        return D3DERR_INVALIDCALL;
    if (!IsTextureFormat(format) || IsFormatSimulatedUnsupported(format))
        return D3DERR_INVALIDCALL;
    UINT fullChain = FullChainLength(width, height);
    // Zero levels asks for the full chain; more levels than the full chain are refused.
    if (levels == 0)
        levels = fullChain;
    if (levels > fullChain)
        return D3DERR_INVALIDCALL;
    // Only two kinds are accepted: single-level render targets in the default pool with a target
    // format, and managed textures with no usage flags.
    if (usage == D3DUSAGE_RENDERTARGET) {
        if (pool != D3DPOOL_DEFAULT || !IsTargetFormat(format) || levels != 1)
            return D3DERR_INVALIDCALL;
    } else if (usage != 0 || pool != D3DPOOL_MANAGED) {
        return D3DERR_INVALIDCALL;
    }
    D3D8State& state = State();
    // While the pending-failure count is positive, each call uses up one failure and returns the
    // stored result before anything is allocated.
    if (state.createTextureFailures > 0) {
        --state.createTextureFailures;
        return state.createTextureFailure;
    }
    Texture* created = new (std::nothrow) Texture(device, width, height, levels, usage, format, pool);
    if (!created)
        return E_OUTOFMEMORY;
    // On failure, releasing the only external reference destroys the partly built texture; the
    // destructor frees whatever levels and OpenGL texture were made so far.
    HRESULT result = created->Initialise();
    if (FAILED(result)) {
        created->ReleaseExternalRef();
        return result;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT Texture::Initialise()
{
    KernelForeignCodeScope gl = m_device->MakeCurrent();
    m_device->InvalidateGlState();
    // Stale errors are drained, so the glGetError checks below see only the calls made for this
    // texture.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &m_glTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_glTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Levels beyond the ones made would leave the texture incomplete under mip filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levelCount - 1));

    if (IsRenderTarget()) {
        // A render target is one level allocated in OpenGL with no data. Alpha is kept only for
        // A8R8G8B8; any other target format gets GL_RGB8.
        glTexImage2D(GL_TEXTURE_2D, 0, m_format == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8,
                     static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        if (glGetError() != GL_NO_ERROR)
            return D3DERR_OUTOFVIDEOMEMORY;
        Surface* surface =
            new (std::nothrow) Surface(m_device, this, SurfaceKind::Target, m_format, m_width, m_height);
        if (!surface)
            return E_OUTOFMEMORY;
        m_levels[0] = surface;
        surface->usage = m_usage;
        surface->texture = this;
        // The surface draws into this texture's level 0.
        return surface->CreateTarget(m_glTexture) ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
    }

    // DXT stays compressed in OpenGL only when the device has S3TC; otherwise GlFormatOf's default
    // makes each level 32-bit texels decoded from the blocks.
    m_compressedOnGpu = IsDxtFormat(m_format) && m_device->HasS3tc();
    // False only for A8R8G8B8, R8G8B8 and DXT kept compressed. Every other format, including
    // X8R8G8B8, the 16-bit formats and DXT decoded here, is marked to keep its copy.
    m_keepsSystemCopy = !(m_format == D3DFMT_A8R8G8B8 || m_format == D3DFMT_R8G8B8 || m_compressedOnGpu);
    GlFormat glFormat = GlFormatOf(m_format);
    for (UINT level = 0; level < m_levelCount; ++level) {
        UINT width = LevelSize(m_width, level), height = LevelSize(m_height, level);
        Surface* surface = new (std::nothrow) Surface(m_device, this, SurfaceKind::TextureLevel, m_format, width, height);
        if (!surface)
            return E_OUTOFMEMORY;
        m_levels[level] = surface;
        surface->pool = m_pool;
        surface->texture = this;
        surface->level = level;
        // For DXT the pitch covers one row of 4 x 4 blocks; UploadLevel's band offset of top / 4 *
        // pitch relies on this.
        surface->pitch = FormatPitch(m_format, width);
        // A new level is transparent black, in OpenGL as in its copy.
        if (!surface->AllocateStorage(true))
            return E_OUTOFMEMORY;
        // The zeroed copy becomes the level's first contents in OpenGL. DXT decoded here passes
        // null, because the copy holds blocks rather than texels, and those levels are committed
        // after every level exists.
        const BYTE* bits = surface->bits;
        if (m_compressedOnGpu) {
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GlCompressedFormatOf(m_format),
                                   static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                                   static_cast<GLsizei>(FormatBytes(m_format, width, height)), bits);
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), glFormat.internalFormat,
                         static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, glFormat.format,
                         glFormat.type, IsDxtFormat(m_format) ? nullptr : bits);
        }
        // Any OpenGL error here is reported as out of video memory; Create then frees the partly
        // built texture.
        if (glGetError() != GL_NO_ERROR)
            return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (IsDxtFormat(m_format) && !m_compressedOnGpu) {
        for (UINT level = 0; level < m_levelCount; ++level)
            m_levels[level]->CommitMemory();
    }
    for (UINT level = 0; level < m_levelCount; ++level)
        m_levels[level]->DropUnusedStorage();
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_levelCount)
        return D3DERR_INVALIDCALL;
    return m_levels[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= m_levelCount)
        return D3DERR_INVALIDCALL;
    // The caller receives a counted reference to the level, not a borrowed pointer.
    m_levels[level]->AddRef();
    *surface = m_levels[level];
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_levelCount)
        return D3DERR_INVALIDCALL;
    return m_levels[level]->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= m_levelCount)
        return D3DERR_INVALIDCALL;
    return m_levels[level]->UnlockRect();
}

void Texture::UploadLevel(UINT level, const RECT& area)
{
    Surface* surface = m_levels[level];
    // Pending device work is flushed before this texture's contents change.
    m_device->Flush();
    KernelForeignCodeScope gl = m_device->MakeCurrent();
    m_device->InvalidateGlState();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_glTexture);
    GLint left = area.left, top = area.top;
    GLsizei width = area.right - area.left, height = area.bottom - area.top;
    // Example: DXT1, 64 wide, area top 8 and height 4. The band starts at block row 2 (2 * pitch
    // bytes into the copy) and sends 64 x 4 texels, which is 16 blocks of 8 bytes. The full width
    // is counted as uploaded.
    if (m_compressedOnGpu) {
        // Compressed rows of blocks are sent whole: a band of them is contiguous in the copy and
        // needs no pixel-store support for compressed images from the driver.
        const UINT fullWidth = surface->width;
        const BYTE* band = surface->bits + static_cast<std::size_t>(top / 4) * surface->pitch;
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, top,
                                  static_cast<GLsizei>(fullWidth), height, GlCompressedFormatOf(m_format),
                                  static_cast<GLsizei>(FormatBytes(m_format, fullWidth, static_cast<UINT>(height))),
                                  band);
        m_device->CountUploadedTexels(static_cast<ULONGLONG>(fullWidth) * static_cast<UINT>(height));
        return;
    }
    // Without S3TC the area's blocks are decoded into a tightly packed 32-bit buffer, so the row
    // length is reset to 0.
    if (IsDxtFormat(m_format)) {
        PodArray<DWORD> texels;
        if (!texels.Resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)))
            return;
        ReadTexels(m_format, surface->bits, surface->pitch, area, texels.Data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), left, top, width, height, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, texels.Data());
    } else {
        GlFormat glFormat = GlFormatOf(m_format);
        // OpenGL reads the area straight out of the copy: the row length is the level's width in
        // pixels, and the skips start the read at the area's corner, so no temporary buffer is
        // needed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(surface->width));
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, left);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, top);
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), left, top, width, height, glFormat.format,
                        glFormat.type, surface->bits);
        // The pixel-store values are reset so that later uploads, which set only the row length,
        // start from defaults.
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    m_device->CountUploadedTexels(static_cast<ULONGLONG>(width) * static_cast<ULONGLONG>(height));
}

// Reads a whole level back from OpenGL into bits and reports whether any OpenGL error occurred.
// Errors are drained first, so the result reflects only this read.
bool Texture::ReadLevel(UINT level, BYTE* bits)
{
    KernelForeignCodeScope gl = m_device->MakeCurrent();
    m_device->InvalidateGlState();
    while (glGetError() != GL_NO_ERROR) {
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_glTexture);
    if (m_compressedOnGpu) {
        glGetCompressedTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), bits);
    } else {
        const GlFormat glFormat = GlFormatOf(m_format);
        // With alignment 1, rows come back unpadded. For example, R8G8B8 at width 5 gives 15 bytes
        // per row, not 16.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), glFormat.format, glFormat.type, bits);
    }
    return glGetError() == GL_NO_ERROR;
}

// Sets parameters on whatever texture is bound to GL_TEXTURE_2D, so the caller binds this texture
// first. The call is skipped when the sampling equals the last one applied here.
void Texture::ApplySampling(const GlSampling& sampling)
{
    if (sampling == m_sampling)
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampling.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampling.wrapT);
    m_sampling = sampling;
}

} // namespace D3D8Impl
