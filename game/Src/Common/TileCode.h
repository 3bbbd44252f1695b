// The tile code: what one of the four slots of a tile grid cell holds, 16 bits.
//
//     bits 8 to 15  tileset index (0: no tileset; the code is neither drawn nor written)
//     bits 4 to 7   variant: which of the tileset's pieces for the corner mask
//     bits 0 to 3   corner mask: 1 left-top, 2 right-top, 4 left-bottom, 8 right-bottom
//
// A tileset names the piece for each mask after the corners it covers (PieceName); several
// pieces of one name are variants of it, so a tileset has at most 16 of each.
#pragma once

#include <cstdint>

using TileCode = std::uint16_t;

inline constexpr int TileMaskCount = 16;
inline constexpr int MaxPieceVariants = 16;

enum TileCorner : int {
    CornerLeftTop = 1,
    CornerRightTop = 2,
    CornerLeftBottom = 4,
    CornerRightBottom = 8,
};

constexpr int TileCodeTileset(TileCode code) { return code >> 8; }
constexpr int TileCodeVariant(TileCode code) { return (code >> 4) & 15; }
constexpr int TileCodeMask(TileCode code) { return code & 15; }
constexpr TileCode MakeTileCodeOf(int tileset, int variant, int mask)
{
    return static_cast<TileCode>(tileset * 256 + variant * 16 + mask);
}

// The piece name of a corner mask ("OutLT", "Top", ... "Base"); null for mask 0 and outside
// 0..15.
const char* PieceName(int mask);
