/*
 * Maps each pixel format to its storage cost in bits per pixel; block-compressed formats give
 * their average per texel over a block.
 */
#include "PixelFormat.h"

namespace Vell {

int GetBitsPerPixel(int format)
{
    switch (format) {
    case PixelFormat_A8R8G8B8:
        return 32;
    case PixelFormat_R8G8B8:
        return 24;
    case PixelFormat_A4R4G4B4:
    case PixelFormat_R5G6B5:
    case PixelFormat_RGB5A3:
        return 16;
    // A DXT3 or DXT5 block stores 16 texels in 128 bits; a DXT1 block stores them in 64.
    case PixelFormat_DXT3:
    case PixelFormat_DXT5:
        return 8;
    case PixelFormat_DXT1:
    case PixelFormat_PVRTC4:
    case PixelFormat_PVRTC4Alpha:
        return 4;
    case PixelFormat_PVRTC2:
    case PixelFormat_PVRTC2Alpha:
        return 2;
    default:
        return 0;
    }
}

} // namespace Vell
