#include "PvrtcDecoder.h"

#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Vell;
using TextureTest::Bytes;
using TextureTest::PutU32;

namespace {

// Opaque colour words: bit 15, then 5 bits each of red, green and blue.
constexpr std::uint32_t Opaque(int red, int green, int blue)
{
    return 0x8000u | static_cast<std::uint32_t>(red) << 10 | static_cast<std::uint32_t>(green) << 5 |
           static_cast<std::uint32_t>(blue);
}

constexpr std::uint32_t kBlack = Opaque(0, 0, 0);
constexpr std::uint32_t kWhite = Opaque(31, 31, 31);

// Colour A in the low half (its bit 0 is the mode), colour B in the high half.
constexpr std::uint32_t ColourWord(std::uint32_t a, std::uint32_t b, int mode)
{
    return b << 16 | (a & 0xFFFE) | static_cast<std::uint32_t>(mode);
}

struct Block {
    std::uint32_t modulation;
    std::uint32_t colour;
};

// count blocks, every one made by the function of its index in storage order.
Bytes MakeData(int count, const std::function<Block(int)>& blockAt)
{
    Bytes data;
    for (int i = 0; i < count; ++i) {
        const Block block = blockAt(i);
        PutU32(data, data.size(), block.modulation);
        PutU32(data, data.size(), block.colour);
    }
    return data;
}

template <int Bpp>
Color Texel(const Bytes& data, int x, int y, int size)
{
    return GetPixelFromPVRTCImageHelper<Bpp>(x, y, data.data(), size, size);
}

} // namespace

TEST(PvrtcDecoder, UniformBlocksGiveTheirColourEverywhere)
{
    // Red 31, green 16, blue 8 (colour A's blue keeps 4 bits: 8 stays 8), modulation A only.
    const std::uint32_t colour = ColourWord(Opaque(31, 16, 8), kWhite, 0);
    const Bytes four = MakeData(4, [&](int) { return Block{0, colour}; });
    const Bytes two = MakeData(4, [&](int) { return Block{0, colour}; });
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(Texel<4>(four, x, y, 8).Value, 0xFFFF8442u) << x << "," << y;
            EXPECT_EQ(Texel<2>(two, x, y, 8).Value, 0xFFFF8442u) << x << "," << y;
        }
    }
}

TEST(PvrtcDecoder, TranslucentColoursUnpack)
{
    // Translucent: alpha 3 bits at 12-14, red and green 4 bits, blue 3 bits (A) or 4 bits (B).
    // A = alpha 7, red 15, green 8, blue 4 -> 5554: 31, 17, 18 (10010), 14.
    const std::uint32_t a = 7u << 12 | 15u << 8 | 8u << 4 | 4u << 1;
    // B = alpha 2, red 0, green 15, blue 9 -> 5554: 0, 31, 19 (10011), 4.
    const std::uint32_t b = 2u << 12 | 0u << 8 | 15u << 4 | 9u;
    const std::uint32_t colour = ColourWord(a, b, 0);
    const Bytes onlyA = MakeData(4, [&](int) { return Block{0x00000000, colour}; });
    const Bytes onlyB = MakeData(4, [&](int) { return Block{0xFFFFFFFF, colour}; });
    // 5 bits v widen to 8 v + v / 4 (via the >> 5 step), 4-bit alpha to 16 a + a.
    EXPECT_EQ(Texel<4>(onlyA, 3, 3, 8).Value, Color(255, 140, 148, 238).Value);
    EXPECT_EQ(Texel<4>(onlyB, 3, 3, 8).Value, Color(0, 255, 156, 68).Value);
}

TEST(PvrtcDecoder, ColoursBlendBilinearlyBetweenBlockCentres)
{
    // 4 bpp, 8 x 8: 2 x 2 blocks stored in twiddled order (0,0), (0,1), (1,0), (1,1); red 0, 8,
    // 16, 24 in that order of storage.
    const int red[4] = {0, 8, 16, 24};
    const Bytes data = MakeData(4, [&](int i) { return Block{0, ColourWord(Opaque(red[i], 0, 0), kBlack, 0)}; });
    // At (2, 2) the texel sits on block (0, 0)'s centre.
    EXPECT_EQ(Texel<4>(data, 2, 2, 8).GetRed(), 0);
    // At (6, 2) on block (1, 0)'s centre (stored third): 16 -> 132.
    EXPECT_EQ(Texel<4>(data, 6, 2, 8).GetRed(), 132);
    // At (2, 6) on block (0, 1)'s (stored second): 8 -> 66.
    EXPECT_EQ(Texel<4>(data, 2, 6, 8).GetRed(), 66);
    // At (4, 4) halfway between all four: 2 x (0 + 8 + 16 + 24) = 96, + 96 >> 5.
    EXPECT_EQ(Texel<4>(data, 4, 4, 8).GetRed(), 99);
    // At (4, 2) halfway between (0, 0) and (1, 0): 2 x 4 x (0 + 16) / 2 = 64, + 2.
    EXPECT_EQ(Texel<4>(data, 4, 2, 8).GetRed(), 66);
}

TEST(PvrtcDecoder, FourBitModulationModes)
{
    // Black to white; texel (1, 1) of every block gets modulation value v: bit 2 x (4 + 1).
    auto texelWith = [](int value, int mode) {
        const Bytes data = MakeData(4, [&](int) {
            return Block{static_cast<std::uint32_t>(value) << 10, ColourWord(kBlack, kWhite, mode)};
        });
        return Texel<4>(data, 5, 5, 8);
    };
    // Mode 0: (0, 3, 5, 8) eighths.
    EXPECT_EQ(texelWith(0, 0).Value, 0xFF000000u);
    EXPECT_EQ(texelWith(1, 0).Value, 0xFF5F5F5Fu);
    EXPECT_EQ(texelWith(2, 0).Value, 0xFF9F9F9Fu);
    EXPECT_EQ(texelWith(3, 0).Value, 0xFFFFFFFFu);
    // Mode 1: (0, 4, 4, 8) eighths, and value 2 punches through.
    EXPECT_EQ(texelWith(1, 1).Value, 0xFF7F7F7Fu);
    EXPECT_EQ(texelWith(2, 1).Value, 0x007F7F7Fu);
    EXPECT_EQ(texelWith(3, 1).Value, 0xFFFFFFFFu);
}

TEST(PvrtcDecoder, TwoBitDirectModulationIsOneBitPerTexel)
{
    // 16 x 16 at 2 bpp: 2 x 4 blocks of 8 x 4. Texel (col 5, row 2) of block (1, 1), that is
    // (13, 6), is white. Twiddled with 2 blocks across and 4 down: (bx, by) -> by bit 0 at bit 0,
    // bx bit 0 at bit 1, the rest of by above: (1, 1) is block 3.
    const Bytes data = MakeData(8, [](int i) {
        return Block{i == 3 ? 1u << (2 * 8 + 5) : 0u, ColourWord(kBlack, kWhite, 0)};
    });
    // Away from the left and top edges (where the clamped neighbourhood shifts) every texel
    // reads its own bit.
    for (int y = 2; y < 16; ++y)
        for (int x = 4; x < 16; ++x)
            EXPECT_EQ(Texel<2>(data, x, y, 16).Value, x == 13 && y == 6 ? 0xFFFFFFFFu : 0xFF000000u)
                << x << "," << y;
}

TEST(PvrtcDecoder, TwoBitInterpolatedModulationAveragesNeighbours)
{
    // Mode 1 stores 2 bits for texels whose column and row have the same parity, in row order:
    // (0, 2) of a block is the ninth stored value (bits 16-17).
    const Bytes data = MakeData(8, [](int i) {
        return Block{i == 3 ? 3u << 16 : 0u, ColourWord(kBlack, kWhite, 1)};
    });
    // Block 3 is (1, 1): texels 8-15 x 4-7. (8, 6) is stored as 3: full white.
    EXPECT_EQ(Texel<2>(data, 8, 6, 16).Value, 0xFFFFFFFFu);
    // Its neighbours are interpolated: (8 + 0 + 0 + 0 + 2) / 4 = 2 eighths.
    EXPECT_EQ(Texel<2>(data, 9, 6, 16).Value, 0xFF3F3F3Fu);
    EXPECT_EQ(Texel<2>(data, 8, 5, 16).Value, 0xFF3F3F3Fu);
    EXPECT_EQ(Texel<2>(data, 8, 7, 16).Value, 0xFF3F3F3Fu);
    // A stored texel nearby stays at its own value.
    EXPECT_EQ(Texel<2>(data, 10, 6, 16).Value, 0xFF000000u);
}

TEST(PvrtcDecoder, BlocksAreReadInTwiddledOrder)
{
    // 4 bpp, 16 x 16: 4 x 4 blocks. Mark one stored block with modulation "all B" and find which
    // block centre turns white.
    struct Case {
        int stored, blockX, blockY;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 0, 2}, {6, 1, 2}, {9, 2, 1}, {14, 3, 2}, {15, 3, 3}};
    for (const Case& c : cases) {
        const Bytes data = MakeData(16, [&](int i) {
            return Block{i == c.stored ? 0xFFFFFFFFu : 0u, ColourWord(kBlack, kWhite, 0)};
        });
        for (int by = 0; by < 4; ++by)
            for (int bx = 0; bx < 4; ++bx)
                EXPECT_EQ(Texel<4>(data, bx * 4 + 2, by * 4 + 2, 16).Value == 0xFFFFFFFFu,
                          bx == c.blockX && by == c.blockY)
                    << "stored " << c.stored << " block " << bx << "," << by;
    }
}

TEST(PvrtcDecoder, SmallTexturesUseTwoByTwoBlocks)
{
    // A 4 x 4 texture at 4 bpp still has 2 x 2 blocks (32 bytes); its texels come from them.
    const Bytes data = MakeData(4, [](int i) {
        return Block{0, ColourWord(Opaque(i * 8, 0, 0), kBlack, 0)};
    });
    ASSERT_EQ(data.size(), 32u);
    EXPECT_EQ(Texel<4>(data, 2, 2, 4).GetRed(), 0);
    // (3, 3) is one texel right of and below block (0, 0)'s centre: red (9 x 0 + 3 x 16 + 3 x 8 +
    // 24) / 16 = 6 in 5 bits, 48 in 8, widened to 49.
    EXPECT_EQ(Texel<4>(data, 3, 3, 4).GetRed(), 49);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Texel<4>(data, x, y, 4).GetAlpha(), 255) << x << "," << y;
}
