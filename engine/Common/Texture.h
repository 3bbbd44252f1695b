// Vell::Texture: what every texture of the engine has in common, and the two kinds the renderer
// draws with (PlainTexture, read from an image file; RenderTargetTexture, drawn into by a
// scene). Their Direct3D implementations live with the platform; the CPU-side image is
// Vell::MemoryTexture.
//
// Sizes: the image size is the picture's; the texture size is the allocated one (DXT sizes
// rounded up to multiples of 4 in memory, powers of two on the device). The scale is the ratio of
// the stored image size to the picture's source size before it was scaled for storage, so the
// picture's natural size in a scene is its image size divided by the scale.
#pragma once

#include "Color.h"
#include "PixelFormat.h"

#include <string>

namespace Vell {

class MemoryTexture;
class Stream;

class Texture {
public:
    Texture() = default;
    virtual ~Texture();

    // The order of the virtual operations is the engine's.
    // Bits per pixel x texture width x texture height / 8.
    virtual int GetMemorySize() const;
    // The platform's texture object.
    virtual void* GetSystemHandle() = 0;
    // The texel's colour, for hit tests and colour picking. Default: opaque white.
    virtual Color GetPixel(int x, int y) const;

    float GetScaleU() const { return m_scaleU; }
    float GetScaleV() const { return m_scaleV; }
    // A scene that draws into a render target sets the scale from its own size.
    void SetScale(float scaleU, float scaleV)
    {
        m_scaleU = scaleU;
        m_scaleV = scaleV;
    }
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    int GetTextureWidth() const { return m_textureWidth; }
    int GetTextureHeight() const { return m_textureHeight; }
    int GetPixelFormat() const { return m_pixelFormat; }

protected:
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;

    float m_scaleU = 1.0f;
    float m_scaleV = 1.0f;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    int m_pixelFormat = PixelFormat_A8R8G8B8;
};

// A texture read from an image file and uploaded to the device.
class PlainTexture : public Texture {
public:
    // Load flags.
    enum LoadFlags {
        // Use the file's mip chain, or generate one.
        MipMaps = 1,
        // Keep a CPU copy so that GetPixel answers real texels.
        PixelAccess = 2,
    };

    // Whether a CPU copy exists.
    virtual bool HasPixelAccess() const = 0;
    // Replaces the device texture with the image (and the CPU copy, with PixelAccess).
    virtual void Upload(const MemoryTexture& image, int loadFlags) = 0;

    // Decodes the stream's image (see GetImageType) and uploads it.
    void Load(Stream& stream, int imageType, int loadFlags);
    // Loads a texture file with the load flags its file attributes "PixelAccess" and "MipMaps"
    // ask for.
    void LoadFromFile(const std::string& path);
};

// A texture that a scene renders into.
class RenderTargetTexture : public Texture {
};

} // namespace Vell
