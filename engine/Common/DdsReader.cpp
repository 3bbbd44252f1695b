/*
 * Checks a DDS file's magic and header size, picks the pixel format from the pixel-format flags,
 * the four-character code and the bit count, and hands the dimensions, UV scale and level count to
 * CreateForFileData before ReadLevelData reads the level data that starts right after the header.
 * Every rejection goes through Panic, so under a ReadGuard it becomes a ReadError and otherwise
 * ends the process.
 */
#include "DdsReader.h"

#include "Diagnostics.h"
#include "LittleEndian.h"
#include "MemoryTexture.h"
#include "TextureFileLevels.h"

#include <cstring>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Texture";
constexpr int kHeaderLine = 512;
constexpr int kDxtFormatLine = 527;
constexpr int kPixelFormatLine = 539;
constexpr int kLevelDataLine = 566;

// The header's size field must equal 124; with the 4-byte "DDS " magic in front, the level data
// begins at byte 128.
constexpr int kHeaderSize = 124;
constexpr int kDataOffset = 128;
constexpr std::uint32_t kFourCCFlag = 0x4;
constexpr std::uint32_t kRgbFlag = 0x40;

} // namespace

namespace Detail {

void ReadDdsImage(MemoryTexture& image, const std::uint8_t* data, int size)
{
    // A buffer shorter than magic plus header is refused before any field is read, so the fixed
    // offsets below stay inside it.
    if (size < kDataOffset || std::memcmp(data, "DDS ", 4) != 0 || ReadU32LE(data + 4) != kHeaderSize)
        Panic(kSourceFile, kHeaderLine, "Invalid DDS header");

    // Height comes before width in the header.
    const int height = HeaderInt(ReadU32LE(data + 12));
    const int width = HeaderInt(ReadU32LE(data + 16));
    const std::uint32_t mipMapCount = ReadU32LE(data + 28);
    const std::uint32_t sourceWidth = ReadU32LE(data + 32);
    const std::uint32_t sourceHeight = ReadU32LE(data + 36);
    const std::uint32_t pixelFlags = ReadU32LE(data + 80);
    const std::uint8_t* fourCC = data + 84;
    const std::uint32_t rgbBitCount = ReadU32LE(data + 88);

    int format;
    if (pixelFlags & kFourCCFlag) {
        if (std::memcmp(fourCC, "DXT1", 4) == 0)
            format = PixelFormat_DXT1;
        else if (std::memcmp(fourCC, "DXT3", 4) == 0)
            format = PixelFormat_DXT3;
        else if (std::memcmp(fourCC, "DXT5", 4) == 0)
            format = PixelFormat_DXT5;
        else
            Panic(kSourceFile, kDxtFormatLine, "Unsupported DXT format");
    } else if ((pixelFlags & kRgbFlag) && rgbBitCount == 32) {
        format = PixelFormat_A8R8G8B8;
    } else if ((pixelFlags & kRgbFlag) && rgbBitCount == 16) {
        // 16-bit files are A4R4G4B4 whatever their masks say.
        format = PixelFormat_A4R4G4B4;
    } else {
        Panic(kSourceFile, kPixelFormatLine, "Unsupported DDS pixel format");
    }

    // Both scales stay 1 unless the header gives a nonzero source width and height: a 256-wide
    // file with source width 200 gets scaleU 256 / 200 = 1.28.
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    if (sourceWidth != 0 && sourceHeight != 0) {
        scaleU = static_cast<float>(width) / static_cast<float>(sourceWidth);
        scaleV = static_cast<float>(height) / static_cast<float>(sourceHeight);
    }
    // A mip count of 0 or 1 both mean a single level.
    const int levels = mipMapCount > 1 ? HeaderInt(mipMapCount) : 1;

    CreateForFileData(image, width, height, format, scaleU, scaleV, levels, size, kDataOffset, kLevelDataLine,
                      "Invalid DDS header");
    ReadLevelData(image, data, size, kDataOffset, kLevelDataLine, "Invalid DDS header");
}

} // namespace Detail

} // namespace Vell
