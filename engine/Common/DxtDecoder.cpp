/*
 * Reads one pixel from a DXT1, DXT3 or DXT5 image. It finds the pixel's 4 x 4 block, rebuilds the
 * block's four-colour palette from its two R5G6B5 endpoints and picks the texel's 2-bit index. For
 * DXT3 and DXT5 the alpha is then replaced with the block's explicit or interpolated value.
 * Nothing is cached, so every call decodes its block's palette again.
 */
#include "DxtDecoder.h"

#include "Diagnostics.h"
#include "LittleEndian.h"

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/DXTDecoder";
constexpr int kSizeLine = 31;
constexpr int kBoundsLine = 33;

struct Rgba {
    int r, g, b, a;
};

Rgba ExpandR5G6B5(std::uint32_t v)
{
    const int r = static_cast<int>(v >> 11 & 31);
    const int g = static_cast<int>(v >> 5 & 63);
    const int b = static_cast<int>(v & 31);
    // The high bits are repeated into the low bits so that full scale maps to 255: for red 31, 31
    // << 3 | 31 >> 2 = 248 | 7 = 255, while 0 stays 0.
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255};
}

// The four colours of a block's colour part (8 bytes). DXT1 blocks whose colour 0 does not
// exceed colour 1 have three colours and transparent black.
void DecodePalette(const std::uint8_t* colourPart, bool dxt1, Rgba palette[4])
{
    const std::uint32_t c0 = ReadU16LE(colourPart);
    const std::uint32_t c1 = ReadU16LE(colourPart + 2);
    const Rgba a = ExpandR5G6B5(c0);
    const Rgba b = ExpandR5G6B5(c1);
    palette[0] = a;
    palette[1] = b;
    if (dxt1 && c0 <= c1) {
        palette[2] = {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 255};
        palette[3] = {0, 0, 0, 0};
    } else {
        // Thirds are rounded down: endpoints with red 255 and 0 give 170 and 85.
        palette[2] = {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255};
        palette[3] = {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255};
    }
}

int ColourIndex(const std::uint8_t* colourPart, int row, int column)
{
    // Bytes 4 to 7 each hold one row, two bits per texel, with column 0 in the lowest bits.
    return colourPart[4 + row] >> (2 * column) & 3;
}

int Dxt3Alpha(const std::uint8_t* alphaPart, int row, int column)
{
    // Four bits per texel are scaled by 17, so 15 becomes 255 and 0 stays 0.
    return static_cast<int>(ReadU16LE(alphaPart + 2 * row) >> (4 * column) & 15) * 17;
}

int Dxt5Alpha(const std::uint8_t* alphaPart, int row, int column)
{
    const int a0 = alphaPart[0];
    const int a1 = alphaPart[1];
    // The 48 index bits form two 24-bit groups, rows 0 and 1 from byte 2 and rows 2 and 3 from
    // byte 5; within a group each row takes 12 bits and each texel 3.
    const std::uint8_t* bits = alphaPart + (row < 2 ? 2 : 5);
    const std::uint32_t rows = static_cast<std::uint32_t>(bits[0]) | static_cast<std::uint32_t>(bits[1]) << 8 |
                               static_cast<std::uint32_t>(bits[2]) << 16;
    const int index = static_cast<int>(rows >> (12 * (row & 1) + 3 * column) & 7);
    switch (index) {
    case 0:
        return a0;
    case 1:
        return a1;
    default:
        break;
    }
    // With a0 > a1, indices 2 to 7 step evenly between the two with rounding: for a0 255 and a1 0,
    // index 2 gives (6 x 255 + 3) / 7 = 219.
    if (a0 > a1)
        return ((8 - index) * a0 + (index - 1) * a1 + 3) / 7;
    // Otherwise indices 2 to 5 give four in-between values, while 6 and 7 are fixed at 0 and 255.
    if (index == 6)
        return 0;
    if (index == 7)
        return 255;
    return ((6 - index) * a0 + (index - 1) * a1 + 2) / 5;
}

} // namespace

template <int Format>
Color GetPixelFromDXTImageHelper(int x, int y, const std::uint8_t* data, int width, int height)
{
    static_assert(Format == PixelFormat_DXT1 || Format == PixelFormat_DXT3 || Format == PixelFormat_DXT5);
    // A width or height that is not a multiple of 4 is refused before any block is addressed.
    if ((width & 3) != 0 || (height & 3) != 0)
        Panic(kSourceFile, kSizeLine,
              "GetPixelFromDXTImageHelper(): DXT image width and height must be divisible by 4");
    if (x < 0 || y < 0 || x >= width || y >= height)
        Panic(kSourceFile, kBoundsLine, "GetPixelFromDXTImageHelper(): Pixel coordinate out of image bounds");

    constexpr int blockSize = Format == PixelFormat_DXT1 ? 8 : 16;
    // Blocks are stored row by row, width / 4 to a row: at width 16, pixel (5, 9) is in block 2 x
    // 4 + 1 = 9.
    const std::uint8_t* block =
        data + (static_cast<std::size_t>(width / 4) * static_cast<std::size_t>(y / 4) + x / 4) * blockSize;
    // DXT3 and DXT5 blocks put 8 bytes of alpha before the colour part.
    const std::uint8_t* colourPart = Format == PixelFormat_DXT1 ? block : block + 8;
    const int row = y & 3;
    const int column = x & 3;

    Rgba palette[4];
    DecodePalette(colourPart, Format == PixelFormat_DXT1, palette);
    Rgba texel = palette[ColourIndex(colourPart, row, column)];
    if constexpr (Format == PixelFormat_DXT3)
        texel.a = Dxt3Alpha(block, row, column);
    else if constexpr (Format == PixelFormat_DXT5)
        texel.a = Dxt5Alpha(block, row, column);
    return Color(texel.r, texel.g, texel.b, texel.a);
}

template Color GetPixelFromDXTImageHelper<PixelFormat_DXT1>(int, int, const std::uint8_t*, int, int);
template Color GetPixelFromDXTImageHelper<PixelFormat_DXT3>(int, int, const std::uint8_t*, int, int);
template Color GetPixelFromDXTImageHelper<PixelFormat_DXT5>(int, int, const std::uint8_t*, int, int);

} // namespace Vell
