// DXT1/3/5 (S3TC) blocks to and from 0xAARRGGBB texels. The decoder serves drivers without
// S3TC support and format conversions; the encoder serves conversions into DXT surfaces and
// the generated mip levels of DXT textures (a simple bounding-box fit: good enough for
// minified levels, not an offline-quality compressor).
#pragma once

#include "D3D8.h"

namespace D3D8Impl {

// The 16 texels of one block, row by row, top row first.
void DecodeDxtBlock(D3DFORMAT format, const BYTE* block, DWORD texels[16]);
void EncodeDxtBlock(D3DFORMAT format, const DWORD texels[16], BYTE* block);

} // namespace D3D8Impl
