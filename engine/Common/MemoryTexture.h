// Vell::MemoryTexture: a CPU-side image, as the texture files are read into it and as the
// platform textures upload it.
//
// It owns up to 12 mip levels of texture memory (TextureMemory.h; the first mip-count in use,
// level 0 the largest) and, for PVR files that carry one, a hit mask. GetPixel reads level 0
// and decodes compressed formats one texel at a time.
//
// Loading decodes into a fresh image and takes it over only when the whole file was read, so a
// damaged file (fatal, or a Vell::ReadError under a Vell::ReadGuard) leaves the texture as it was.
#pragma once

#include "Texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vell {

class HitMaskTexture;
class Stream;

class MemoryTexture : public Texture {
public:
    static constexpr int MaxMipLevels = 12;
    // Limits that Create asserts: sizes 0 to MaxSize, 1 to MaxMipCount levels.
    static constexpr int MaxSize = 4095;
    static constexpr int MaxMipCount = 11;

    // 0 x 0, A8R8G8B8, one level, no data.
    MemoryTexture();
    MemoryTexture(int width, int height, int format, float scaleU, float scaleV, int mipCount);
    // Copies format, scale, sizes, mip count and every level's data; not the hit mask.
    MemoryTexture(const MemoryTexture& other);
    MemoryTexture& operator=(const MemoryTexture& other);
    // Moving takes everything, the hit mask included, and leaves other empty.
    MemoryTexture(MemoryTexture&& other) noexcept;
    MemoryTexture& operator=(MemoryTexture&& other) noexcept;
    ~MemoryTexture() override;

    // Frees the current levels and makes zeroed ones. DXT sizes are rounded up to multiples of 4
    // for the texture size; PVRTC images must be square with a power-of-two size. Sizes beyond
    // 0..MaxSize, mip counts beyond 1..MaxMipCount and other PVRTC sizes are fatal assertions.
    void Create(int width, int height, int format, float scaleU, float scaleV, int mipCount);

    // Level 0 to 11; null for a level not in use.
    std::uint8_t* GetMipData(int level);
    const std::uint8_t* GetMipData(int level) const;
    // Bytes of a level of this texture's format and texture size.
    int GetMipSize(int level) const;
    // The bytes of all levels that Create would make for these arguments, without making them;
    // 0 when Create would refuse them or make no levels (an empty image).
    static long long GetDataSize(int width, int height, int format, int mipCount);
    // Bytes per row of level 0: bits per pixel x texture width / 8.
    int GetPitch() const;
    int GetMipCount() const { return m_mipCount; }

    // The hit mask read from a PVR file, or null.
    const HitMaskTexture* GetHitMask() const { return m_hitMask.get(); }
    void SetHitMask(std::unique_ptr<HitMaskTexture> hitMask);

    // Reads the whole stream and decodes it as an image of the type (GetImageType). A stream
    // that delivers fewer bytes than its size, a damaged file and an unknown type are fatal.
    void Load(Stream& stream, int imageType);
    // Loads a texture file with the image type of its extension.
    void LoadFromFile(const std::string& path);

    // Level 0 only.
    int GetMemorySize() const override;
    // A memory texture has no platform object: fatal.
    void* GetSystemHandle() override;
    // The texel of level 0; 0 (transparent black) outside the image size.
    Color GetPixel(int x, int y) const override;

private:
    void FreeLevels();
    void CopyFrom(const MemoryTexture& other);
    void MoveFrom(MemoryTexture& other);
    // Takes over the image of a freshly decoded texture (and its hit mask, when it has one).
    void TakeImage(MemoryTexture& decoded);

    int m_mipCount = 1;
    std::uint8_t* m_levels[MaxMipLevels] = {};
    std::unique_ptr<HitMaskTexture> m_hitMask;
};

} // namespace Vell
