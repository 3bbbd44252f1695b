// Surfaces: image surfaces, texture levels and render targets (back buffers and level 0 of
// render-target textures), their locks, and their pixels as 0xAARRGGBB texels.
#include "D3D8Formats.h"
#include "D3D8Objects.h"

#include <algorithm>
#include <atomic>

namespace D3D8Impl {
namespace {

// The bytes of the texture levels' system-memory copies now made, in the whole process.
std::atomic<std::size_t> g_textureCopyBytes{0};

// A rectangle inside the surface and not empty; DXT rectangles also on block edges.
bool IsValidLockRect(const Surface& surface, const RECT& rect)
{
    // Rejects negative origins and empty or inverted rectangles. Right and bottom are exclusive,
    // so {0, 0, width, height} is the largest valid rectangle.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom)
        return false;
    if (static_cast<UINT>(rect.right) > surface.width || static_cast<UINT>(rect.bottom) > surface.height)
        return false;
    // DXT stores 4 x 4 blocks. Left and top must be multiples of 4, and so must right and bottom
    // unless they reach the surface's edge. On a 10 x 10 DXT surface, {4, 4, 10, 10} passes and
    // {4, 4, 9, 10} fails.
    if (IsDxtFormat(surface.format)) {
        if ((rect.left & 3) || (rect.top & 3))
            return false;
        if ((rect.right & 3) && static_cast<UINT>(rect.right) != surface.width)
            return false;
        if ((rect.bottom & 3) && static_cast<UINT>(rect.bottom) != surface.height)
            return false;
    }
    return true;
}

std::size_t LockOffset(D3DFORMAT format, UINT pitch, const RECT& rect)
{
    // Returns the byte offset of the rectangle's top-left corner. For DXT, pitch is one row of
    // blocks: DXT1 at left 8, top 4 with pitch 32 gives 1 * 32 + 2 * 8 = 48. For a 32-bit format
    // at left 3, top 2 with pitch 256, it gives 512 + 12 = 524.
    if (IsDxtFormat(format))
        return static_cast<std::size_t>(rect.top / 4) * pitch + static_cast<std::size_t>(rect.left / 4) *
                                                                     (format == D3DFMT_DXT1 ? 8 : 16);
    return static_cast<std::size_t>(rect.top) * pitch + static_cast<std::size_t>(rect.left) * (BitsPerPixel(format) / 8);
}

} // namespace

Surface::Surface(Device* device_, RefCounted* owner_, SurfaceKind kind_, D3DFORMAT format_, UINT width_,
                 UINT height_)
    : device(device_), owner(owner_), kind(kind_), format(format_), width(width_), height(height_)
{
}

Surface::~Surface()
{
    // GL objects can be deleted only with the device's context current. Only a texture this
    // surface generated itself is deleted; a texture passed to CreateTarget is left alone.
    if (framebuffer || m_ownsGlTexture) {
        KernelForeignCodeScope gl = device->MakeCurrent();
        if (framebuffer)
            glDeleteFramebuffers(1, &framebuffer);
        if (m_ownsGlTexture)
            glDeleteTextures(1, &glTexture);
        device->InvalidateGlState();
    }
    std::free(m_lockCopy);
    // Only texture levels' bits count toward g_textureCopyBytes. A memory surface's bits are freed
    // by its ImageSurface.
    if (kind == SurfaceKind::TextureLevel && bits) {
        std::free(bits);
        g_textureCopyBytes -= FormatBytes(format, width, height);
    }
}

ULONG Surface::AddRef()
{
    // m_appRefs counts the application's references to this surface alone, while the returned
    // count and the lifetime come from the owner's external count.
    ++m_appRefs;
    return owner->AddExternalRef();
}

ULONG Surface::Release()
{
    // Kept from going below 0 on an extra Release.
    if (m_appRefs > 0)
        --m_appRefs;
    // May end the owner and this surface with it.
    return owner->ReleaseExternalRef();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format, D3DRTYPE_SURFACE, usage, pool, FormatBytes(format, width, height), D3DMULTISAMPLE_NONE, width,
             height};
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // One lock at a time: a second LockRect before UnlockRect fails.
    if (!locked || m_locked)
        return D3DERR_INVALIDCALL;
    RECT area = rect ? *rect : RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    if (!IsValidLockRect(*this, area))
        return D3DERR_INVALIDCALL;
    switch (kind) {
    case SurfaceKind::Memory:
        locked->Pitch = static_cast<int>(pitch);
        locked->pBits = bits + LockOffset(format, pitch, area);
        break;
    case SurfaceKind::TextureLevel:
        // Pending draws must see the picture as it was before the lock.
        device->Flush();
        // A discarding lock gives up what the level held: nothing is read back for it (a movie
        // texture takes one every frame).
        if (!AcquireStorage((flags & D3DLOCK_DISCARD) != 0))
            return E_OUTOFMEMORY;
        // pBits points at the rectangle's first byte, but Pitch is that of the whole level, so
        // each row step crosses the full level's row.
        locked->Pitch = static_cast<int>(pitch);
        locked->pBits = bits + LockOffset(format, pitch, area);
        // Only writable locks mark the area dirty, and UnlockRect uploads it.
        if (!(flags & D3DLOCK_READONLY))
            AddDirtyArea(area);
        break;
    case SurfaceKind::Target: {
        if (!lockable)
            return D3DERR_INVALIDCALL;
        // The copy always has 4 bytes per texel and is read whole, whatever part is locked.
        UINT targetPitch = width * 4;
        m_lockCopy = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(targetPitch) * height));
        if (!m_lockCopy)
            return E_OUTOFMEMORY;
        ReadArgb({0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}, reinterpret_cast<DWORD*>(m_lockCopy));
        locked->Pitch = static_cast<int>(targetPitch);
        locked->pBits = m_lockCopy + LockOffset(format, targetPitch, area);
        break;
    }
    }
    m_locked = true;
    m_lockFlags = flags;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    // Read-only locks skip the upload or write-back. A texture level gives up its storage hold
    // either way, so its copy can be freed once nothing else needs it.
    bool written = !(m_lockFlags & D3DLOCK_READONLY);
    if (kind == SurfaceKind::TextureLevel) {
        if (written)
            CommitDirty();
        ReleaseStorage();
    }
    if (kind == SurfaceKind::Target) {
        if (written)
            WriteArgb({0, 0, static_cast<LONG>(width), static_cast<LONG>(height)},
                      reinterpret_cast<const DWORD*>(m_lockCopy));
        std::free(m_lockCopy);
        m_lockCopy = nullptr;
    }
    return D3D_OK;
}

bool Surface::CreateTarget(GLuint texture)
{
    KernelForeignCodeScope gl = device->MakeCurrent();
    device->InvalidateGlState();
    // Pending errors are drained, so the check after the framebuffer is built sees only errors
    // from this method.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A texture of 0 means the surface makes and owns a single-level texture with nearest
    // filtering. Otherwise the given texture is attached without being owned.
    if (texture == 0) {
        glGenTextures(1, &glTexture);
        m_ownsGlTexture = true;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, glTexture);
        // A maximum level of 0 makes the single-level texture complete without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // An X8 target has no alpha to store: OpenGL then reads and blends its alpha as 1,
        // as Direct3D does.
        glTexImage2D(GL_TEXTURE_2D, 0, format == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8, static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    } else {
        glTexture = texture;
    }
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture, 0);
    // On failure, the framebuffer and any owned texture stay in the members and are deleted by the
    // destructor.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR)
        return false;
    // Direct3D leaves new targets undefined; starting transparent black keeps runs repeatable.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void Surface::ReadArgb(const RECT& rect, DWORD* texels)
{
    // Non-target surfaces convert from bits. Targets first flush pending draws, then read their
    // framebuffer as GL_BGRA with 8_8_8_8_REV, which packs each texel as a 0xAARRGGBB DWORD.
    if (kind != SurfaceKind::Target) {
        ReadTexels(format, bits, pitch, rect, texels);
        return;
    }
    device->Flush();
    KernelForeignCodeScope gl = device->MakeCurrent();
    device->InvalidateGlState();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // A row length of 0 packs rows tightly, one rectangle width apart.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texels);
}

void Surface::WriteArgb(const RECT& rect, const DWORD* texels)
{
    // Targets write into the texture attached to their framebuffer, with the texels tightly
    // packed.
    if (kind != SurfaceKind::Target) {
        WriteTexels(format, bits, pitch, width, height, rect, texels);
        return;
    }
    device->Flush();
    KernelForeignCodeScope gl = device->MakeCurrent();
    device->InvalidateGlState();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, texels);
}

bool Surface::AcquireStorage(bool overwritten)
{
    if (kind != SurfaceKind::TextureLevel)
        return true;
    // The first holder allocates an uninitialised copy and reads the level into it unless it will
    // be overwritten. A failed read frees the copy again. m_storageUsers counts the holders.
    if (!bits) {
        // A whole-level DXT write still keeps the texels of the blocks that lie beyond a level
        // smaller than a block, so DXT is always read back.
        const bool readBack = !overwritten || IsDxtFormat(format);
        if (!AllocateStorage(false))
            return false;
        if (readBack && !texture->ReadLevel(level, bits)) {
            DropUnusedStorage();
            return false;
        }
    }
    ++m_storageUsers;
    return true;
}

void Surface::ReleaseStorage()
{
    if (kind != SurfaceKind::TextureLevel)
        return;
    // Guarded so that an unmatched release cannot wrap the count.
    if (m_storageUsers > 0)
        --m_storageUsers;
    DropUnusedStorage();
}

bool Surface::AllocateStorage(bool zeroed)
{
    const std::size_t bytes = FormatBytes(format, width, height);
    // zeroed chooses calloc. Each success adds the level's size to the process total, which
    // DropUnusedStorage and the destructor subtract.
    bits = static_cast<BYTE*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (!bits)
        return false;
    g_textureCopyBytes += bytes;
    return true;
}

void Surface::DropUnusedStorage()
{
    // The copy stays while a holder uses it, while it has changes not yet uploaded, or while the
    // texture keeps a system copy.
    if (kind != SurfaceKind::TextureLevel || !bits || m_storageUsers > 0 || m_dirty || texture->KeepsSystemCopy())
        return;
    std::free(bits);
    bits = nullptr;
    g_textureCopyBytes -= FormatBytes(format, width, height);
}

void Surface::AddDirtyArea(const RECT& area)
{
    if (!m_dirty) {
        m_dirtyArea = area;
        m_dirty = true;
        return;
    }
    // The dirty area grows to the bounding box of all marked areas: {0, 0, 4, 4} then {8, 8, 12,
    // 12} gives {0, 0, 12, 12}.
    m_dirtyArea.left = std::min(m_dirtyArea.left, area.left);
    m_dirtyArea.top = std::min(m_dirtyArea.top, area.top);
    m_dirtyArea.right = std::max(m_dirtyArea.right, area.right);
    m_dirtyArea.bottom = std::max(m_dirtyArea.bottom, area.bottom);
}

void Surface::CommitMemory()
{
    // Marks the whole level dirty, then uploads it.
    AddDirtyArea({0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
    CommitDirty();
}

void Surface::CommitDirty()
{
    if (kind != SurfaceKind::TextureLevel || !m_dirty)
        return;
    // Cleared before the upload, so the next change starts a new area.
    m_dirty = false;
    texture->UploadLevel(level, m_dirtyArea);
}

ImageSurface::ImageSurface(Device* device) : m_device(device)
{
    m_device->AddInternalRef();
}

ImageSurface::~ImageSurface()
{
    delete m_surface;
    std::free(m_bits);
    m_device->ReleaseInternalRef();
}

HRESULT ImageSurface::Create(Device* device, UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    // The holder owns both the pixels and the Surface. The surface's owner is the holder, so the
    // surface's AddRef and Release act on the holder's external count.
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || !IsTextureFormat(format))
        return D3DERR_INVALIDCALL;
    ImageSurface* holder = new (std::nothrow) ImageSurface(device);
    if (!holder)
        return E_OUTOFMEMORY;
    // New image surfaces start zeroed.
    holder->m_bits = static_cast<BYTE*>(std::calloc(FormatBytes(format, width, height), 1));
    holder->m_surface = new (std::nothrow) Surface(device, holder, SurfaceKind::Memory, format, width, height);
    if (!holder->m_bits || !holder->m_surface) {
        // The holder's external count starts at 1, so this release ends it, and its destructor
        // frees whatever was made.
        holder->ReleaseExternalRef();
        return E_OUTOFMEMORY;
    }
    holder->m_surface->pool = D3DPOOL_SYSTEMMEM;
    holder->m_surface->bits = holder->m_bits;
    holder->m_surface->pitch = FormatPitch(format, width);
    *surface = holder->m_surface;
    return D3D_OK;
}

} // namespace D3D8Impl

ULONGLONG D3D8GetTextureCopyBytes()
{
    // Reads the atomic total of texture-level copies across the process.
    return D3D8Impl::g_textureCopyBytes;
}
