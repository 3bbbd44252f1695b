// The engine's pixel formats: how a texture's texels are stored in its level data.
//
// The values are part of the engine's interface with its texture files and the platform
// textures; they never change.
#pragma once

namespace Vell {

enum PixelFormat : int {
    // 32-bit word 0xAARRGGBB: the bytes blue, green, red, alpha in memory.
    PixelFormat_A8R8G8B8 = 0,
    // 16-bit word, alpha in the top nibble, then red, green, blue.
    PixelFormat_A4R4G4B4 = 1,
    // Three bytes per pixel: blue, green, red in memory (the 24-bit word 0xRRGGBB).
    PixelFormat_R8G8B8 = 2,
    // 16-bit word, red in the top 5 bits, green in the middle 6, blue in the low 5.
    PixelFormat_R5G6B5 = 3,
    // 16-bit RGB5A3 texels in tiles of 4 x 4.
    PixelFormat_RGB5A3 = 4,
    PixelFormat_DXT1 = 5,
    PixelFormat_DXT3 = 6,
    PixelFormat_DXT5 = 7,
    PixelFormat_PVRTC2 = 8,
    PixelFormat_PVRTC2Alpha = 9,
    PixelFormat_PVRTC4 = 10,
    PixelFormat_PVRTC4Alpha = 11,
};

// Bits per pixel of a format; 0 for a value that is no format.
int GetBitsPerPixel(int format);

inline bool IsDxtFormat(int format)
{
    return format >= PixelFormat_DXT1 && format <= PixelFormat_DXT5;
}

inline bool IsPvrtcFormat(int format)
{
    return format >= PixelFormat_PVRTC2 && format <= PixelFormat_PVRTC4Alpha;
}

// PVRTC with 2 bits per pixel (blocks of 8 x 4 texels); the 4-bit forms use 4 x 4.
inline bool IsPvrtc2Format(int format)
{
    return format == PixelFormat_PVRTC2 || format == PixelFormat_PVRTC2Alpha;
}

} // namespace Vell
