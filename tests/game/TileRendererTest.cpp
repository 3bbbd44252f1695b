/*
 * Tests the tile renderer: which cells a view rect makes visible for a given cell size, and how a
 * grid's cell codes become drawn pieces. Show sets the grid, cell size and view and runs one
 * update, which gathers the visible pieces. Render then draws them as recorded DrawAabb2d calls,
 * which Draws reads back by piece width, position and scale. The fixture loads one tileset, Rock,
 * together with its map tiles, and the width PiecesOf gives each piece tells the pieces apart.
 */
#include "TileRenderer.h"

#include "Aabb2.h"
#include "TileGrid.h"
#include "TilesetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ActorTest::LogOf;
using TilesetTest::OnePieceEach;
using TilesetTest::PiecesOf;
using TilesetTest::PutList;
using TilesetTest::PutTileset;

TEST(TileRendererView, VisibleCellsCoverTheViewGrownByAQuarter)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // This is the bound the visible cells are clamped to when the view is huge, as the 1e30 case
    // shows.
    constexpr int far = 1 << 30;
    struct Case {
        Vell::Aabb2 view;
        float cellSize;
        Vell::IntAabb2 cells; // empty: nothing visible
    };
    // A cell size of zero, below zero or NaN, and a view with a NaN edge, each give an empty range
    // of cells.
    const Case cases[] = {
        {{0, 0, 1024, 512}, 256, {-1, -1, 5, 3}},
        {{0, 0, 255.5f, 255.5f}, 256, {-1, -1, 1, 1}},
        {{512, 256, 768, 512}, 128, {3, 1, 7, 5}},
        {{-1e30f, -1e30f, 1e30f, 1e30f}, 1, {-far, -far, far, far}},
        {{0, 0, 1024, 512}, 0, Vell::IntAabb2::MakeEmpty()},
        {{0, 0, 1024, 512}, -256, Vell::IntAabb2::MakeEmpty()},
        {{0, 0, 1024, 512}, nan, Vell::IntAabb2::MakeEmpty()},
        {{nan, 0, 1024, 512}, 256, Vell::IntAabb2::MakeEmpty()},
    };
    for (const Case& c : cases) {
        TileRenderer renderer;
        renderer.SetCellSize(c.cellSize);
        renderer.SetViewRect(c.view);
        const Vell::IntAabb2& cells = renderer.GetVisibleCells();
        // For an empty expectation only IsEmpty is checked, not the exact bounds.
        if (c.cells.IsEmpty()) {
            EXPECT_TRUE(cells.IsEmpty()) << c.view.Left << " " << c.cellSize;
            continue;
        }
        EXPECT_EQ(cells, c.cells) << c.view.Left << " " << c.cellSize << ": " << cells.Left << " " << cells.Top << " "
                                  << cells.Right << " " << cells.Bottom;
    }
}

// Rock (index 2, tile size 256): one piece of every mask, three Top pieces.
class TileRendererDrawing : public TilesetTest::TilesetFixture {
protected:
    void SetUp() override
    {
        TilesetFixture::SetUp();
        std::vector<int> counts(TileMaskCount, 1);
        counts[0] = 0;
        counts[3] = 3;
        PutTileset("Rock", PiecesOf(counts));
        PutList("2 Rock 256 1\n");
        LoadTilesets(true);
    }

    // The pieces drawn, as "width@x,y scale", in order.
    std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        // Points[1].X is the piece's width, which PiecesOf makes mask x 10 + variant, and the
        // world basis X is the scale, cut to four characters.
        for (const RenderCall& call : Renderer().GetCalls("DrawAabb2d"))
            draws.push_back(std::to_string(static_cast<int>(call.Points[1].X)) + "@" +
                            std::to_string(static_cast<int>(call.World.Translation.X)) + "," +
                            std::to_string(static_cast<int>(call.World.Translation.Y)) + " " +
                            std::to_string(call.World.XBasis.X).substr(0, 4));
        return draws;
    }

    // The renderer drawing the grid with cells of the size, the view set and one update run.
    static void Show(TileRenderer& renderer, TileGrid& grid, float cellSize, const Vell::Aabb2& view)
    {
        renderer.SetGrid(&grid);
        renderer.SetCellSize(cellSize);
        renderer.SetViewRect(view);
        renderer.UpdateStep(0);
    }

    static void SetCodes(TileGrid& grid, int x, int y, std::vector<TileCode> codes)
    {
        // Slots not given are padded with zero codes, which draw nothing.
        codes.resize(4);
        std::copy(codes.begin(), codes.end(), grid.GetCodes(x, y));
    }
};

TEST_F(TileRendererDrawing, DrawsTheCodesOfEachVisibleCellInSlotOrderAtTheCellCorner)
{
    TileGrid grid(2, 2, 0);
    grid.SetCellOffset({1, 2});
    SetCodes(grid, 0, 0, {0x20F});
    SetCodes(grid, 1, 0, {0x203, 0x223, 0x213});
    SetCodes(grid, 0, 1, {0x20A, 0x243, 0x90F, 0x200}); // Top variant 4, tileset 9 and mask 0: nothing
    SetCodes(grid, 1, 1, {});
    TileRenderer renderer;
    // Cell (x, y) is drawn at ((x + 1) x 128, (y + 2) x 128), so the cell offset (1, 2) shifts the
    // grid by whole cells.
    Show(renderer, grid, 128.0f, Vell::Aabb2(0, 0, 1024, 1024));
    // Five pieces are gathered: Base, three Top variants and Right. Codes that find no piece add
    // none.
    EXPECT_EQ(renderer.GetVisiblePieces().size(), 5u);

    renderer.Render(Vell::RenderState());
    // Variants 0, 2 and 1 of Top are the first, third and second Top of the scene; every piece
    // is drawn at half its scene scale (cells of 128, tiles of 256).
    EXPECT_EQ(Draws(), (std::vector<std::string>{"150@128,256 0.50", "30@256,256 0.50", "32@256,256 0.50",
                                                 "31@256,256 0.50", "100@128,384 0.50"}));
}

TEST_F(TileRendererDrawing, DrawsOnlyTheCellsInViewAndMasksCells)
{
    TileGrid grid(3, 2, 2);
    grid.SetCellOffset({10, 0});
    TileRenderer renderer;
    Show(renderer, grid, 256.0f, Vell::Aabb2(0, 0, 1024, 1024)); // cells -1 to 4: left of the grid
    renderer.Render(Vell::RenderState());
    EXPECT_TRUE(Renderer().GetCalls("DrawAabb2d").empty());
    EXPECT_TRUE(renderer.GetVisiblePieces().empty());

    renderer.SetViewRect(Vell::Aabb2(2816, 0, 2900, 10)); // cells 10 to 12 by -1 to 1
    renderer.UpdateStep(0);
    const std::uint8_t mask[6] = {2, 0, 1, 1, 1, 1};
    // There is one value per grid cell in row order. A cell with 0 is not drawn, a cell with 2 is
    // drawn in white and a cell with 1 in the color 0x5AFFFFFF. The mask takes effect without
    // another update.
    renderer.SetCellMask(mask);
    renderer.Render(Vell::RenderState());
    const std::vector<RenderCall> draws = Renderer().GetCalls("DrawAabb2d");
    // Six cells less the hidden one make five draws; cells 10 and 12 start at 10 x 256 = 2560 and
    // 12 x 256 = 3072.
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(Draws()[0], "150@2560,0 1.00");
    EXPECT_EQ(draws[0].Color, Vell::Color::White());
    EXPECT_EQ(Draws()[1], "150@3072,0 1.00");
    EXPECT_EQ(draws[1].Color, Vell::Color(0x5AFFFFFFu));
}

TEST_F(TileRendererDrawing, APieceSharedByManyCellsAdvancesOncePerUpdate)
{
    TileGrid grid(2, 2, 2);
    TileRenderer renderer;
    Show(renderer, grid, 256.0f, Vell::Aabb2(0, 0, 512, 512));
    ActorTest::Log().clear();

    // The four cells share one Base piece, so it steps, acquires and releases once rather than
    // four times.
    renderer.UpdateStep(16);
    renderer.AcquireResources();
    renderer.ReleaseResources();
    EXPECT_EQ(LogOf("step "), (std::vector<std::string>{"Base 16"}));
    EXPECT_EQ(LogOf("acquire "), (std::vector<std::string>{"Base"}));
    EXPECT_EQ(LogOf("release "), (std::vector<std::string>{"Base"}));
    // The counter counts updates: the one in Show and this one.
    EXPECT_EQ(renderer.GetUpdateCounter(), 2);
}

TEST_F(TileRendererDrawing, ClearingThePieceCacheLeavesNoVisiblePieceBehind)
{
    TileGrid grid(2, 2, 2);
    TileRenderer renderer;
    Show(renderer, grid, 256.0f, Vell::Aabb2(0, 0, 512, 512));
    ASSERT_EQ(renderer.GetVisiblePieces().size(), 1u);

    // Clearing drops the pieces the last update gathered, so nothing is acquired, drawn or
    // released until the next update.
    renderer.ClearPieceCache();
    EXPECT_TRUE(renderer.GetVisiblePieces().empty());
    ActorTest::Log().clear();
    renderer.AcquireResources();
    renderer.Render(Vell::RenderState());
    renderer.ReleaseResources();
    EXPECT_TRUE(ActorTest::Log().empty());
    EXPECT_TRUE(Renderer().GetCalls("DrawAabb2d").empty());

    // The next update clones the pieces again, at the new cell size.
    renderer.SetCellSize(64.0f);
    renderer.UpdateStep(0);
    renderer.Render(Vell::RenderState());
    // 64 / 256 gives the new scale of 0.25.
    EXPECT_EQ(Draws()[0], "150@0,0 0.25");
}

TEST_F(TileRendererDrawing, MapModeDrawsTheMapTilesAtTheirOwnSize)
{
    TileGrid grid(2, 2, 2);
    TileRenderer renderer;
    renderer.SetMapMode(true);
    Show(renderer, grid, 50.0f, Vell::Aabb2(0, 0, 10, 10));
    renderer.Render(Vell::RenderState());
    // Map tiles get a scale of their own, not the 50 / 256 used for tileset pieces.
    EXPECT_EQ(Draws()[0], "150@0,0 2.00");

    // Switched back, the renderer clones the tileset pieces again instead of drawing the map
    // tiles it holds.
    renderer.SetMapMode(false);
    renderer.UpdateStep(0);
    Renderer().ClearCalls();
    renderer.Render(Vell::RenderState());
    // 50 / 256 is 0.195..., shown cut to 0.19.
    EXPECT_EQ(Draws()[0], "150@0,0 0.19");
}

} // namespace
