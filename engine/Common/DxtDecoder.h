// Single-texel decoding of DXT1, DXT3 and DXT5 (S3TC) block data, for pixel queries of
// compressed memory textures: each query decodes one 4 x 4 block, without allocating.
#pragma once

#include "Color.h"
#include "PixelFormat.h"

#include <cstdint>

namespace Vell {

// The texel (x, y) of DXT data of the given texture size, for Format PixelFormat_DXT1,
// PixelFormat_DXT3 or PixelFormat_DXT5. Sizes that are not multiples of 4 and coordinates
// outside the size are panics.
template <int Format>
Color GetPixelFromDXTImageHelper(int x, int y, const std::uint8_t* data, int width, int height);

extern template Color GetPixelFromDXTImageHelper<PixelFormat_DXT1>(int, int, const std::uint8_t*, int, int);
extern template Color GetPixelFromDXTImageHelper<PixelFormat_DXT3>(int, int, const std::uint8_t*, int, int);
extern template Color GetPixelFromDXTImageHelper<PixelFormat_DXT5>(int, int, const std::uint8_t*, int, int);

} // namespace Vell
