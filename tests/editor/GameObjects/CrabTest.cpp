#include "Crab.h"

#include "CreatureScenes.h"

#include "Graphic.h"
#include "TileCode.h"
#include "TileGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

Vell::Graphic* Question(Crab& crab)
{
    return static_cast<Vell::Graphic*>(crab.GetVisual()->FindChild("Question", false));
}

void SetCell(TileGrid& grid, int x, int y, CellCodes codes)
{
    TileCode* cell = grid.GetCodes(x, y);
    for (int slot = 0; slot < 4; ++slot)
        cell[slot] = codes[slot];
}

} // namespace

class CrabTurn : public CreatureSceneTest {
};

// Test that the four walls turn the crab feet first onto them and every other corner mask,
// none included, leaves it upright with its question mark.
TEST_F(CrabTurn, CornerMasksTurnTheCrabOntoItsWall)
{
    struct Row {
        int mask;
        float rotation;
        bool questionShown;
    };
    const Row walls[] = {
        {CornerLeftTop | CornerLeftBottom, 90.0f, false},
        {CornerLeftTop | CornerRightTop, 180.0f, false},
        {CornerRightTop | CornerRightBottom, 270.0f, false},
        {CornerLeftBottom | CornerRightBottom, 0.0f, false},
    };
    for (int mask = 0; mask < TileMaskCount; ++mask) {
        Row expected{mask, 0.0f, true};
        for (const Row& wall : walls)
            if (wall.mask == mask)
                expected = wall;
        const Crab::Turn turn = Crab::TurnForMask(mask);
        EXPECT_EQ(turn.rotation, expected.rotation) << "mask " << mask;
        EXPECT_EQ(turn.questionShown, expected.questionShown) << "mask " << mask;
    }
}

// Test that the crab's cell is found by flooring, moved by the grid's offset, that its mask
// joins the corners of the codes of real tilesets only, and that a point beyond the grid (however
// far, or no number at all) lies in no cell.
TEST_F(CrabTurn, TheCellMaskJoinsTheCornersOfTilesetCodes)
{
    TileGrid grid(4, 3, 0);
    SetCell(grid, 1, 1, {MakeTileCodeOf(1, 0, 1), MakeTileCodeOf(1, 2, 4), 0, 0});
    SetCell(grid, 2, 1, {MakeTileCodeOf(2, 0, 3), MakeTileCodeOf(0, 0, 12), 0, 0});
    SetCell(grid, 3, 2, {MakeTileCodeOf(3, 1, 15), 0, 0, 0});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float x, y;
        int offsetX, offsetY;
        int mask;
    };
    const Row rows[] = {
        {1.5f, 1.5f, 0, 0, 5},
        {1.0f, 1.0f, 0, 0, 5},      // on the border: the cell with the larger column and row
        {0.99999f, 1.5f, 0, 0, 0},  // tileset 0 draws nothing and gives no corner
        {2.25f, 1.75f, 0, 0, 3},    // a code of tileset 0 among them adds nothing
        {3.5f, 2.5f, 0, 0, 15},
        {-0.5f, 6.2f, -2, 5, 5},    // the grid's cell (0, 0) is the layer's cell (-2, 5)
        {1.5f, 1.5f, -2, 5, 0},
        {4.0f, 1.5f, 0, 0, 0},      // beyond each edge
        {-0.001f, 1.5f, 0, 0, 0},
        {1.5f, 3.0f, 0, 0, 0},
        {1.5f, -1.0f, 0, 0, 0},
        {65537.5f, 1.5f, 0, 0, 0},  // 16 bits would wrap this onto column 1
        {1.5f, -65534.5f, 0, 0, 0}, // and this onto row 1
        {3e9f, 1.5f, 0, 0, 0},
        {1e30f, 1e30f, 0, 0, 0},
        {-inf, 1.5f, 0, 0, 0},
        {inf, inf, 0, 0, 0},
        {nan, 1.5f, 0, 0, 0},
        {1.5f, nan, 0, 0, 0},
    };
    for (const Row& row : rows) {
        grid.SetCellOffset(Vell::IntVector2(row.offsetX, row.offsetY));
        EXPECT_EQ(Crab::CornerMaskAt(grid, Vell::Vector2(row.x, row.y)), row.mask)
            << "(" << row.x << ", " << row.y << ") offset (" << row.offsetX << ", " << row.offsetY << ")";
    }
}

// Test that a crab outside any level stands upright with its question mark whenever it moves.
TEST_F(CrabTurn, ACrabOutsideALevelStandsUprightAsking)
{
    Crab crab;
    ASSERT_NE(Question(crab), nullptr);
    crab.GetVisual()->SetRotation(45.0f);
    Question(crab)->SetVisible(false);
    crab.SetPosition(Vell::Vector2(3.0f, 2.0f));
    EXPECT_EQ(crab.GetVisual()->GetRotation(), 0.0f);
    EXPECT_TRUE(Question(crab)->GetVisible());
    EXPECT_EQ(crab.GetVisual()->GetPosition(), Vell::Vector2(768.0f, 512.0f));
}
