/*
 * Decodes a PVR version 2 file in order: header checks, pixel type to engine format, image
 * creation with its level count, then the level data after the 52-byte header. Bytes left after
 * the last level become a hit mask sized to the image. Every rejected file ends in a panic under
 * the reported source name.
 */
#include "PvrReader.h"

#include "Diagnostics.h"
#include "HitMaskTexture.h"
#include "LittleEndian.h"
#include "MemoryTexture.h"
#include "TextureFileLevels.h"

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

} // namespace

namespace Detail {

void ReadPvrImage(MemoryTexture& image, const std::uint8_t* data, int size)
{
    // The size test comes first so no header field is read past the buffer; the first word must
    // repeat the header size, offset 44 must hold the tag, and the surface count must be at least
    // one.
    if (size < kHeaderSize || ReadU32LE(data) != kHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0 ||
        ReadU32LE(data + 48) < 1)
        Panic(kSourceFile, kHeaderLine, "Invalid PVR header");

    const int height = HeaderInt(ReadU32LE(data + 4));
    const int width = HeaderInt(ReadU32LE(data + 8));
    const std::uint32_t mipMapCount = ReadU32LE(data + 12);
    const std::uint32_t flags = ReadU32LE(data + 16);
    const std::uint32_t alphaMask = ReadU32LE(data + 40);
    const std::uint32_t surfaces = ReadU32LE(data + 48);
    // The low byte of flags is the pixel type; the mip-map, twiddle and cube-map flags sit above
    // it.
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
        // A non-zero alpha mask selects the alpha variant.
        format = alphaMask ? PixelFormat_PVRTC2Alpha : PixelFormat_PVRTC2;
        break;
    case kTypePVRTC4:
        format = alphaMask ? PixelFormat_PVRTC4Alpha : PixelFormat_PVRTC4;
        break;
    default:
        Panic(kSourceFile, kPixelFormatLine, "Unsupported PVR pixel format");
    }

    // Computed in long long so that a count of 0xFFFFFFFF plus the base level cannot wrap; without
    // the mip-map flag only the base level counts, and a total above int range is passed as -1.
    const long long levels = (flags & kMipMapsFlag) ? static_cast<long long>(mipMapCount) + 1 : 1;
    CreateForFileData(image, width, height, format, 1.0f, 1.0f, levels > 0x7FFFFFFF ? -1 : static_cast<int>(levels),
                      size, kHeaderSize, kLevelDataLine, "Invalid PVR header");

    const long long end = ReadLevelData(image, data, size, kHeaderSize, kLevelDataLine, "Invalid PVR header");

    // For example, levels ending at 1024 in a 1040-byte file leave 16 bytes for the hit mask.
    const int rest = size - static_cast<int>(end);
    if (rest > 0)
        image.SetHitMask(
            std::make_unique<HitMaskTexture>(data + end, rest, image.GetImageWidth(), image.GetImageHeight()));
}

} // namespace Detail

} // namespace Vell
