/*
 * Tests the tile grid and the game's random sequence. It covers the text a grid writes and reads
 * back, the line counting and refusals of that text, the bounds its methods assert, block copies,
 * and how cell codes follow from terrain corners. The codes checked pack a tileset index, a
 * variant and a four-bit corner mask as 0x100 x tileset + 0x10 x variant + mask, so 0x30F is
 * variant 0 of mask 15 in tileset 3. Tests that retile load tilesets through a fixture and seed
 * the random sequence first, because variants and the order of split pieces are drawn from it.
 */
#include "TileGrid.h"

#include "FileTestSupport.h"
#include "GameRandom.h"
#include "LogCapture.h"
#include "MemoryStream.h"
#include "TilesetTestSupport.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FileTest::FailureOf;
using TilesetTest::OnePieceEach;
using TilesetTest::PiecesOf;
using TilesetTest::PutList;
using TilesetTest::PutTileset;

// Returns the whole text Write puts into a fresh memory stream, so grids can be compared as
// complete files.
std::string WriteGrid(const TileGrid& grid)
{
    Vell::MemoryStream stream;
    grid.Write(stream);
    return TestSupport::StreamText(stream);
}

std::vector<TileCode> CodesOf(const TileGrid& grid, int x, int y)
{
    const TileCode* codes = grid.GetCodes(x, y);
    return {codes[0], codes[1], codes[2], codes[3]};
}

// Reseeding with the same value restarts the sequence; the retile tests rely on this to know which
// variant each draw picks.
TEST(GameRandom, FollowsTheWindowsSequenceFromSeedOne)
{
    SeedGameRand(1);
    std::vector<int> values;
    for (int i = 0; i < 6; ++i)
        values.push_back(GameRand());
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724}));
    SeedGameRand(1);
    EXPECT_EQ(GameRand(), 41);
}

TEST(TileGrid, WritesTheHeaderThenOneLinePerCellThenOneLinePerTerrainValue)
{
    // A new 2 x 2 grid of tileset 3.
    EXPECT_EQ(WriteGrid(TileGrid(2, 2, 3)), "2 x 2 x 1.000000 (ofs 0 x 0)\n30F\n30F\n30F\n30F\n3\n3\n3\n3\n");

    TileGrid grid(2, 2, 0);
    grid.SetTileScale(0.5f);
    grid.SetCellOffset({-3, 7});
    const TileCode first[4] = {0x000F, 0x0205, 0, 0}; // tileset 0 is never written
    const TileCode second[4] = {0x050F, 0x0302, 0x1A0B, 0xFFFF};
    std::copy(first, first + 4, grid.GetCodes(0, 0));
    std::copy(second, second + 4, grid.GetCodes(1, 0));
    grid.GetTerrainRow(0)[1] = 0xAB;
    // The inverse is 1 / scale, so a scale of 0.5 gives 2.
    EXPECT_EQ(grid.GetInverseTileScale(), 2.0f);
    // Cells go in row order with x fastest. A code line lists a cell's codes in hex with zero and
    // tileset-0 codes dropped, so an empty cell is an empty line. The terrain values follow in
    // hex, one per line, four for this 2 x 2 grid, with AB second.
    EXPECT_EQ(WriteGrid(grid), "2 x 2 x 0.500000 (ofs -3 x 7)\n205\n50F 302 1A0B FFFF\n\n\n0\nAB\n0\n0\n");
}

TEST(TileGrid, ReadsWhatItWroteAndStopsAfterTheLastTerrainLine)
{
    TileGrid grid(3, 2, 0);
    grid.SetTileScale(2.0f);
    grid.SetCellOffset({5, -6});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            TileCode* codes = grid.GetCodes(x, y);
            // Cell x gets x + 1 codes, so lines of one, two and three codes are written, and 0x100
            // x (y + 1) puts row y in tileset y + 1.
            for (int slot = 0; slot <= x; ++slot)
                codes[slot] = static_cast<TileCode>(0x100 * (y + 1) + 0x10 * slot + x + 1);
        }
    grid.GetTerrainRow(0)[2] = 0xFF;
    const std::string text = WriteGrid(grid);

    const std::string after = "\"Layer\" {\r\n}\r\n";
    Vell::MemoryStream stream((text + after).data(), static_cast<int>(text.size() + after.size()), 0);
    // The target starts at another size and tileset, which shows that Read takes the size, scale,
    // offset and every cell from the text.
    TileGrid read(2, 2, 9);
    read.Read(stream);
    EXPECT_EQ(WriteGrid(read), text);
    EXPECT_EQ(read.GetInverseTileScale(), 0.5f);
    // The position lands just past the last terrain line end, so the "Layer" text after it is left
    // unread.
    EXPECT_EQ(stream.GetPosition(), static_cast<int>(text.size()));
}

TEST(TileGrid, TheSmallestScaleTheHeaderWritesReadsBack)
{
    // 0.000001 is the least positive scale the header's six decimals can show, so it must read
    // back; smaller values are refused below.
    const std::string text = "2 x 2 x 0.000001 (ofs 0 x 0)\n\n\n\n\n0\n0\n0\n0\n";
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    TileGrid grid(2, 2, 0);
    grid.Read(stream);
    EXPECT_EQ(WriteGrid(grid), text);
}

TEST(TileGrid, ReadsEveryLineEndAndFillsWhatTheHeaderLeavesOut)
{
    // Header of two values: scale 1 and offset (0, 0). Lines end in LF, CR LF and a lone CR;
    // an empty code line is an empty cell; anything after the fourth code is ignored.
    const std::string text = "2 x 2\r\n30F 302\r\n\r1 2 3 4 5\n   \nFF\r\n0 junk\r1\n2";
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    TileGrid grid(2, 2, 9);
    grid.SetTileScale(4.0f);
    grid.SetCellOffset({1, 1});
    grid.Read(stream);
    // Scale and offset that the header leaves out reset to 1 and (0, 0) rather than keeping the 4
    // and (1, 1) set before.
    EXPECT_EQ(grid.GetTileScale(), 1.0f);
    EXPECT_EQ(grid.GetCellOffset().X, 0);
    EXPECT_EQ(grid.GetCellOffset().Y, 0);
    EXPECT_EQ(CodesOf(grid, 0, 0), (std::vector<TileCode>{0x30F, 0x302, 0, 0}));
    // The lone CR after "30F 302\r\n" ends an empty line of its own, so cell (1, 0) is empty.
    EXPECT_EQ(CodesOf(grid, 1, 0), (std::vector<TileCode>{0, 0, 0, 0}));
    // From the line "1 2 3 4 5" the fifth code is dropped; the blank-only line after it makes cell
    // (1, 1) empty.
    EXPECT_EQ(CodesOf(grid, 0, 1), (std::vector<TileCode>{1, 2, 3, 4}));
    EXPECT_EQ(CodesOf(grid, 1, 1), (std::vector<TileCode>{0, 0, 0, 0}));
    // Terrain values are hex too: FF is 255, "0 junk" reads as 0, and the final "2" counts
    // although no line end follows it.
    EXPECT_EQ(grid.GetTerrain(0, 0), 0xFF);
    EXPECT_EQ(grid.GetTerrain(1, 0), 0);
    EXPECT_EQ(grid.GetTerrain(0, 1), 1);
    EXPECT_EQ(grid.GetTerrain(1, 1), 2);
}

TEST(TileGrid, RefusesMalformedTextNamingTheLine)
{
    struct Case {
        std::string text;
        std::string error;
    };
    // Four empty code lines and four zero terrain lines are a valid body for a 2 x 2 header, so
    // each header case fails on its header alone.
    const std::string cells4 = "\n\n\n\n0\n0\n0\n0\n";
    // Sizes below 2, negative sizes and sizes beyond int fail as sizes. A scale must be positive
    // and finite as a float, and 1e39 overflows float. Terrain lines must hold a value that fits a
    // byte and, unlike code lines, may not be empty.
    const Case cases[] = {
        {"10", "Read error at line 1 (\"10\")"},
        {"", "Read error at line 1 (\"\")"},
        {"2 by 2\n" + cells4, "Read error at line 1 (\"2 by 2\")"},
        {"1 x 5\n" + cells4, "Invalid tile grid size at line 1 (\"1 x 5\")"},
        {"5 x -2\n" + cells4, "Invalid tile grid size at line 1 (\"5 x -2\")"},
        {"65536 x 65536\n" + cells4, "Invalid tile grid size at line 1 (\"65536 x 65536\")"},
        {"99999999999 x 2\n" + cells4, "Invalid tile grid size at line 1 (\"99999999999 x 2\")"},
        {"2 x 2 x 0.000000\n" + cells4, "Invalid tile scale at line 1 (\"2 x 2 x 0.000000\")"},
        // Too small for the six decimals the header is written with.
        {"2 x 2 x 0.0000004\n" + cells4, "Invalid tile scale at line 1 (\"2 x 2 x 0.0000004\")"},
        {"2 x 2 x -1\n" + cells4, "Invalid tile scale at line 1 (\"2 x 2 x -1\")"},
        {"2 x 2 x inf\n" + cells4, "Invalid tile scale at line 1 (\"2 x 2 x inf\")"},
        {"2 x 2 x nan\n" + cells4, "Invalid tile scale at line 1 (\"2 x 2 x nan\")"},
        {"2 x 2 x 1e39\n" + cells4, "Invalid tile scale at line 1 (\"2 x 2 x 1e39\")"},
        {"2 x 2 x 1 (ofs 2147483647 x 0)\n" + cells4,
         "Invalid tile grid offset at line 1 (\"2 x 2 x 1 (ofs 2147483647 x 0)\")"},
        {"2 x 2 x 1 (ofs 0 x 99999999999)\n" + cells4,
         "Invalid tile grid offset at line 1 (\"2 x 2 x 1 (ofs 0 x 99999999999)\")"},
        {"2 x 2\n\n\n\n\n0\n0\n100\n0\n", "Read error at line 8 (\"100\")"},
        {"2 x 2\n\n\n\n\n0\n0\n\n0\n", "Read error at line 8 (\"\")"},
        {"2 x 2\n\n\n\n\n0\n0\n-1\n0\n", "Read error at line 8 (\"-1\")"},
        {"2 x 2\n\n123456789\n\n\n0\n0\n0\n0\n", "Read error at line 3 (\"123456789\")"},
        {"2 x 2\n\n\n\n\n0\n0\n0", "Unexpected end of file: the 2 x 2 cells of the grid at line 1 need more lines than follow"},
        {"2 x 2\n\n\n\n\n0\n0\n0 and more text", "Unexpected end of file at line 9"},
        {"2 x 2\n1\n2\n3 and more text that is not a line", "Unexpected end of file at line 5"},
    };
    for (const Case& c : cases) {
        // The last three cases cut the body short, and the message names either the grid's cell
        // count or the first missing line.
        Vell::MemoryStream stream(c.text.data(), static_cast<int>(c.text.size()), 0);
        TileGrid grid(2, 2, 4);
        EXPECT_EQ(FailureOf([&] { grid.Read(stream); }), c.error) << c.text;
        // A failed read must leave the grid as it was, so nothing may be replaced before the whole
        // text has parsed.
        EXPECT_EQ(WriteGrid(grid), WriteGrid(TileGrid(2, 2, 4))) << "changed by a failed read: " << c.text;
    }
}

TEST(TileGrid, ReadErrorsNameTheLineOfTheWholeFileAndTheFile)
{
    // Nine lines of a level file before the grid, in all three line ends.
    const std::string before = "\"Layer\" {\r\n\tName \"a\"\r\n}\r\n\r\r\n\n\n\r\n\r";
    const std::string text = before + "2 x 2\n\n\n\n\n0\n0\n100\n0\n";
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    stream.Seek(static_cast<int>(before.size()), Vell::Stream::Begin);
    TileGrid grid(2, 2, 0);
    EXPECT_EQ(FailureOf([&] { grid.Read(stream, "Levels/Reef.lml"); }),
              "Read error at line 17 of Levels/Reef.lml (\"100\")");
}

TEST(TileGrid, ContractsOfSizesAndBounds)
{
    EXPECT_EQ(FailureOf([] { TileGrid grid(1, 5, 0); }), "Invalid tileset size (must be at least 2 in each dimension)");
    EXPECT_EQ(FailureOf([] { TileGrid grid(5, -3, 0); }), "Invalid tileset size (must be at least 2 in each dimension)");
    // Each side passes the minimum of 2, but the grid as a whole is refused as too large.
    EXPECT_EQ(FailureOf([] { TileGrid grid(70000, 70000, 0); }), "Tile grid of 70000 x 70000 cells is too large");

    TileGrid grid(4, 3, 0);
    TileGrid source(2, 2, 0);
    const std::string assertion = "<assertion>";
    // CopyBlock takes the source, its x, y, width and height, then the target x and y; here x 1
    // plus width 2 runs past the 2-wide source.
    EXPECT_EQ(FailureOf([&] { grid.CopyBlock(source, 1, 0, 2, 1, 0, 0); }), assertion); // outside the source
    EXPECT_EQ(FailureOf([&] { grid.CopyBlock(source, 0, 0, 2, 2, 3, 0); }), assertion); // outside this grid
    EXPECT_EQ(FailureOf([&] { grid.CopyBlock(source, 0, 0, -1, 1, 0, 0); }), assertion);
    // FillTerrain takes x0, y0, x1, y1, the value and whether to retile; x1 = 3 is not below 4 -
    // 1.
    EXPECT_EQ(FailureOf([&] { grid.FillTerrain(0, 0, 3, 0, 1, false); }), assertion); // x1 must be < Width - 1
    EXPECT_EQ(FailureOf([&] { grid.FillTerrain(1, 0, 0, 0, 1, false); }), assertion);
    EXPECT_EQ(FailureOf([&] { grid.Retile(0, 0, 4, 0); }), assertion);
    EXPECT_EQ(FailureOf([&] { grid.Retile(0, -1, 0, 0); }), assertion);
    EXPECT_EQ(FailureOf([&] { grid.GetCodeRow(3); }), assertion);
    EXPECT_EQ(FailureOf([&] { grid.GetTerrainRow(2); }), assertion); // the last row is no corner row
    // FailureOf returns an empty string when nothing fails, so row 1, the last corner row of this
    // 3-high grid, is allowed.
    EXPECT_EQ(FailureOf([&] { grid.GetTerrainRow(1); }), "");
}

TEST(TileGrid, CopyBlockCopiesCodesAndTerrainRowByRow)
{
    TileGrid source(3, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.GetCodes(x, y)[1] = static_cast<TileCode>(0x100 + y * 3 + x);
    source.GetTerrainRow(1)[1] = 7;
    source.GetTerrainRow(1)[2] = 8;

    TileGrid target(4, 2, 5);
    // Source cells (1, 1) and (2, 1), a block 2 wide and 1 high, land on target cells (2, 0) and
    // (3, 0). Their codes are 0x104 and 0x105, since y * 3 + x is 4 and 5. Slot 0 keeps the
    // source's 0x00F, and terrain 7 and 8 come along.
    target.CopyBlock(source, 1, 1, 2, 1, 2, 0);
    EXPECT_EQ(CodesOf(target, 2, 0), (std::vector<TileCode>{0x00F, 0x104, 0, 0}));
    EXPECT_EQ(CodesOf(target, 3, 0), (std::vector<TileCode>{0x00F, 0x105, 0, 0}));
    // Cells outside the block keep the target's own tileset-5 code and terrain.
    EXPECT_EQ(CodesOf(target, 1, 0), (std::vector<TileCode>{0x50F, 0, 0, 0}));
    EXPECT_EQ(target.GetTerrain(2, 0), 7);
    EXPECT_EQ(target.GetTerrain(3, 0), 8);
    EXPECT_EQ(target.GetTerrain(1, 0), 5);
}

// Tilesets in list order: Sand 5 and Mud 7 without slash pieces, Rock 2 with three Base pieces
// and slash pieces, Holey 4 without InRB, OutLB and slash pieces, Reef 6 with slash pieces.
class TileGridRetile : public TilesetTest::TilesetFixture {
protected:
    void SetUp() override
    {
        TilesetFixture::SetUp();
        std::vector<int> rock(TileMaskCount, 1);
        rock[0] = 0;
        // Three Base pieces (mask 15), so Base variants are drawn modulo 3.
        rock[15] = 3;
        std::vector<int> holey(TileMaskCount, 1);
        // With corner bits lt 1, rt 2, lb 4 and rb 8, Holey has no OutLB (4), no rt-lb slash (6),
        // no InRB (7) and no lt-rb slash (9).
        holey[0] = holey[4] = holey[6] = holey[7] = holey[9] = 0;
        PutTileset("Sand", OnePieceEach(false));
        PutTileset("Mud", OnePieceEach(false));
        PutTileset("Rock", PiecesOf(rock));
        PutTileset("Holey", PiecesOf(holey));
        PutTileset("Reef", OnePieceEach(true));
        // List order sets the table order; each line holds an index, a name, a tile size and a
        // second value.
        PutList("5 Sand 256 1\n7 Mud 256 1\n2 Rock 256 1\n4 Holey 256 1\n6 Reef 256 1\n");
        LoadTilesets(false);
    }
};

TEST_F(TileGridRetile, ComputesTheCodesOfACellFromItsCorners)
{
    struct Case {
        std::uint8_t lt, rt, lb, rb;
        std::vector<TileCode> codes;
        int draws; // how many values of the random sequence were used
    };
    // The sequence from seed 1 is 41, 18467, ...: the first coin (41 AND 1) is 1, which puts
    // the second piece drawn first.
    const Case cases[] = {
        // Diagonals of tilesets without slash pieces: two one-corner pieces each, in random order.
        {5, 7, 7, 5, {0x508, 0x501, 0x702, 0x704}, 2},
        // Base, variant 41 mod 3.
        {2, 2, 2, 2, {0x22F, 0, 0, 0}, 1},
        {2, 2, 0, 0, {0x203, 0, 0, 0}, 0},
        // With slash pieces the diagonal is one piece.
        {2, 6, 6, 2, {0x209, 0x606, 0, 0}, 0},
        // No piece for a mask: no code (InRB).
        {4, 4, 4, 0, {0, 0, 0, 0}, 0},
        {4, 4, 4, 6, {0x608, 0, 0, 0}, 0},
        // A split diagonal with one half missing (OutLB) keeps the other half.
        {6, 4, 4, 6, {0x402, 0x609, 0, 0}, 1},
        {4, 6, 6, 4, {0x408, 0x401, 0x606, 0}, 1},
        // Values of no loaded tileset give nothing.
        {9, 9, 0, 9, {0, 0, 0, 0}, 0},
    };
    // The value that follows the draws tells how many were used; after two draws the next value is
    // 6334.
    const int sequence[] = {41, 18467, 6334, 26500};
    for (const Case& c : cases) {
        SeedGameRand(1);
        // Each tileset among the corners gets the mask of its own corners: in 5, 7, 7, 5 Sand
        // holds lt and rb (mask 9) and Mud holds rt and lb (mask 6).
        const CellCodes codes = TileGrid::ComputeCellCodes(c.lt, c.rt, c.lb, c.rb);
        EXPECT_EQ(std::vector<TileCode>(codes.begin(), codes.end()), c.codes)
            << int(c.lt) << " " << int(c.rt) << " " << int(c.lb) << " " << int(c.rb);
        // Cases that draw nothing leave 41 next, so single-variant masks and slash pieces use no
        // random value.
        EXPECT_EQ(GameRand(), sequence[c.draws]) << int(c.lt) << " " << int(c.rt) << " " << int(c.lb) << " " << int(c.rb);
    }
}

TEST_F(TileGridRetile, FillTerrainRetilesTheCellsAroundTheChangedCorners)
{
    TileGrid grid(3, 3, 0);
    // Only point (0, 0) changes. Cell (1, 0) gets 5 on its left corners (mask 5), cell (0, 1) on
    // its top corners (mask 3) and cell (1, 1) on its lt corner alone (mask 1).
    grid.FillTerrain(0, 0, 0, 0, 5, true);
    // Cell (0, 0) takes all four corners from point (0, 0).
    EXPECT_EQ(CodesOf(grid, 0, 0), (std::vector<TileCode>{0x50F, 0, 0, 0}));
    EXPECT_EQ(CodesOf(grid, 1, 0), (std::vector<TileCode>{0x505, 0, 0, 0}));
    EXPECT_EQ(CodesOf(grid, 0, 1), (std::vector<TileCode>{0x503, 0, 0, 0}));
    EXPECT_EQ(CodesOf(grid, 1, 1), (std::vector<TileCode>{0x501, 0, 0, 0}));
    for (int i = 0; i < 3; ++i) {
        // Cells of the last row and column keep the new grid's 0x00F, so only cells touching the
        // changed point are retiled.
        EXPECT_EQ(CodesOf(grid, 2, i), (std::vector<TileCode>{0x00F, 0, 0, 0}));
        EXPECT_EQ(CodesOf(grid, i, 2), (std::vector<TileCode>{0x00F, 0, 0, 0}));
    }
    EXPECT_EQ(grid.GetTerrain(0, 0), 5);
    EXPECT_EQ(grid.GetTerrain(1, 0), 0);

    // Without retile only the terrain changes.
    grid.FillTerrain(0, 0, 1, 1, 7, false);
    EXPECT_EQ(grid.GetTerrain(1, 1), 7);
    EXPECT_EQ(CodesOf(grid, 1, 1), (std::vector<TileCode>{0x501, 0, 0, 0}));
}

TEST_F(TileGridRetile, RegenerateMissingTilesRedrawsLostVariantsAndRemovesCodesWithoutPiece)
{
    std::vector<int> stone(TileMaskCount, 1);
    stone[0] = 0;
    stone[3] = 3;
    PutTileset("Stone", PiecesOf(stone));
    PutList("3 Stone 256 1\n5 Sand 256 1\n");
    LoadTilesets(false);
    TileGrid grid(2, 2, 0);
    const TileCode lostVariant[4] = {0x323, 0x313, 0x90F, 0x020}; // tileset 9 is not loaded
    const TileCode lostPiece[4] = {0x30A, 0x503, 0x30A, 0x323};
    std::copy(lostVariant, lostVariant + 4, grid.GetCodes(0, 0));
    std::copy(lostPiece, lostPiece + 4, grid.GetCodes(1, 1));
    // Every code still finds its piece and variant, and codes of unloaded tileset 9 and of tileset
    // 0 are left alone, so no change is reported.
    EXPECT_FALSE(grid.RegenerateMissingTiles());

    // Stone loses its third Top and its Right piece.
    stone[3] = 2;
    stone[10] = 0;
    PutTileset("Stone", PiecesOf(stone));
    LoadTilesets(false);
    LogCapture log;
    SeedGameRand(1);
    // Codes whose variant is gone are redrawn among the remaining variants. Codes whose mask lost
    // its piece are removed and the rest move forward, as 0x503 and the redrawn Top in cell (1, 1)
    // show.
    EXPECT_TRUE(grid.RegenerateMissingTiles());
    // 41 mod 2, then 18467 mod 2.
    EXPECT_EQ(CodesOf(grid, 0, 0), (std::vector<TileCode>{0x313, 0x313, 0x90F, 0x020}));
    EXPECT_EQ(CodesOf(grid, 1, 1), (std::vector<TileCode>{0x503, 0x313, 0, 0}));
    // The warning counts the removed codes, which are both Right codes (mask 10) of cell (1, 1).
    EXPECT_EQ(log.log, "Warning: Removed 2 tiles of tileset Stone (index 3): it has no \"Right\" piece\n");
    // Once repaired, the grid needs no further change.
    EXPECT_FALSE(grid.RegenerateMissingTiles());
}

TEST_F(TileGridRetile, NoCodeIsMadeForAMaskWithoutPiece)
{
    SeedGameRand(1);
    // Holey has no InRB piece (mask 7), so no code is made. Its single Base uses no draw, and
    // neither does the unknown tileset, as the 41 still next shows.
    EXPECT_EQ(MakeTileCode(4, 7), 0);
    EXPECT_EQ(MakeTileCode(4, 15), 0x40F);
    EXPECT_EQ(MakeTileCode(3, 15), 0); // no tileset 3
    EXPECT_EQ(GameRand(), 41);
    // Rock's three Base pieces take the next value, 18467, modulo 3.
    EXPECT_EQ(MakeTileCode(2, 15), 0x200 + (18467 % 3) * 16 + 15);
}

} // namespace
