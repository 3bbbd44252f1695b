#include "PvrReader.h"

#include "Diagnostics.h"
#include "HitMaskTexture.h"
#include "MemoryTexture.h"
#include "MemoryUtils.h"

#include <cstring>
#include <memory>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Texture";
constexpr int kHeaderLine = 612;
constexpr int kTwiddledLine = 620;
constexpr int kCubemapLine = 623;
constexpr int kMultiSurfaceLine = 626;
constexpr int kPixelFormatLine = 657;
constexpr int kLevelDataLine = 671;

constexpr int kHeaderSize = 52;
constexpr std::uint32_t kMipMapsFlag = 0x100;
constexpr std::uint32_t kTwiddledFlag = 0x200;
constexpr std::uint32_t kCubeMapFlag = 0x1000;

// Pixel types of the header's flags.
constexpr std::uint32_t kTypeARGB4444 = 16;
constexpr std::uint32_t kTypeARGB8888 = 18;
constexpr std::uint32_t kTypeRGB565 = 19;
constexpr std::uint32_t kTypeRGB888 = 21;
constexpr std::uint32_t kTypePVRTC2 = 24;
constexpr std::uint32_t kTypePVRTC4 = 25;

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Values beyond the int range stay out of range for Create's checks.
int ToInt(std::uint32_t value)
{
    return value > 0x7FFFFFFFu ? -1 : static_cast<int>(value);
}

} // namespace

namespace Detail {

void ReadPvrImage(MemoryTexture& image, const std::uint8_t* data, int size)
{
    if (size < kHeaderSize || ReadU32(data) != kHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0 ||
        ReadU32(data + 48) < 1)
        Panic(kSourceFile, kHeaderLine, "Invalid PVR header");

    const int height = ToInt(ReadU32(data + 4));
    const int width = ToInt(ReadU32(data + 8));
    const std::uint32_t mipMapCount = ReadU32(data + 12);
    const std::uint32_t flags = ReadU32(data + 16);
    const std::uint32_t alphaMask = ReadU32(data + 40);
    const std::uint32_t surfaces = ReadU32(data + 48);
    const std::uint32_t pixelType = flags & 0xFF;
    const bool compressed = pixelType == kTypePVRTC2 || pixelType == kTypePVRTC4;

    if ((flags & kTwiddledFlag) && !compressed)
        Panic(kSourceFile, kTwiddledLine, "PVR uncompressed texture should be untwiddled.\n");
    if (flags & kCubeMapFlag)
        Panic(kSourceFile, kCubemapLine, "Cubemaps are not supported.\n");
    if (surfaces > 1)
        Panic(kSourceFile, kMultiSurfaceLine, "Multi-surface pvr files are not supported.\n");

    int format;
    switch (pixelType) {
    case kTypeARGB4444:
        format = PixelFormat_A4R4G4B4;
        break;
    case kTypeARGB8888:
        format = PixelFormat_A8R8G8B8;
        break;
    case kTypeRGB565:
        format = PixelFormat_R5G6B5;
        break;
    case kTypeRGB888:
        format = PixelFormat_R8G8B8;
        break;
    case kTypePVRTC2:
        format = alphaMask ? PixelFormat_PVRTC2Alpha : PixelFormat_PVRTC2;
        break;
    case kTypePVRTC4:
        format = alphaMask ? PixelFormat_PVRTC4Alpha : PixelFormat_PVRTC4;
        break;
    default:
        Panic(kSourceFile, kPixelFormatLine, "Unsupported PVR pixel format");
    }

    const long long levels = (flags & kMipMapsFlag) ? static_cast<long long>(mipMapCount) + 1 : 1;
    image.Create(width, height, format, 1.0f, 1.0f, levels > 0x7FFFFFFF ? -1 : static_cast<int>(levels));

    // An empty image has no levels to read.
    const int levelCount = image.GetMipData(0) ? image.GetMipCount() : 0;

    // The header's sizes decide how much level data there is; a file that ends before it does is
    // damaged.
    long long end = kHeaderSize;
    for (int level = 0; level < levelCount; ++level)
        end += image.GetMipSize(level);
    if (end > size)
        Panic(kSourceFile, kLevelDataLine, "Invalid PVR header");

    const std::uint8_t* source = data + kHeaderSize;
    for (int level = 0; level < levelCount; ++level) {
        const int levelSize = image.GetMipSize(level);
        MemCopy(image.GetMipData(level), source, static_cast<std::size_t>(levelSize));
        source += levelSize;
    }

    const int rest = size - static_cast<int>(end);
    if (rest > 0)
        image.SetHitMask(std::make_unique<HitMaskTexture>(source, rest, image.GetImageWidth(), image.GetImageHeight()));
}

} // namespace Detail

} // namespace Vell
