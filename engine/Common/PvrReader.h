// Reading PVR version 2 texture files (uncompressed and PVRTC images with their mip levels and an
// optional hit mask after the levels) into memory textures.
//
// Level data is taken as stored: byte orders of uncompressed data are not converted.
#pragma once

#include <cstdint>

namespace Vell {
class MemoryTexture;

namespace Detail {
// Decodes the size bytes of a PVR file into image, which is created afresh; bytes after the last
// level become its hit mask. A damaged or unsupported file is a panic; the level data must be
// complete.
void ReadPvrImage(MemoryTexture& image, const std::uint8_t* data, int size);
} // namespace Detail

} // namespace Vell
