// Reading DDS texture files (DXT1, DXT3, DXT5, 32-bit A8R8G8B8 and 16-bit A4R4G4B4 images with
// their mip levels) into memory textures.
#pragma once

#include <cstdint>

namespace Vell {
class MemoryTexture;

namespace Detail {
// Decodes the size bytes of a DDS file into image, which is created afresh. A damaged or
// unsupported file is a panic; the level data must be complete.
void ReadDdsImage(MemoryTexture& image, const std::uint8_t* data, int size);
} // namespace Detail

} // namespace Vell
