/*
 * Keeps a CPU-side texture as up to MaxMipLevels separately allocated level buffers, plus an
 * optional hit mask, and reads single texels back out of level 0. Create, CopyFrom and TakeImage
 * all call FreeLevels first and then refill m_levels, so each non-null entry is owned by exactly
 * one texture. Load reads the whole stream into a scoped buffer, decodes it into a local texture
 * through the PNG, DDS or PVR reader, and only then moves the result in with TakeImage. GetMipSize
 * and GetDataSize share LevelSize, so sizes for allocation, copying and prediction agree.
 */
#include "MemoryTexture.h"

#include "DdsReader.h"
#include "Diagnostics.h"
#include "DxtDecoder.h"
#include "FileStream.h"
#include "HitMaskTexture.h"
#include "LittleEndian.h"
#include "MemoryUtils.h"
#include "PngReader.h"
#include "PvrReader.h"
#include "PvrtcDecoder.h"
#include "Stream.h"
#include "TextureFiles.h"
#include "TextureMemory.h"

#include <algorithm>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Texture";
constexpr int kCreateSizeLine = 118;
constexpr int kCreateMipCountLine = 119;
constexpr int kCreatePvrtcSizeLine = 131;
constexpr int kMipLevelLine = 167;
constexpr int kSystemHandleLine = 205;
constexpr int kStreamReadLine = 224;
constexpr int kImageTypeLine = 243;
constexpr int kPixelFormatLine = 318;

// File mode of the texture loaders: Read.
constexpr int kTextureFileMode = 1;

std::uint8_t* AllocateBlock(int size)
{
    if (size <= 0)
        return nullptr;
    return static_cast<std::uint8_t*>(Detail::AllocateTextureMemoryOrPanic(static_cast<std::size_t>(size)));
}

// A block of texture memory freed when it goes out of scope, also when a guarded read throws.
struct ScopedBlock {
    explicit ScopedBlock(int size) : data(AllocateBlock(size)) {}
    ~ScopedBlock() { Detail::FreeTextureMemory(data); }
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;
    std::uint8_t* data;
};

bool IsPowerOfTwo(int value)
{
    // A power of two has a single set bit, so clearing the lowest bit leaves zero: 8 & 7 is 0 but
    // 12 & 11 is 8; zero and negatives are rejected by the first test.
    return value > 0 && (value & (value - 1)) == 0;
}

void CheckMipLevel(int level)
{
    // Any level below MaxMipLevels passes, even one at or past m_mipCount, whose pointer is then
    // null.
    if (level < 0 || level >= MemoryTexture::MaxMipLevels)
        AssertFailed(kSourceFile, kMipLevelLine);
}

} // namespace

MemoryTexture::MemoryTexture() = default;

MemoryTexture::MemoryTexture(int width, int height, int format, float scaleU, float scaleV, int mipCount)
{
    Create(width, height, format, scaleU, scaleV, mipCount);
}

MemoryTexture::MemoryTexture(const MemoryTexture& other) : Texture()
{
    CopyFrom(other);
}

MemoryTexture& MemoryTexture::operator=(const MemoryTexture& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

MemoryTexture::MemoryTexture(MemoryTexture&& other) noexcept : Texture()
{
    MoveFrom(other);
}

MemoryTexture& MemoryTexture::operator=(MemoryTexture&& other) noexcept
{
    if (this != &other)
        MoveFrom(other);
    return *this;
}

MemoryTexture::~MemoryTexture()
{
    FreeLevels();
}

void MemoryTexture::FreeLevels()
{
    for (std::uint8_t*& level : m_levels) {
        Detail::FreeTextureMemory(level);
        level = nullptr;
    }
}

void MemoryTexture::CopyFrom(const MemoryTexture& other)
{
    FreeLevels();
    // A hit mask belongs to the image it was read with.
    m_hitMask.reset();
    Texture::operator=(other);
    m_mipCount = other.m_mipCount;
    for (int level = 0; level < MaxMipLevels; ++level) {
        // Only levels that hold data are copied; the rest stay null after FreeLevels.
        if (!other.m_levels[level])
            continue;
        const int size = other.GetMipSize(level);
        m_levels[level] = AllocateBlock(size);
        MemCopy(m_levels[level], other.m_levels[level], static_cast<std::size_t>(size));
    }
}

void MemoryTexture::MoveFrom(MemoryTexture& other)
{
    // The hit mask is moved before TakeImage because TakeImage keeps ours when the source has
    // none; moving first lets an empty source clear it.
    m_hitMask = std::move(other.m_hitMask);
    TakeImage(other);
    // These resets return the source to the default-constructed state (0 x 0, A8R8G8B8, one
    // level), so it stays usable after the move.
    other.m_scaleU = other.m_scaleV = 1.0f;
    other.m_imageWidth = other.m_imageHeight = 0;
    other.m_textureWidth = other.m_textureHeight = 0;
    other.m_pixelFormat = PixelFormat_A8R8G8B8;
    other.m_mipCount = 1;
}

void MemoryTexture::TakeImage(MemoryTexture& decoded)
{
    FreeLevels();
    Texture::operator=(decoded);
    m_mipCount = decoded.m_mipCount;
    std::copy(std::begin(decoded.m_levels), std::end(decoded.m_levels), std::begin(m_levels));
    // Nulling the source's pointers keeps its destructor from freeing the levels this texture now
    // owns.
    std::fill(std::begin(decoded.m_levels), std::end(decoded.m_levels), nullptr);
    // A file without a hit mask leaves an earlier one in place.
    if (decoded.m_hitMask)
        m_hitMask = std::move(decoded.m_hitMask);
}

void MemoryTexture::Create(int width, int height, int format, float scaleU, float scaleV, int mipCount)
{
    // Old levels are freed before the checks, so a failed assertion leaves no stale buffers
    // behind.
    FreeLevels();
    if (width < 0 || width > MaxSize || height < 0 || height > MaxSize)
        AssertFailed(kSourceFile, kCreateSizeLine);
    if (mipCount < 1 || mipCount > MaxMipCount)
        AssertFailed(kSourceFile, kCreateMipCountLine);

    m_pixelFormat = format;
    m_scaleU = scaleU;
    m_scaleV = scaleV;
    m_mipCount = mipCount;
    m_imageWidth = m_textureWidth = width;
    m_imageHeight = m_textureHeight = height;
    if (IsDxtFormat(format)) {
        // DXT textures are padded to whole 4 x 4 blocks: a width of 10 gives (13 & ~3) = 12, while
        // m_imageWidth keeps 10 for GetPixel's bounds.
        m_textureWidth = (width + 3) & ~3;
        m_textureHeight = (height + 3) & ~3;
    } else if (IsPvrtcFormat(format)) {
        if (width != height || !IsPowerOfTwo(width))
            AssertFailed(kSourceFile, kCreatePvrtcSizeLine);
    }

    // A zero width or height sets the sizes but allocates no level, so every m_levels entry stays
    // null.
    if (width > 0 && height > 0) {
        for (int level = 0; level < mipCount; ++level) {
            const int size = GetMipSize(level);
            m_levels[level] = AllocateBlock(size);
            MemSet(m_levels[level], static_cast<std::size_t>(size), 0);
        }
    }
}

std::uint8_t* MemoryTexture::GetMipData(int level)
{
    CheckMipLevel(level);
    return m_levels[level];
}

const std::uint8_t* MemoryTexture::GetMipData(int level) const
{
    CheckMipLevel(level);
    return m_levels[level];
}

namespace {

// Bytes of a level of a texture of that size and format.
int LevelSize(int textureWidth, int textureHeight, int format, int level)
{
    // Each level halves the texture size but never drops below 1 pixel; compressed formats then
    // round up to their minimum block area.
    int width = std::max(1, textureWidth >> level);
    int height = std::max(1, textureHeight >> level);
    if (IsDxtFormat(format)) {
        // Example: a 10 x 6 DXT image is stored as 12 x 8; level 1 becomes 6 x 4, padded to 8 x 4.
        width = (width + 3) & ~3;
        height = (height + 3) & ~3;
    } else if (IsPvrtc2Format(format)) {
        // PVRTC2 levels are at least 16 x 8 and PVRTC4 levels at least 8 x 8, so small levels
        // still hold whole compressed blocks.
        width = std::max(16, width);
        height = std::max(8, height);
    } else if (IsPvrtcFormat(format)) {
        width = std::max(8, width);
        height = std::max(8, height);
    }
    // Adding 7 before dividing rounds partial bytes up to a whole byte.
    return (height * GetBitsPerPixel(format) * width + 7) / 8;
}

} // namespace

int MemoryTexture::GetMipSize(int level) const
{
    CheckMipLevel(level);
    return LevelSize(m_textureWidth, m_textureHeight, m_pixelFormat, level);
}

long long MemoryTexture::GetDataSize(int width, int height, int format, int mipCount)
{
    // Unlike Create, a zero width or height gives 0 here instead of a valid empty texture, and
    // out-of-range arguments give 0 instead of a fatal assertion.
    if (width <= 0 || width > MaxSize || height <= 0 || height > MaxSize || mipCount < 1 || mipCount > MaxMipCount)
        return 0;
    if (IsPvrtcFormat(format) && (width != height || !IsPowerOfTwo(width)))
        return 0;
    // The texture size, as Create makes it.
    const int textureWidth = IsDxtFormat(format) ? (width + 3) & ~3 : width;
    const int textureHeight = IsDxtFormat(format) ? (height + 3) & ~3 : height;
    // The sum is kept in long long so that the largest allowed size across all levels cannot
    // overflow int.
    long long total = 0;
    for (int level = 0; level < mipCount; ++level)
        total += LevelSize(textureWidth, textureHeight, format, level);
    return total;
}

int MemoryTexture::GetPitch() const
{
    // The division truncates, so a format whose bits per row are not a multiple of 8 loses its
    // trailing bits.
    return GetBitsPerPixel(m_pixelFormat) * m_textureWidth / 8;
}

void MemoryTexture::SetHitMask(std::unique_ptr<HitMaskTexture> hitMask)
{
    m_hitMask = std::move(hitMask);
}

void MemoryTexture::Load(Stream& stream, int imageType)
{
    const int size = stream.GetSize();
    // For an empty stream AllocateBlock returns null and the read is skipped, so the reader
    // receives a null buffer of size 0.
    ScopedBlock file(size);
    const int read = size > 0 ? stream.Read(file.data, size, true) : 0;
    if (read < size)
        Panic(kSourceFile, kStreamReadLine, "Stream read error");

    // Decoding into a separate texture leaves this one untouched if a reader fails; the buffer and
    // the partly decoded levels are freed when the scope ends.
    MemoryTexture decoded;
    switch (imageType) {
    case ImageType_Png:
        Detail::ReadPngImage(decoded, file.data, size);
        break;
    case ImageType_Dds:
        Detail::ReadDdsImage(decoded, file.data, size);
        break;
    case ImageType_Pvr:
        Detail::ReadPvrImage(decoded, file.data, size);
        break;
    default:
        Panic(kSourceFile, kImageTypeLine, "Invalid image type");
    }
    TakeImage(decoded);
}

void MemoryTexture::LoadFromFile(const std::string& path)
{
    FileStream stream(path, kTextureFileMode);
    Load(stream, GetImageType(path));
}

int MemoryTexture::GetMemorySize() const
{
    return Texture::GetMemorySize();
}

void* MemoryTexture::GetSystemHandle()
{
    Panic(kSourceFile, kSystemHandleLine, "Memory texture doesn't have a system handle");
}

Color MemoryTexture::GetPixel(int x, int y) const
{
    // Bounds use the image size, not the padded texture size, so DXT padding texels read as
    // transparent black.
    if (x < 0 || y < 0 || x >= m_imageWidth || y >= m_imageHeight)
        return Color(0u);
    const std::uint8_t* data = m_levels[0];
    const std::size_t pitch = static_cast<std::size_t>(GetPitch());
    const std::size_t row = static_cast<std::size_t>(y) * pitch;

    switch (m_pixelFormat) {
    case PixelFormat_A8R8G8B8:
        return Color(ReadU32LE(data + row + 4 * static_cast<std::size_t>(x)));
    case PixelFormat_A4R4G4B4: {
        const std::uint32_t v = ReadU16LE(data + row + 2 * static_cast<std::size_t>(x));
        // Multiplying a 4-bit channel by 17 spreads 0..15 over 0..255: 15 x 17 = 255.
        return Color(static_cast<int>(v >> 8 & 15) * 17, static_cast<int>(v >> 4 & 15) * 17,
                     static_cast<int>(v & 15) * 17, static_cast<int>(v >> 12) * 17);
    }
    case PixelFormat_R8G8B8: {
        // Stored blue first, the layout of the 24-bit word 0xRRGGBB that the readers write.
        const std::uint8_t* p = data + row + 3 * static_cast<std::size_t>(x);
        return Color(0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
                     p[0]);
    }
    case PixelFormat_R5G6B5: {
        const std::uint32_t v = ReadU16LE(data + row + 2 * static_cast<std::size_t>(x));
        // 5-bit channels scale by 33 >> 2 (31 gives 1023 >> 2 = 255) and the 6-bit green by 65 >>
        // 4 (63 gives 4095 >> 4 = 255).
        return Color(static_cast<int>((v >> 11) * 33 >> 2), static_cast<int>((v >> 5 & 63) * 65 >> 4),
                     static_cast<int>((v & 31) * 33 >> 2), 255);
    }
    case PixelFormat_RGB5A3: {
        // Texels are stored in 4 x 4 tiles of 32 bytes, each tile row 8 bytes; for x = 5, y = 6
        // the offset is 4 x pitch + 32 + 2 x 8 + 1 x 2 = 4 x pitch + 50.
        const std::size_t offset = static_cast<std::size_t>(y / 4) * 4 * pitch + static_cast<std::size_t>(x / 4) * 32 +
                                   static_cast<std::size_t>(y & 3) * 8 + static_cast<std::size_t>(x & 3) * 2;
        // Tiles of a width that is not a multiple of 4 reach past the row; past the level's end
        // there is no texel.
        if (offset + 2 > static_cast<std::size_t>(GetMipSize(0)))
            return Color(0u);
        return Color::FromRGB5A3(static_cast<std::uint16_t>(ReadU16LE(data + offset)));
    }
    case PixelFormat_DXT1:
        // Compressed decoders receive the padded texture size, because block positions depend on
        // it rather than on the image size.
        return GetPixelFromDXTImageHelper<PixelFormat_DXT1>(x, y, data, m_textureWidth, m_textureHeight);
    case PixelFormat_DXT3:
        return GetPixelFromDXTImageHelper<PixelFormat_DXT3>(x, y, data, m_textureWidth, m_textureHeight);
    case PixelFormat_DXT5:
        return GetPixelFromDXTImageHelper<PixelFormat_DXT5>(x, y, data, m_textureWidth, m_textureHeight);
    case PixelFormat_PVRTC2:
    case PixelFormat_PVRTC2Alpha:
        return GetPixelFromPVRTCImageHelper<2>(x, y, data, m_textureWidth, m_textureHeight);
    case PixelFormat_PVRTC4:
    case PixelFormat_PVRTC4Alpha:
        return GetPixelFromPVRTCImageHelper<4>(x, y, data, m_textureWidth, m_textureHeight);
    default:
        Panic(kSourceFile, kPixelFormatLine, "Unsupported texture pixel format");
    }
}

} // namespace Vell
