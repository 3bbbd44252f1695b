// Reading PNG files through libpng into memory textures: RGB images become R8G8B8 (bytes blue,
// green, red), images with alpha or a transparency chunk A8R8G8B8. Palettes are expanded, 16-bit
// channels stripped to 8 bits; grey-scale images are not supported.
//
// libpng allocates texture memory (TextureMemory.h); its errors are panics and its warnings go
// to the log.
#pragma once

#include <cstdint>

namespace Vell {
class MemoryTexture;

namespace Detail {
// Decodes the size bytes of a PNG file into image, which is created afresh.
void ReadPngImage(MemoryTexture& image, const std::uint8_t* data, int size);
} // namespace Detail

} // namespace Vell
