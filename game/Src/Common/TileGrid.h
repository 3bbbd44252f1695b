// TileGrid: the terrain of one layer. A rectangle of Width x Height cells, each drawn as up to
// four overlapping tile pieces (four TileCode slots, slot 0 at the back), and a grid of terrain
// values, one tileset index per cell corner, from which the pieces are chosen.
//
// Terrain value (x, y) is the corner right-bottom of cell (x, y); the corners of cell (x, y)
// are the terrain points of columns max(x - 1, 0) and min(x, Width - 2) and rows max(y - 1, 0)
// and min(y, Height - 2). So the last terrain column and row are stored and saved but never
// read as corners, and the border cells take both of their outer corners from one point.
//
// Re-tiling gives a cell one code per tileset that owns one of its corners, in the order of the
// tileset list, with the piece that covers exactly those corners and a random variant of it
// (GameRand, drawn in a fixed order). A diagonal pair of corners whose tileset has no slash
// piece is drawn as its two single-corner pieces in random order. A tileset without a piece
// for a mask gets no code for it.
//
// The grid's text follows its layer's block in the level file (Write, Read):
//
//     2 x 2 x 1.000000 (ofs 0 x 0)        width, height, tile scale, cell offset
//     30F                                 one line per cell: its codes of a tileset, in hex
//     ...
//     3                                   one line per terrain value, in hex
//     ...
//
// with LF line ends; Read also takes CR LF and lone CR. Everything is row-major.
#pragma once

#include "IntVector2.h"
#include "TileCode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Vell {
class Stream;
}

using CellCodes = std::array<TileCode, 4>;

class TileGrid {
public:
    // The most cells a grid may have (8192 x 8192): 9 bytes each.
    static constexpr long long MaxCells = 1LL << 26;

    // Every cell gets the codes (tileset x 256 + 15, 0, 0, 0) and every terrain value is
    // tileset. Both sizes must be at least 2 and the cells at most MaxCells (fatal assertion).
    TileGrid(int width, int height, std::uint8_t tileset);
    ~TileGrid();
    TileGrid(const TileGrid&) = delete;
    TileGrid& operator=(const TileGrid&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Tile size / 256.
    float GetTileScale() const { return m_tileScale; }
    float GetInverseTileScale() const { return 1.0f / m_tileScale; }
    void SetTileScale(float scale) { m_tileScale = scale; }
    // Column and row of cell (0, 0) in the layer's cell coordinates.
    const Vell::IntVector2& GetCellOffset() const { return m_cellOffset; }
    void SetCellOffset(const Vell::IntVector2& offset) { m_cellOffset = offset; }

    // The four codes of cell (x, y) (fatal assertion outside the grid).
    TileCode* GetCodes(int x, int y);
    const TileCode* GetCodes(int x, int y) const;
    // The terrain value (x, y) (fatal assertion outside the grid).
    std::uint8_t GetTerrain(int x, int y) const;
    // Rows for the painting code: the 4 x Width codes of row y (y in 0..Height - 1) and the
    // Width terrain values of row y (y in 0..Height - 2, the rows that serve as corners); fatal
    // assertions outside.
    TileCode* GetCodeRow(int y);
    std::uint8_t* GetTerrainRow(int y);

    // Copies a width x height block of cells (all four codes) and terrain values from
    // (sourceX, sourceY) of the source to (targetX, targetY) of this grid. The block must lie
    // inside both grids (fatal assertion).
    void CopyBlock(const TileGrid& source, int sourceX, int sourceY, int width, int height, int targetX, int targetY);
    // Sets the terrain of the corner points x0..x1 by y0..y1 (inclusive; inside the corner
    // points 0..Width - 2 by 0..Height - 2, fatal assertion otherwise); with retile, re-tiles
    // the cells that touch them (x0..x1 + 1 by y0..y1 + 1).
    void FillTerrain(int x0, int y0, int x1, int y1, std::uint8_t value, bool retile);
    // Recomputes the codes of cells x0..x1 by y0..y1 (inclusive, inside the grid; fatal
    // assertion otherwise) from their corners, row by row.
    void Retile(int x0, int y0, int x1, int y1);
    // The codes of a cell with these corner values.
    static CellCodes ComputeCellCodes(std::uint8_t leftTop, std::uint8_t rightTop, std::uint8_t leftBottom,
                                      std::uint8_t rightBottom);

    // Keeps a loaded grid within the pieces its tilesets have now: a code whose variant is
    // beyond its piece count gets a random variant that exists, and a code whose tileset has
    // no piece at all for its mask is removed (the later codes of the cell move down a slot)
    // and reported as a warning. Codes of tilesets that are not loaded are left alone. True
    // when anything changed.
    bool RegenerateMissingTiles();

    // Appends the grid text.
    void Write(Vell::Stream& stream) const;
    // Replaces the grid by the text at the stream's position and leaves the stream after its
    // last line. Malformed text is fatal (under a Vell::ReadGuard: thrown, the grid unchanged),
    // the message naming the line by its number in the whole stream (a level file) and the
    // file by sourceName when that is not empty.
    void Read(Vell::Stream& stream, const std::string& sourceName = std::string());

private:
    std::size_t CellCount() const { return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height); }
    // The codes of a cell from its four corners (the clamping rule above).
    CellCodes CodesFromCorners(int x, int y) const;

    int m_width;
    int m_height;
    float m_tileScale = 1.0f;
    // 4 per cell.
    std::unique_ptr<TileCode[]> m_codes;
    std::unique_ptr<std::uint8_t[]> m_terrain;
    Vell::IntVector2 m_cellOffset{0, 0};
};

// The code of a piece of tileset t for mask m with a random variant: GameRand() mod n when the
// tileset has n >= 2 pieces for the mask (one draw), variant 0 when it has one (no draw), and 0
// - no code - when it has none.
TileCode MakeTileCode(int tileset, int mask);
