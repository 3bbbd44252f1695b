// The D3DX8 part of the stand-in: matrices, texture creation, surface loading, mip filtering.
#include "D3D8Formats.h"
#include "D3D8Objects.h"

#include <cmath>
#include <utility>

using namespace D3D8Impl;

namespace {

// True for a non-empty rectangle lying wholly within width x height. Because negative and inverted
// rectangles are rejected first, right and bottom are positive by the time they are cast. For
// example, {0,0,64,64} fits 64 x 64, but {0,0,65,64} does not.
bool IsInside(const RECT& rect, UINT width, UINT height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

// Like Height, this assumes right is not less than left; callers check that first.
UINT Width(const RECT& rect)
{
    return static_cast<UINT>(rect.right - rect.left);
}

UINT Height(const RECT& rect)
{
    return static_cast<UINT>(rect.bottom - rect.top);
}

// A source image in memory and the rectangle of it that is loaded.
struct Source {
    // For DXT formats, pitch is the distance in bytes between rows of 4 x 4 blocks; area is always
    // in texels.
    const BYTE* bits;
    D3DFORMAT format;
    UINT pitch;
    RECT area;
};

// The part (x0, y0, width, height) of the unscaled picture: source texels where the source
// reaches (copied up to copyWidth x copyHeight), transparent black beyond.
bool BuildPicture(const Source& source, UINT copyWidth, UINT copyHeight, UINT x0, UINT y0, UINT width, UINT height,
                  PodArray<DWORD>* picture)
{
    if (!picture->Resize(static_cast<std::size_t>(width) * height))
        return false;
    std::memset(picture->Data(), 0, picture->Size() * sizeof(DWORD));
    // Only the part that lies under both the copy size and the requested window is read. For
    // example, copyWidth 10, x0 8 and width 6 give an overlap of 2 columns. When x0 is at or past
    // copyWidth, the picture stays all zero.
    UINT overlapWidth = copyWidth > x0 ? copyWidth - x0 : 0, overlapHeight = copyHeight > y0 ? copyHeight - y0 : 0;
    overlapWidth = overlapWidth < width ? overlapWidth : width;
    overlapHeight = overlapHeight < height ? overlapHeight : height;
    if (overlapWidth == 0 || overlapHeight == 0)
        return true;
    PodArray<DWORD> texels;
    if (!texels.Resize(static_cast<std::size_t>(overlapWidth) * overlapHeight))
        return false;
    // Window coordinates are relative to the source area, so the area's origin is added.
    LONG left = source.area.left + static_cast<LONG>(x0), top = source.area.top + static_cast<LONG>(y0);
    ReadTexels(source.format, source.bits, source.pitch,
               {left, top, left + static_cast<LONG>(overlapWidth), top + static_cast<LONG>(overlapHeight)},
               texels.Data());
    // The read texels are packed at overlapWidth per row and are spread out to the picture's row
    // stride of width.
    for (UINT y = 0; y < overlapHeight; ++y)
        std::memcpy(picture->Data() + static_cast<std::size_t>(y) * width, texels.Data() + static_cast<std::size_t>(y) * overlapWidth,
                    overlapWidth * sizeof(DWORD));
    return true;
}

// Same format, no scaling, into system memory: rows (or rows of blocks) are copied as they are.
// DXT copies the whole blocks of the picture; the blocks it only partly covers and the rest
// of the rectangle are encoded from texels.
HRESULT CopyUnscaled(Surface* dest, const RECT& destArea, const Source& source)
{
    UINT destWidth = Width(destArea), destHeight = Height(destArea);
    // The copied part is the smaller of the two sizes in each direction; the rest of the
    // destination area is zeroed.
    UINT copyWidth = Width(source.area) < destWidth ? Width(source.area) : destWidth;
    UINT copyHeight = Height(source.area) < destHeight ? Height(source.area) : destHeight;
    if (!IsDxtFormat(source.format)) {
        UINT bytes = BitsPerPixel(source.format) / 8;
        for (UINT y = 0; y < destHeight; ++y) {
            BYTE* row = dest->bits + static_cast<std::size_t>(destArea.top + static_cast<LONG>(y)) * dest->pitch +
                        static_cast<std::size_t>(destArea.left) * bytes;
            // For example, a 32-bit source 3 texels wide into a destination 5 wide copies 12 bytes
            // per row and zeroes 8; rows past copyHeight are zeroed whole.
            UINT copied = y < copyHeight ? copyWidth : 0;
            if (copied)
                std::memcpy(row,
                            source.bits + static_cast<std::size_t>(source.area.top + static_cast<LONG>(y)) * source.pitch +
                                static_cast<std::size_t>(source.area.left) * bytes,
                            static_cast<std::size_t>(copied) * bytes);
            std::memset(row + static_cast<std::size_t>(copied) * bytes, 0,
                        static_cast<std::size_t>(destWidth - copied) * bytes);
        }
        return D3D_OK;
    }
    // DXT1 blocks are 8 bytes; the DXT3 and DXT5 blocks here are 16.
    UINT blockBytes = source.format == D3DFMT_DXT1 ? 8 : 16;
    // Rounds down to whole blocks. For example, copyWidth 10 gives fullWidth 8, which is 2 blocks.
    UINT fullWidth = copyWidth / 4 * 4, fullHeight = copyHeight / 4 * 4;
    for (UINT by = 0; by < fullHeight / 4; ++by) {
        // Dividing the origins by 4 is exact because LoadRect sends DXT here only when all four
        // origins are multiples of 4.
        BYTE* row = dest->bits + static_cast<std::size_t>(destArea.top / 4 + static_cast<LONG>(by)) * dest->pitch +
                    static_cast<std::size_t>(destArea.left / 4) * blockBytes;
        const BYTE* from = source.bits +
                           static_cast<std::size_t>(source.area.top / 4 + static_cast<LONG>(by)) * source.pitch +
                           static_cast<std::size_t>(source.area.left / 4) * blockBytes;
        std::memcpy(row, from, static_cast<std::size_t>(fullWidth / 4) * blockBytes);
    }
    PodArray<DWORD> picture;
    // The right strip runs from fullWidth to the area's right edge over the full height, zero
    // beyond the copied part, and is encoded by WriteArgb.
    if (fullWidth < destWidth) {
        if (!BuildPicture(source, copyWidth, copyHeight, fullWidth, 0, destWidth - fullWidth, destHeight, &picture))
            return E_OUTOFMEMORY;
        dest->WriteArgb({destArea.left + static_cast<LONG>(fullWidth), destArea.top, destArea.right, destArea.bottom},
                        picture.Data());
    }
    // The bottom strip covers only the full-block columns, since the right strip already took the
    // corner. With fullWidth 0, the right strip was the whole area. For example, copying 10 x 6
    // into 12 x 8 copies the 8 x 4 block part, writes the right strip as x 8..12 over rows 0..8,
    // and the bottom strip as x 0..8 over rows 4..8.
    if (fullHeight < destHeight && fullWidth > 0) {
        if (!BuildPicture(source, copyWidth, copyHeight, 0, fullHeight, fullWidth, destHeight - fullHeight, &picture))
            return E_OUTOFMEMORY;
        dest->WriteArgb({destArea.left, destArea.top + static_cast<LONG>(fullHeight),
                         destArea.left + static_cast<LONG>(fullWidth), destArea.bottom},
                        picture.Data());
    }
    return D3D_OK;
}

HRESULT LoadRect(Surface* dest, const RECT& destArea, const Source& source, DWORD filterType)
{
    UINT destWidth = Width(destArea), destHeight = Height(destArea);
    UINT sourceWidth = Width(source.area), sourceHeight = Height(source.area);
    // Scaling needs a filter other than none and differing sizes. With no filter, a size mismatch
    // crops or pads with transparent black instead.
    bool scaled = filterType != D3DX_FILTER_NONE && (sourceWidth != destWidth || sourceHeight != destHeight);
    if (dest->kind != SurfaceKind::Memory)
        dest->device->Flush();
    const bool wholeLevel = destWidth == dest->width && destHeight == dest->height;
    // The flag is true only when the write covers the whole level.
    Surface::StorageScope storage(dest, wholeLevel);
    if (!storage)
        return E_OUTOFMEMORY;
    // OR-ing the four origins and masking with 3 is zero only when all of them are multiples of 4.
    // For example, left 8 and top 4 are aligned, but left 6 is not.
    bool blockAligned = !IsDxtFormat(source.format) ||
                        !((destArea.left | destArea.top | source.area.left | source.area.top) & 3);
    // Bytes are copied as they are only for the same format, no scaling, a destination that is not
    // a render target, and block-aligned DXT. Everything else goes through 32-bit texels and
    // WriteArgb.
    if (!scaled && source.format == dest->format && dest->kind != SurfaceKind::Target && blockAligned) {
        HRESULT result = CopyUnscaled(dest, destArea, source);
        if (FAILED(result))
            return result;
    } else {
        PodArray<DWORD> picture;
        if (!scaled) {
            UINT copyWidth = sourceWidth < destWidth ? sourceWidth : destWidth;
            UINT copyHeight = sourceHeight < destHeight ? sourceHeight : destHeight;
            if (!BuildPicture(source, copyWidth, copyHeight, 0, 0, destWidth, destHeight, &picture))
                return E_OUTOFMEMORY;
        } else {
            PodArray<DWORD> texels;
            if (!texels.Resize(static_cast<std::size_t>(sourceWidth) * sourceHeight) ||
                !picture.Resize(static_cast<std::size_t>(destWidth) * destHeight))
                return E_OUTOFMEMORY;
            ReadTexels(source.format, source.bits, source.pitch, source.area, texels.Data());
            for (UINT y = 0; y < destHeight; ++y) {
                // Nearest-texel scaling, whatever the filter type. For example, source height 3
                // and destination height 2 give y 1 mapping to 1 * 3 / 2 = 1. The product is taken
                // in 64 bits so large sizes cannot overflow.
                UINT sy = static_cast<UINT>(static_cast<ULONGLONG>(y) * sourceHeight / destHeight);
                for (UINT x = 0; x < destWidth; ++x) {
                    UINT sx = static_cast<UINT>(static_cast<ULONGLONG>(x) * sourceWidth / destWidth);
                    picture[static_cast<std::size_t>(y) * destWidth + x] =
                        texels[static_cast<std::size_t>(sy) * sourceWidth + sx];
                }
            }
        }
        dest->WriteArgb(destArea, picture.Data());
    }
    // Committed once, after the whole area has been written.
    dest->CommitMemory();
    return D3D_OK;
}

DWORD FilterType(DWORD filter)
{
    // D3DX_DEFAULT means box; otherwise the filter kind is the low byte and the flag bits above it
    // are dropped.
    return filter == D3DX_DEFAULT ? D3DX_FILTER_BOX : (filter & 0xFF);
}

bool IsValidFilterType(DWORD type)
{
    // Accepts the contiguous filter constants from none to box: none, point, linear, triangle and
    // box.
    return type >= D3DX_FILTER_NONE && type <= D3DX_FILTER_BOX;
}

// One step of D3DXFilterTexture for a 32-bit level, straight on its bytes (B, G, R, A): the texels
// the general path makes through decoding and encoding each one, where that is the identity but
// for X8R8G8B8's alpha, which is always 255. Each texel of the smaller level comes from the 2 x 2
// block at twice its place (its last row or column repeated where the larger level has no more):
// the block's first texel for a point filter, else each byte the rounded mean of the four.
void FilterLevel32(const Surface& from, Surface& to, DWORD filterType)
{
    const bool point = filterType == D3DX_FILTER_POINT;
    // OR-ing 255 makes X8R8G8B8's fourth byte come out 255 whatever the source holds. For
    // A8R8G8B8, OR with 0 leaves alpha as averaged.
    const BYTE alpha = from.format == D3DFMT_X8R8G8B8 ? 255 : 0;
    for (UINT y = 0; y < to.height; ++y) {
        // The edge is clamped. For example, going from height 5 to 3, y 2 gives y0 4 and y1 4, so
        // the last row counts twice.
        const UINT y0 = 2 * y < from.height ? 2 * y : from.height - 1;
        const UINT y1 = y0 + 1 < from.height ? y0 + 1 : y0;
        const BYTE* upper = from.bits + static_cast<std::size_t>(y0) * from.pitch;
        const BYTE* lower = from.bits + static_cast<std::size_t>(y1) * from.pitch;
        BYTE* out = to.bits + static_cast<std::size_t>(y) * to.pitch;
        for (UINT x = 0; x < to.width; ++x, out += 4) {
            const UINT x0 = 2 * x < from.width ? 2 * x : from.width - 1;
            const UINT x1 = x0 + 1 < from.width ? x0 + 1 : x0;
            const BYTE* a = upper + 4 * x0;
            const BYTE* b = upper + 4 * x1;
            const BYTE* c = lower + 4 * x0;
            const BYTE* d = lower + 4 * x1;
            for (int k = 0; k < 4; ++k)
                out[k] = point ? a[k] : static_cast<BYTE>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            out[3] |= alpha;
        }
    }
}

} // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    std::memset(out->m, 0, sizeof out->m);
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    // The product is built in a temporary so that out may be m1 or m2. With row vectors, the
    // result applies m1 first, then m2.
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            product.m[row][column] = m1->m[row][0] * m2->m[0][column] + m1->m[row][1] * m2->m[1][column] +
                                     m1->m[row][2] * m2->m[2][column] + m1->m[row][3] * m2->m[3][column];
    *out = product;
    return out;
}

// Maps x from left..right and y from bottom..top to -1..1, and view z from -zn to 0 and -zf to 1.
// For example, x = left gives 2 * left / (right - left) - (left + right) / (right - left) = -1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom, float top, float zn,
                                       float zf)
{
    std::memset(out->m, 0, sizeof out->m);
    out->_11 = 2.0f / (right - left);
    out->_22 = 2.0f / (top - bottom);
    out->_33 = 1.0f / (zn - zf);
    out->_41 = (left + right) / (left - right);
    out->_42 = (top + bottom) / (bottom - top);
    out->_43 = zn / (zn - zf);
    out->_44 = 1.0f;
    return out;
}

// _34 = -1 makes w equal -z. Depth after the divide is 0 at z = -zn and 1 at z = -zf: at -zf, z'
// is zf * (zn - zf) / (zn - zf) = zf, and w is zf.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                             float zn, float zf)
{
    std::memset(out->m, 0, sizeof out->m);
    out->_11 = 2.0f * zn / (right - left);
    out->_22 = 2.0f * zn / (top - bottom);
    out->_31 = (left + right) / (right - left);
    out->_32 = (top + bottom) / (top - bottom);
    out->_33 = zf / (zn - zf);
    out->_34 = -1.0f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

// The view's z axis points from the target to the eye, x is up cross z, and y is z cross x. The
// axes fill the columns, and the translation row is minus each axis dotted with the eye. Example:
// eye (0,0,5), at the origin, up (0,1,0) gives z (0,0,1), x (1,0,0), y (0,1,0) and _43 = -5. A
// zero-length vector is left unscaled, so an up parallel to the view gives an x of zero.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    auto normalise = [](float v[3]) {
        float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length > 0.0f)
            for (int i = 0; i < 3; ++i)
                v[i] /= length;
    };
    auto cross = [](const float a[3], const float b[3], float r[3]) {
        r[0] = a[1] * b[2] - a[2] * b[1];
        r[1] = a[2] * b[0] - a[0] * b[2];
        r[2] = a[0] * b[1] - a[1] * b[0];
    };
    float z[3] = {eye->x - at->x, eye->y - at->y, eye->z - at->z};
    normalise(z);
    const float u[3] = {up->x, up->y, up->z};
    float x[3], y[3];
    cross(u, z, x);
    normalise(x);
    cross(z, x, y);
    const float e[3] = {eye->x, eye->y, eye->z};
    std::memset(out->m, 0, sizeof out->m);
    for (int i = 0; i < 3; ++i) {
        out->m[i][0] = x[i];
        out->m[i][1] = y[i];
        out->m[i][2] = z[i];
    }
    out->_41 = -(x[0] * e[0] + x[1] * e[1] + x[2] * e[2]);
    out->_42 = -(y[0] * e[0] + y[1] * e[1] + y[2] * e[2]);
    out->_43 = -(z[0] * e[0] + z[1] * e[1] + z[2] * e[2]);
    out->_44 = 1.0f;
    return out;
}

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // D3DX_DEFAULT levels becomes 0, which Texture::Create takes as the full chain.
    return device->CreateTexture(width, height, levels == D3DX_DEFAULT ? 0 : levels, usage, format, pool, texture);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                  const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey)
{
    // Palettes and color keys are refused, and a source rectangle is required. The source
    // rectangle is checked only for a non-negative origin and a non-empty size, since no source
    // size is passed.
    if (!destSurface || !srcMemory || !srcRect || destPalette || srcPalette || colorKey != 0)
        return D3DERR_INVALIDCALL;
    DWORD filterType = FilterType(filter);
    if (!IsTextureFormat(srcFormat) || !IsValidFilterType(filterType))
        return D3DERR_INVALIDCALL;
    Surface* dest = AsSurface(destSurface);
    // With no destination rectangle, the whole surface is used.
    RECT destArea = destRect ? *destRect : RECT{0, 0, static_cast<LONG>(dest->width), static_cast<LONG>(dest->height)};
    if (dest->IsLocked() || !IsInside(destArea, dest->width, dest->height))
        return D3DERR_INVALIDCALL;
    if (srcRect->left < 0 || srcRect->top < 0 || srcRect->left >= srcRect->right || srcRect->top >= srcRect->bottom)
        return D3DERR_INVALIDCALL;
    return LoadRect(dest, destArea, {static_cast<const BYTE*>(srcMemory), srcFormat, srcPitch, *srcRect}, filterType);
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface8* srcSurface,
                                   const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                   D3DCOLOR colorKey)
{
    if (!destSurface || !srcSurface)
        return D3DERR_INVALIDCALL;
    Surface* source = AsSurface(srcSurface);
    RECT area = srcRect ? *srcRect : RECT{0, 0, static_cast<LONG>(source->width), static_cast<LONG>(source->height)};
    if (source->IsLocked() || !IsInside(area, source->width, source->height))
        return D3DERR_INVALIDCALL;
    // A source that is not a render target is loaded from its system copy, held for the call by
    // the storage scope.
    if (source->kind != SurfaceKind::Target) {
        Surface::StorageScope storage(source, false);
        if (!storage)
            return E_OUTOFMEMORY;
        return D3DXLoadSurfaceFromMemory(destSurface, destPalette, destRect, source->bits, source->format,
                                         source->pitch, srcPalette, &area, filter, colorKey);
    }
    // A render-target source is read as A8R8G8B8 into a packed buffer, and the rectangle is
    // re-based to the origin. For example, a 16 x 8 area has a pitch of 64 bytes.
    PodArray<DWORD> texels;
    if (!texels.Resize(static_cast<std::size_t>(Width(area)) * Height(area)))
        return E_OUTOFMEMORY;
    source->ReadArgb(area, texels.Data());
    RECT whole = {0, 0, static_cast<LONG>(Width(area)), static_cast<LONG>(Height(area))};
    return D3DXLoadSurfaceFromMemory(destSurface, destPalette, destRect, texels.Data(), D3DFMT_A8R8G8B8,
                                     Width(area) * 4, srcPalette, &whole, filter, colorKey);
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* baseTexture, const PALETTEENTRY* palette, UINT srcLevel,
                          DWORD filter)
{
    if (!baseTexture || palette)
        return D3DERR_INVALIDCALL;
    Texture* texture = AsTexture(baseTexture);
    DWORD filterType = FilterType(filter);
    // The source level defaults to 0; the none filter is refused, since no level would change.
    if (srcLevel == D3DX_DEFAULT)
        srcLevel = 0;
    if (texture->IsRenderTarget() || srcLevel >= texture->GetLevelCount() || !IsValidFilterType(filterType) ||
        filterType == D3DX_FILTER_NONE)
        return D3DERR_INVALIDCALL;
    // A locked level anywhere in the chain refuses the whole call, before any level is written.
    for (UINT level = 0; level < texture->GetLevelCount(); ++level)
        if (texture->Level(level)->IsLocked())
            return D3DERR_INVALIDCALL;
    texture->GetDevice()->Flush();
    PodArray<DWORD> larger, smaller;
    // Each level made is the source of the next: its copy is kept until then.
    Surface::StorageScope fromStorage(texture->Level(srcLevel), false);
    if (!fromStorage)
        return E_OUTOFMEMORY;
    // Each level is built from the one just above it, so errors accumulate down the chain rather
    // than coming from the source level each time.
    for (UINT level = srcLevel + 1; level < texture->GetLevelCount(); ++level) {
        Surface* from = texture->Level(level - 1);
        Surface* to = texture->Level(level);
        Surface::StorageScope toStorage(to, true);
        if (!toStorage)
            return E_OUTOFMEMORY;
        if (from->format == D3DFMT_A8R8G8B8 || from->format == D3DFMT_X8R8G8B8) {
            FilterLevel32(*from, *to, filterType);
            to->CommitMemory();
            // Moving the scope keeps the level just written held as the next source and lets the
            // previous one go.
            fromStorage = std::move(toStorage);
            continue;
        }
        // The general path decodes the whole larger level, filters in 32-bit ARGB, then re-encodes
        // the smaller level.
        if (!larger.Resize(static_cast<std::size_t>(from->width) * from->height) ||
            !smaller.Resize(static_cast<std::size_t>(to->width) * to->height))
            return E_OUTOFMEMORY;
        ReadTexels(from->format, from->bits, from->pitch,
                   {0, 0, static_cast<LONG>(from->width), static_cast<LONG>(from->height)}, larger.Data());
        for (UINT y = 0; y < to->height; ++y) {
            UINT y0 = 2 * y < from->height ? 2 * y : from->height - 1;
            UINT y1 = y0 + 1 < from->height ? y0 + 1 : y0;
            for (UINT x = 0; x < to->width; ++x) {
                UINT x0 = 2 * x < from->width ? 2 * x : from->width - 1;
                UINT x1 = x0 + 1 < from->width ? x0 + 1 : x0;
                DWORD result;
                if (filterType == D3DX_FILTER_POINT) {
                    result = larger[static_cast<std::size_t>(y0) * from->width + x0];
                } else {
                    const DWORD corners[4] = {larger[static_cast<std::size_t>(y0) * from->width + x0],
                                              larger[static_cast<std::size_t>(y0) * from->width + x1],
                                              larger[static_cast<std::size_t>(y1) * from->width + x0],
                                              larger[static_cast<std::size_t>(y1) * from->width + x1]};
                    result = 0;
                    // Each 8-bit channel is averaged separately with +2 rounding. For example, 0,
                    // 1, 1 and 1 give (3 + 2) / 4 = 1. Linear, triangle and box all take this same
                    // 2 x 2 mean.
                    for (int shift = 0; shift < 32; shift += 8) {
                        DWORD sum = 2;
                        for (DWORD corner : corners)
                            sum += (corner >> shift) & 255;
                        result |= (sum / 4) << shift;
                    }
                }
                smaller[static_cast<std::size_t>(y) * to->width + x] = result;
            }
        }
        WriteTexels(to->format, to->bits, to->pitch, to->width, to->height,
                    {0, 0, static_cast<LONG>(to->width), static_cast<LONG>(to->height)}, smaller.Data());
        to->CommitMemory();
        fromStorage = std::move(toStorage);
    }
    return D3D_OK;
}
