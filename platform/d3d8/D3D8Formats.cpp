#include "D3D8Formats.h"

#include "DxtCodec.h"

namespace D3D8Impl {
namespace {

// Texels are read as little-endian bytes, so p[0] is blue. Formats not handled here decode to 0.
DWORD DecodeTexel(D3DFORMAT format, const BYTE* p)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
               (static_cast<DWORD>(p[3]) << 24);
    case D3DFMT_X8R8G8B8:
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
               0xFF000000u;
    case D3DFMT_R8G8B8:
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
               0xFF000000u;
    case D3DFMT_R5G6B5: {
        DWORD v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8);
        DWORD r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // Widening repeats a channel's top bits in the new low bits, so full stays full and zero
        // stays zero: 5-bit 31 gives 255, and 16 gives 128|4 = 132.
        r = (r << 3) | (r >> 2);
        g = (g << 2) | (g >> 4);
        b = (b << 3) | (b >> 2);
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    case D3DFMT_A4R4G4B4: {
        DWORD v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8);
        // Multiplying a 4-bit channel by 17 spreads it over 8 bits: 15 gives 255 and 8 gives 136.
        return (((v >> 12) & 15) * 17) << 24 | (((v >> 8) & 15) * 17) << 16 | (((v >> 4) & 15) * 17) << 8 |
               ((v & 15) * 17);
    }
    default:
        return 0;
    }
}

// Rounds an 8-bit channel to the nearest of levels+1 steps: 255 with 31 levels gives
// (7905+127)/255 = 31, and 128 gives 4095/255 = 16.
DWORD Quantise(DWORD value, DWORD levels)
{
    return (value * levels + 127) / 255;
}

void EncodeTexel(D3DFORMAT format, DWORD texel, BYTE* p)
{
    DWORD a = texel >> 24, r = (texel >> 16) & 255, g = (texel >> 8) & 255, b = texel & 255;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // An X8 texel stores 255 in its unused byte whatever the texel's alpha is.
        if (format == D3DFMT_X8R8G8B8)
            a = 255;
        p[0] = static_cast<BYTE>(b);
        p[1] = static_cast<BYTE>(g);
        p[2] = static_cast<BYTE>(r);
        p[3] = static_cast<BYTE>(a);
        break;
    // This format has no alpha byte, so the alpha is dropped.
    case D3DFMT_R8G8B8:
        p[0] = static_cast<BYTE>(b);
        p[1] = static_cast<BYTE>(g);
        p[2] = static_cast<BYTE>(r);
        break;
    case D3DFMT_R5G6B5: {
        DWORD v = (Quantise(r, 31) << 11) | (Quantise(g, 63) << 5) | Quantise(b, 31);
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        break;
    }
    case D3DFMT_A4R4G4B4: {
        DWORD v = (Quantise(a, 15) << 12) | (Quantise(r, 15) << 8) | (Quantise(g, 15) << 4) | Quantise(b, 15);
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        break;
    }
    default:
        break;
    }
}

// A DXT1 block of 4x4 texels takes 8 bytes. DXT3 and DXT5 blocks take 16.
UINT DxtBlockBytes(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 ? 8 : 16;
}

} // namespace

bool IsDxtFormat(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

bool IsTextureFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

bool IsTargetFormat(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

UINT BitsPerPixel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 32;
    case D3DFMT_R8G8B8:
        return 24;
    case D3DFMT_R5G6B5:
    case D3DFMT_A4R4G4B4:
        return 16;
    case D3DFMT_DXT1:
        return 4;
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return 8;
    default:
        return 0;
    }
}

UINT FormatPitch(D3DFORMAT format, UINT width)
{
    if (IsDxtFormat(format))
        return (width + 3) / 4 * DxtBlockBytes(format);
    // Rows are not padded: an R8G8B8 width of 5 gives 15 bytes. Formats without a size give 0.
    return width * BitsPerPixel(format) / 8;
}

UINT FormatRows(D3DFORMAT format, UINT height)
{
    return IsDxtFormat(format) ? (height + 3) / 4 : height;
}

void ReadTexels(D3DFORMAT format, const BYTE* bits, UINT pitch, const RECT& rect, DWORD* texels)
{
    UINT width = static_cast<UINT>(rect.right - rect.left);
    if (!IsDxtFormat(format)) {
        UINT bytes = BitsPerPixel(format) / 8;
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            const BYTE* row = bits + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(rect.left) * bytes;
            for (UINT x = 0; x < width; ++x)
                *texels++ = DecodeTexel(format, row + x * bytes);
        }
        return;
    }
    UINT blockBytes = DxtBlockBytes(format);
    DWORD block[16];
    // Starting at -1 makes the first texel decode its block, because x/4 of a texel inside the
    // image is never -1. After that, a block is decoded again only when x or y moves into a
    // different block.
    LONG cachedX = -1, cachedY = -1;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            if (x / 4 != cachedX || y / 4 != cachedY) {
                cachedX = x / 4;
                cachedY = y / 4;
                // The pitch here is per block row, so the offset uses the block row cachedY and
                // not the texel row y.
                DecodeDxtBlock(format, bits + static_cast<std::size_t>(cachedY) * pitch + cachedX * blockBytes, block);
            }
            *texels++ = block[(y & 3) * 4 + (x & 3)];
        }
    }
}

void WriteTexels(D3DFORMAT format, BYTE* bits, UINT pitch, UINT imageWidth, UINT imageHeight, const RECT& rect,
                 const DWORD* texels)
{
    UINT width = static_cast<UINT>(rect.right - rect.left);
    if (!IsDxtFormat(format)) {
        UINT bytes = BitsPerPixel(format) / 8;
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            BYTE* row = bits + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(rect.left) * bytes;
            for (UINT x = 0; x < width; ++x)
                EncodeTexel(format, *texels++, row + x * bytes);
        }
        return;
    }
    UINT blockBytes = DxtBlockBytes(format);
    // Visits every block the rectangle overlaps, from the block holding its top-left texel to the
    // last block that starts before its right or bottom edge.
    for (LONG by = rect.top / 4; by * 4 < rect.bottom; ++by) {
        for (LONG bx = rect.left / 4; bx * 4 < rect.right; ++bx) {
            BYTE* blockBits = bits + static_cast<std::size_t>(by) * pitch + bx * blockBytes;
            DWORD block[16];
            DecodeDxtBlock(format, blockBits, block);
            for (int i = 0; i < 16; ++i) {
                LONG x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                    // Texels inside the rectangle take the new values. Texels outside it but
                    // inside the image keep the values just decoded from the block.
                    block[i] = texels[static_cast<std::size_t>(y - rect.top) * width + (x - rect.left)];
                } else if (static_cast<UINT>(x) >= imageWidth || static_cast<UINT>(y) >= imageHeight) {
                    // Texels past the image's edge repeat the nearest one inside, so they do not
                    // pull the block's end points towards stale colours.
                    LONG cx = x < rect.right ? x : rect.right - 1, cy = y < rect.bottom ? y : rect.bottom - 1;
                    // A texel clamped this way can still lie left of or above the rectangle. It
                    // then keeps its decoded value.
                    if (cx >= rect.left && cy >= rect.top)
                        block[i] = texels[static_cast<std::size_t>(cy - rect.top) * width + (cx - rect.left)];
                }
            }
            // The patched block is encoded in place over the old one, so texels outside the
            // rectangle come back only near their old values.
            EncodeDxtBlock(format, block, blockBits);
        }
    }
}

} // namespace D3D8Impl
