// Single-texel decoding of PVRTC data with 2 or 4 bits per pixel, for pixel queries of
// compressed memory textures: each query unpacks the 2 x 2 blocks around the texel, without
// allocating.
//
// The decoding is the PVRTC reference decompression with image tiling off: neighbourhoods are
// clamped at the edges of the image, not wrapped. The variants with and without alpha decode
// alike. Blocks are read in twiddled (Morton) order.
#pragma once

#include "Color.h"

#include <cstdint>

namespace Vell {

// The texel (x, y) of PVRTC data of a square power-of-two texture (BitsPerPixel 2 or 4). The
// caller keeps the coordinates inside the texture; the data must hold at least 2 x 2 blocks.
template <int BitsPerPixel>
Color GetPixelFromPVRTCImageHelper(int x, int y, const std::uint8_t* data, int width, int height);

extern template Color GetPixelFromPVRTCImageHelper<2>(int, int, const std::uint8_t*, int, int);
extern template Color GetPixelFromPVRTCImageHelper<4>(int, int, const std::uint8_t*, int, int);

} // namespace Vell
