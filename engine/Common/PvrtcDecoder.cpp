#include "PvrtcDecoder.h"

#include "LittleEndian.h"

#include <algorithm>

namespace Vell {

namespace {

// Block index in twiddled order: the bits below the smaller block count interleaved, y's bit k at
// 2k and x's at 2k + 1, the rest of the longer axis's coordinate above them.
int TwiddleBlock(int blockX, int blockY, int blocksAcross, int blocksDown)
{
    const int minCount = std::min(blocksAcross, blocksDown);
    int rest = blocksDown < blocksAcross ? blockX : blockY;
    int twiddled = 0;
    int shift = 0;
    for (int bit = 1; bit < minCount; bit <<= 1, ++shift) {
        if (blockY & bit)
            twiddled |= 1 << (2 * shift);
        if (blockX & bit)
            twiddled |= 1 << (2 * shift + 1);
    }
    rest >>= shift;
    return twiddled | rest << (2 * shift);
}

// Red, green, blue in 5 bits and alpha in 4.
struct Colour5554 {
    int channel[4];
};

// Colour A (low half of the colour word, bit 0 being the mode) or colour B (high half).
Colour5554 UnpackColour(std::uint32_t colourWord, bool colourB)
{
    const std::uint32_t v = colourB ? colourWord >> 16 : (colourWord & 0xFFFE);
    Colour5554 c;
    if (v & 0x8000) {
        c.channel[0] = static_cast<int>(v >> 10 & 0x1F);
        c.channel[1] = static_cast<int>(v >> 5 & 0x1F);
        c.channel[2] = static_cast<int>(v & 0x1F);
        if (!colourB)
            c.channel[2] |= c.channel[2] >> 4;
        c.channel[3] = 0xF;
    } else {
        c.channel[0] = static_cast<int>(v >> 7 & 0x1E);
        c.channel[0] |= c.channel[0] >> 4;
        c.channel[1] = static_cast<int>(v >> 3 & 0x1E);
        c.channel[1] |= c.channel[1] >> 4;
        c.channel[2] = static_cast<int>(v & 0xF) << 1;
        c.channel[2] |= c.channel[2] >> (colourB ? 4 : 3);
        c.channel[3] = static_cast<int>(v >> 11 & 0xE);
    }
    return c;
}

// Modulation values and modes of the 2 x 2 block neighbourhood, indexed [column][row].
struct ModulationGrid {
    int value[16][8] = {};
    int mode[16][8] = {};
};

void UnpackModulation(std::uint32_t modulation, std::uint32_t colourWord, int left, int top, int blockWidth,
                      ModulationGrid& grid)
{
    const int mode = static_cast<int>(colourWord & 1);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < blockWidth; ++column) {
            const int c = left + column;
            const int r = top + row;
            grid.mode[c][r] = mode;
            if (blockWidth == 4) {
                grid.value[c][r] = static_cast<int>(modulation & 3);
                modulation >>= 2;
            } else if (mode == 0) {
                grid.value[c][r] = (modulation & 1) ? 3 : 0;
                modulation >>= 1;
            } else if (((column ^ row) & 1) == 0) {
                grid.value[c][r] = static_cast<int>(modulation & 3);
                modulation >>= 2;
            }
        }
    }
}

constexpr int kModulationTable[4] = {0, 3, 5, 8};
constexpr int kPunchThroughTable[4] = {0, 4, 4, 8};

} // namespace

template <int BitsPerPixel>
Color GetPixelFromPVRTCImageHelper(int x, int y, const std::uint8_t* data, int width, int height)
{
    static_assert(BitsPerPixel == 2 || BitsPerPixel == 4);
    constexpr bool twoBits = BitsPerPixel == 2;
    constexpr int W = twoBits ? 8 : 4;
    const int blocksAcross = std::max(2, width / W);
    const int blocksDown = std::max(2, height / 4);

    // The 2 x 2 blocks whose colours surround the texel, clamped at the image's edges.
    const int xx = std::clamp(x - W / 2, 0, width - 1);
    const int yy = std::clamp(y - 2, 0, height - 1);
    const int blockX[2] = {xx / W, std::min(xx / W + 1, blocksAcross - 1)};
    const int blockY[2] = {yy / 4, std::min(yy / 4 + 1, blocksDown - 1)};

    ModulationGrid grid;
    Colour5554 colourA[2][2];
    Colour5554 colourB[2][2];
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const std::uint8_t* block =
                data + static_cast<std::size_t>(TwiddleBlock(blockX[i], blockY[j], blocksAcross, blocksDown)) * 8;
            const std::uint32_t modulation = ReadU32LE(block);
            const std::uint32_t colourWord = ReadU32LE(block + 4);
            colourA[i][j] = UnpackColour(colourWord, false);
            colourB[i][j] = UnpackColour(colourWord, true);
            UnpackModulation(modulation, colourWord, i * W, j * 4, W, grid);
        }
    }

    const int c = (x & (W - 1)) | ((~x & W / 2) << 1);
    const int r = (y & 3) | ((~y & 2) << 1);

    // Bilinear blend of the four blocks' colours at the texel, widened to 8 bits per channel.
    const int u = c - W / 2;
    const int v = r - 2;
    auto interpolate = [&](const Colour5554 (&colours)[2][2], int channel) {
        const int p = colours[0][0].channel[channel];
        const int q = colours[1][0].channel[channel];
        const int rr = colours[0][1].channel[channel];
        const int s = colours[1][1].channel[channel];
        const int t1 = p * W + u * (q - p);
        const int t2 = rr * W + u * (s - rr);
        int t = t1 * 4 + v * (t2 - t1);
        if (channel < 3) {
            t >>= twoBits ? 2 : 1;
            t += t >> 5;
        } else {
            if (twoBits)
                t >>= 1;
            t += t >> 4;
        }
        return t;
    };

    int modulationValue;
    bool punchThrough = false;
    if (grid.mode[c][r] == 0) {
        modulationValue = kModulationTable[grid.value[c][r]];
    } else if (twoBits) {
        if (((c ^ r) & 1) == 0)
            modulationValue = kModulationTable[grid.value[c][r]];
        else
            modulationValue = (kModulationTable[grid.value[c - 1][r]] + kModulationTable[grid.value[c + 1][r]] +
                               kModulationTable[grid.value[c][r - 1]] + kModulationTable[grid.value[c][r + 1]] + 2) /
                              4;
    } else {
        modulationValue = kPunchThroughTable[grid.value[c][r]];
        punchThrough = grid.value[c][r] == 2;
    }

    int result[4];
    for (int channel = 0; channel < 4; ++channel) {
        const int a = interpolate(colourA, channel);
        const int b = interpolate(colourB, channel);
        // a x 8 + (b - a) x m lies between 8a and 8b, so it is never negative: the shift rounds down.
        result[channel] = (a * 8 + (b - a) * modulationValue) >> 3;
    }
    if (punchThrough)
        result[3] = 0;
    return Color(result[0], result[1], result[2], result[3]);
}

template Color GetPixelFromPVRTCImageHelper<2>(int, int, const std::uint8_t*, int, int);
template Color GetPixelFromPVRTCImageHelper<4>(int, int, const std::uint8_t*, int, int);

} // namespace Vell
