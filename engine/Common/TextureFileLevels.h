// What the DDS and PVR readers share: header counts as ints and the level data that follows the
// header.
#pragma once

#include "Diagnostics.h"
#include "MemoryTexture.h"
#include "MemoryUtils.h"

#include <cstdint>

namespace Vell::Detail {

// A header's 32-bit size or count; values beyond the int range stay out of range for
// MemoryTexture::Create's checks.
inline int HeaderInt(std::uint32_t value)
{
    return value > 0x7FFFFFFFu ? -1 : static_cast<int>(value);
}

// Creates the image's levels once the file is known to hold their data after offset: a header
// that claims more than the file holds is the panic message at line of the texture source,
// raised before anything is allocated. What Create refuses stays its own assertion.
inline void CreateForFileData(MemoryTexture& image, int width, int height, int format, float scaleU, float scaleV,
                              int mipCount, int size, int offset, int line, const char* message)
{
    if (offset + MemoryTexture::GetDataSize(width, height, format, mipCount) > size)
        Panic("Common/Texture", line, message);
    image.Create(width, height, format, scaleU, scaleV, mipCount);
}

// Fills the levels of the freshly created image from the file's size bytes, starting at offset
// (the end of the header), and returns where the level data ends. The header's sizes decide how
// much level data there is: a file that ends before it does is damaged, the panic message at
// line of the texture source.
inline long long ReadLevelData(MemoryTexture& image, const std::uint8_t* data, int size, int offset, int line,
                               const char* message)
{
    // An empty image has no levels to read.
    const int levelCount = image.GetMipData(0) ? image.GetMipCount() : 0;

    long long end = offset;
    for (int level = 0; level < levelCount; ++level)
        end += image.GetMipSize(level);
    if (end > size)
        Panic("Common/Texture", line, message);

    const std::uint8_t* source = data + offset;
    for (int level = 0; level < levelCount; ++level) {
        const int levelSize = image.GetMipSize(level);
        MemCopy(image.GetMipData(level), source, static_cast<std::size_t>(levelSize));
        source += levelSize;
    }
    return end;
}

} // namespace Vell::Detail
