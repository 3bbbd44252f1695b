// Pixel formats of the Direct3D 8 stand-in: sizes, and conversion of image rectangles to and
// from 0xAARRGGBB texels (the common currency of surface loading and mip filtering).
#pragma once

#include "D3D8.h"

namespace D3D8Impl {

bool IsDxtFormat(D3DFORMAT format);
// The formats of textures and image surfaces.
bool IsTextureFormat(D3DFORMAT format);
// The formats of back buffers and render-target textures.
bool IsTargetFormat(D3DFORMAT format);
UINT BitsPerPixel(D3DFORMAT format);
// Bytes per row (DXT: per row of blocks) and number of rows (DXT: block rows) of an image.
UINT FormatPitch(D3DFORMAT format, UINT width);
UINT FormatRows(D3DFORMAT format, UINT height);
inline UINT FormatBytes(D3DFORMAT format, UINT width, UINT height)
{
    return FormatPitch(format, width) * FormatRows(format, height);
}

// Reads the rectangle (inside the image) as rect width x rect height texels, row by row.
void ReadTexels(D3DFORMAT format, const BYTE* bits, UINT pitch, const RECT& rect, DWORD* texels);
// Writes texels into the rectangle. For DXT every block the rectangle touches is decoded,
// patched and encoded again, so texels outside the rectangle keep their (near) values.
void WriteTexels(D3DFORMAT format, BYTE* bits, UINT pitch, UINT imageWidth, UINT imageHeight, const RECT& rect,
                 const DWORD* texels);

} // namespace D3D8Impl
