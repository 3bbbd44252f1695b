/*
 * Gives textures their default memory size and pixel colour. It loads a PlainTexture by decoding
 * the file into a MemoryTexture and uploading that.
 */
#include "Texture.h"

#include "FileAttributes.h"
#include "FileStream.h"
#include "MemoryTexture.h"
#include "TextureFiles.h"

namespace Vell {

namespace {

// File mode of the texture loaders: Read.
constexpr int kTextureFileMode = 1;

} // namespace

Texture::~Texture() = default;

int Texture::GetMemorySize() const
{
    // A 32-bit format at 256 x 256 gives 32 * 256 * 256 / 8 = 262144 bytes.
    return GetBitsPerPixel(m_pixelFormat) * m_textureWidth * m_textureHeight / 8;
}

Color Texture::GetPixel(int, int) const
{
    return Color::White();
}

void PlainTexture::Load(Stream& stream, int imageType, int loadFlags)
{
    // The decoded image lives only until Upload returns.
    MemoryTexture image;
    image.Load(stream, imageType);
    Upload(image, loadFlags);
}

void PlainTexture::LoadFromFile(const std::string& path)
{
    FileAttributes* attributes = FileAttributes::Instance();
    int loadFlags = 0;
    if (attributes->GetBool(path, "PixelAccess", false))
        loadFlags |= PixelAccess;
    if (attributes->GetBool(path, "MipMaps", false))
        loadFlags |= MipMaps;
    FileStream stream(path, kTextureFileMode);
    Load(stream, GetImageType(path), loadFlags);
}

} // namespace Vell
