// Tile painting through a real view: mouse events over the view paint the sample project's
// tilesets with each brush size, the codes coming exactly from the seeded random sequence; every
// step is one action whose undo and redo restore the cells exactly; the grid grows in aligned
// blocks and never beyond the largest grid; erasing never grows it; a right press leaves.
#include "EditingTestSupport.h"
#include "EditTilesetState.h"
#include "DrawTilesAction.h"
#include "TileBrush.h"

#include "GameRandom.h"
#include "Layer.h"
#include "MemoryStream.h"
#include "Scene.h"
#include "TileGrid.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using EditorTest::LeftButton;
using EditorTest::NoButton;
using EditorTest::RightButton;
using EditorTest::SendMouse;
using Vell::IntAabb2;

constexpr std::uint8_t kRock = 1; // three "Top" pieces
constexpr std::uint8_t kCoral = 3; // no slash pieces
constexpr TileCode kEmptyCell = 0x000F;

std::string GridText(const TileGrid& grid)
{
    Vell::MemoryStream stream;
    grid.Write(stream);
    return TestSupport::StreamText(stream);
}

CellCodes CodesAt(const TileGrid& grid, int x, int y)
{
    const TileCode* codes = grid.GetCodes(x, y);
    return {codes[0], codes[1], codes[2], codes[3]};
}

class TilePaintingTest : public EditorTest::EditingFixture {
protected:
    EditorWindow& StartPainting(std::uint8_t tileset, int brush, int width = 32, int height = 32)
    {
        EditorWindow& view = MakeView(width, height);
        frame.brushSize = brush;
        view.SetState(CreateEditTilesetState(&view, tileset));
        return view;
    }
    Layer& Main(EditorWindow& view) { return *view.MainLayer; }
    void Move(EditorWindow& view, int vx, int vy, unsigned held)
    {
        SendMouse(view, wxEVT_MOTION, PixelOfVertex(view, *view.GetActiveLayer(), vx, vy), held);
    }
    void Press(EditorWindow& view, int vx, int vy)
    {
        const wxPoint at = PixelOfVertex(view, *view.GetActiveLayer(), vx, vy);
        SendMouse(view, wxEVT_MOTION, at, NoButton);
        SendMouse(view, wxEVT_LEFT_DOWN, at, LeftButton);
    }
    void Release(EditorWindow& view, int vx, int vy)
    {
        SendMouse(view, wxEVT_LEFT_UP, PixelOfVertex(view, *view.GetActiveLayer(), vx, vy), NoButton);
    }
    // Terrain of the grid points (layer cells) left to right, top to bottom.
    static std::vector<int> Terrain(const Layer& layer, const IntAabb2& points)
    {
        const TileGrid& grid = *layer.GetTileGrid();
        const Vell::IntVector2 offset = grid.GetCellOffset();
        std::vector<int> values;
        for (int y = points.Top; y <= points.Bottom; ++y)
            for (int x = points.Left; x <= points.Right; ++x)
                values.push_back(grid.GetTerrain(x - offset.X, y - offset.Y));
        return values;
    }
};

// Test each brush size: the press paints the (2b + 1)^2 terrain points around the vertex and
// re-tiles the patch one cell larger, with the variants the seeded sequence gives (Rock has three
// "Top" pieces); one action is pushed; undo gives the empty cells back, redo the painted ones
// exactly (no new variants are drawn).
TEST_F(TilePaintingTest, EachBrushSizePaintsItsFootprintWithTheSeededVariants)
{
    struct Row {
        int brush;
        std::uint8_t tileset;
        std::vector<TileCode> slot0; // the patch, row by row; the other slots stay 0
    };
    const std::vector<Row> rows = {
        {0, kRock, {0x0108, 0x0104, 0x0102, 0x0101}},
        {1, kCoral, {0x0308, 0x030C, 0x030C, 0x0304, 0x030A, 0x030F, 0x030F, 0x0305,  //
                     0x030A, 0x030F, 0x030F, 0x0305, 0x0302, 0x0303, 0x0303, 0x0301}},
        {2, kRock, {0x0108, 0x010C, 0x010C, 0x010C, 0x010C, 0x0104, 0x010A, 0x010F, 0x010F, 0x010F, 0x010F, 0x0105,
                    0x010A, 0x010F, 0x010F, 0x010F, 0x010F, 0x0105, 0x010A, 0x010F, 0x010F, 0x010F, 0x010F, 0x0105,
                    0x010A, 0x010F, 0x010F, 0x010F, 0x010F, 0x0105, 0x0102, 0x0123, 0x0123, 0x0113, 0x0113, 0x0101}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("brush " + std::to_string(row.brush));
        SeedGameRand(1);
        EditorWindow& view = StartPainting(row.tileset, row.brush);
        Layer& layer = Main(view);
        const std::string blank = GridText(*layer.GetTileGrid());
        Move(view, 10, 10, NoButton);
        EXPECT_EQ(frame.statusText[1], "vertex: 10, 10");
        Press(view, 10, 10);
        Release(view, 10, 10);
        ASSERT_EQ(view.History->GetCount(), 1u);

        const int b = row.brush;
        const int side = 2 * b + 2;
        const TileGrid& grid = *layer.GetTileGrid();
        const auto check = [&] {
            for (int i = 0; i < side * side; ++i) {
                const int x = 10 - b + i % side;
                const int y = 10 - b + i / side;
                EXPECT_EQ(CodesAt(grid, x, y), (CellCodes{row.slot0[static_cast<std::size_t>(i)], 0, 0, 0}))
                    << "cell " << x << ", " << y;
            }
            const std::vector<int> terrain = Terrain(layer, IntAabb2(9 - b, 9 - b, 11 + b, 11 + b));
            for (int i = 0; i < static_cast<int>(terrain.size()); ++i) {
                const int ring = 2 * b + 3;
                const bool inside = i % ring != 0 && i % ring != ring - 1 && i / ring != 0 && i / ring != ring - 1;
                EXPECT_EQ(terrain[static_cast<std::size_t>(i)], inside ? row.tileset : 0) << "point " << i;
            }
        };
        check();
        const std::string painted = GridText(grid);

        view.History->Undo();
        EXPECT_EQ(GridText(*layer.GetTileGrid()), blank);
        EXPECT_EQ(CodesAt(*layer.GetTileGrid(), 10, 10), (CellCodes{kEmptyCell, 0, 0, 0}));
        view.History->Redo();
        EXPECT_EQ(GridText(*layer.GetTileGrid()), painted);
        check();
    }
}

// Test a stroke: the press paints once, holding the button on the same vertex paints nothing
// more, each new vertex is one more action (a diagonal of Coral, which has no slash piece, is
// drawn as two corner pieces in the order the sequence draws), moves without the button paint
// nothing, and undo takes the steps back in reverse order.
TEST_F(TilePaintingTest, AStrokeIsOneActionPerVertex)
{
    EditorWindow& view = StartPainting(kCoral, 0);
    Layer& layer = Main(view);
    const std::string blank = GridText(*layer.GetTileGrid());
    Press(view, 5, 5);
    Move(view, 5, 5, LeftButton);
    EXPECT_EQ(view.History->GetCount(), 1u);
    Move(view, 6, 6, LeftButton);
    ASSERT_EQ(view.History->GetCount(), 2u);
    // Cell (6, 6) has Coral at its left-top and right-bottom corners: the first draw (41) is odd,
    // so the left-top piece goes to slot 1.
    EXPECT_EQ(CodesAt(*layer.GetTileGrid(), 6, 6), (CellCodes{0x0308, 0x0301, 0, 0}));
    EXPECT_EQ(CodesAt(*layer.GetTileGrid(), 5, 5), (CellCodes{0x0308, 0, 0, 0}));
    const std::string twoSteps = GridText(*layer.GetTileGrid());

    for (int x = 7; x <= 14; ++x)
        Move(view, x, 6, LeftButton);
    EXPECT_EQ(view.History->GetCount(), 10u);
    Release(view, 14, 6);
    Move(view, 20, 20, NoButton);
    EXPECT_EQ(view.History->GetCount(), 10u);
    EXPECT_EQ(Terrain(layer, IntAabb2(20, 20, 20, 20)), std::vector<int>{0});

    for (int x = 14; x >= 7; --x) {
        EXPECT_EQ(Terrain(layer, IntAabb2(x, 6, x, 6)), std::vector<int>{kCoral});
        view.History->Undo();
        EXPECT_EQ(Terrain(layer, IntAabb2(x, 6, x, 6)), std::vector<int>{0});
    }
    EXPECT_EQ(GridText(*layer.GetTileGrid()), twoSteps);
    view.History->Undo();
    view.History->Undo();
    EXPECT_EQ(GridText(*layer.GetTileGrid()), blank);
}

// Test two quick clicks of the display's pointer 4 pixels apart, either side of the border
// between the vertices (5, 5) and (6, 5): each click paints its own vertex, one action each (GTK
// reports the second click as a double click only).
TEST_F(TilePaintingTest, EachOfTwoQuickClicksPaints)
{
    EditorWindow& view = StartPainting(kCoral, 0);
    Layer& layer = Main(view);
    // The first frame gives the layer its bounds; the mouse maps through them.
    ASSERT_TRUE(EditorTest::RenderOnce(view));
    const wxPoint left = PixelOfVertex(view, layer, 5, 5);
    const wxPoint right = PixelOfVertex(view, layer, 6, 5);
    ASSERT_GE(right.x - left.x, 8) << "the vertices lie too close for points 4 pixels apart";
    const int border = (left.x + right.x) / 2;
    EditorTest::ClickTwiceQuickly(view, wxPoint(border - 2, left.y), wxPoint(border + 2, left.y));
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return view.History->GetCount() >= 2; }));
    EXPECT_EQ(view.History->GetCount(), 2u);
    EXPECT_EQ(Terrain(layer, IntAabb2(4, 5, 7, 5)), (std::vector<int>{0, kCoral, kCoral, 0}));
}

// Test growth through the view: beyond the grid it grows in blocks of 16 aligned to multiples of
// 16 and keeps its cells; the level bounds follow; undo shrinks it back with the old cells and
// redo grows it again with the painted ones.
TEST_F(TilePaintingTest, PaintingBeyondTheGridGrowsItInAlignedBlocks)
{
    struct Row {
        int vx, vy, brush;
        IntAabb2 grown;
    };
    const Row rows[] = {
        {40, 5, 1, {0, 0, 47, 31}},
        {-3, 10, 0, {-16, 0, 31, 31}},
        {30, 30, 2, {0, 0, 47, 47}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.vx) + ", " + std::to_string(row.vy));
        EditorWindow& view = StartPainting(kRock, 0);
        Layer& layer = Main(view);
        // Some terrain first, to see it kept through the growth.
        Press(view, 3, 3);
        Release(view, 3, 3);
        const std::string before = GridText(*layer.GetTileGrid());
        const Vell::Aabb2 boundsBefore = view.GetWorldRect();

        frame.brushSize = row.brush;
        Press(view, row.vx, row.vy);
        Release(view, row.vx, row.vy);
        ASSERT_EQ(view.History->GetCount(), 2u);
        EXPECT_EQ(layer.GetTileRect(), row.grown);
        const Vell::IntVector2 offset = layer.GetTileGrid()->GetCellOffset();
        EXPECT_EQ(offset, Vell::IntVector2(row.grown.Left, row.grown.Top));
        EXPECT_EQ(Terrain(layer, IntAabb2(3, 3, 3, 3)), std::vector<int>{kRock});
        EXPECT_EQ(Terrain(layer, IntAabb2(row.vx, row.vy, row.vx, row.vy)), std::vector<int>{kRock});
        EXPECT_FLOAT_EQ(view.GetWorldRect().Left, static_cast<float>(row.grown.Left) * 256.0f);
        EXPECT_FLOAT_EQ(view.GetWorldRect().Right, static_cast<float>(row.grown.Right + 1) * 256.0f);
        const std::string grown = GridText(*layer.GetTileGrid());

        view.History->Undo();
        EXPECT_EQ(layer.GetTileRect(), IntAabb2(0, 0, 31, 31));
        EXPECT_EQ(GridText(*layer.GetTileGrid()), before);
        EXPECT_EQ(view.GetWorldRect().Left, boundsBefore.Left);
        EXPECT_EQ(view.GetWorldRect().Right, boundsBefore.Right);
        view.History->Redo();
        EXPECT_EQ(layer.GetTileRect(), row.grown);
        EXPECT_EQ(GridText(*layer.GetTileGrid()), grown);
    }
}

// Test a layer without a grid: the first stroke makes one (with the layer's cell (0, 0)), undo
// takes it away again; erasing on it does nothing.
TEST_F(TilePaintingTest, TheFirstStrokeOnALayerWithoutGridMakesOne)
{
    EditorWindow& view = StartPainting(0, 0);
    Layer& layer = Main(view);
    layer.SetTileRect(IntAabb2(0, 0, 0, 0));
    ASSERT_EQ(layer.GetTileGrid(), nullptr);
    Press(view, 20, 5);
    EXPECT_EQ(layer.GetTileGrid(), nullptr);
    EXPECT_EQ(view.History->GetCount(), 0u);

    view.SetState(CreateEditTilesetState(&view, kRock));
    Press(view, 20, 5);
    ASSERT_NE(layer.GetTileGrid(), nullptr);
    EXPECT_EQ(layer.GetTileRect(), IntAabb2(0, 0, 31, 15));
    view.History->Undo();
    EXPECT_EQ(layer.GetTileGrid(), nullptr);
    EXPECT_EQ(layer.GetTileRect(), IntAabb2(0, 0, 0, 0));
    view.History->Redo();
    EXPECT_EQ(Terrain(layer, IntAabb2(20, 5, 20, 5)), std::vector<int>{kRock});
}

// Test erasing: inside the grid it paints tileset 0 as a step of its own; beyond the grid, and
// where the brush lacks room near the edge, it does nothing and records nothing.
TEST_F(TilePaintingTest, ErasingNeverGrowsTheGrid)
{
    EditorWindow& view = StartPainting(kRock, 1);
    Layer& layer = Main(view);
    Press(view, 10, 10);
    Release(view, 10, 10);
    const std::string painted = GridText(*layer.GetTileGrid());

    view.SetState(CreateEditTilesetState(&view, 0));
    for (const auto& [vx, vy] : {std::pair{40, 5}, std::pair{-3, 10}, std::pair{29, 10}, std::pair{1, 10}}) {
        Press(view, vx, vy);
        Release(view, vx, vy);
    }
    EXPECT_EQ(view.History->GetCount(), 1u);
    EXPECT_EQ(layer.GetTileRect(), IntAabb2(0, 0, 31, 31));

    Press(view, 10, 10);
    EXPECT_EQ(view.History->GetCount(), 2u);
    EXPECT_EQ(Terrain(layer, IntAabb2(9, 9, 11, 11)), std::vector<int>({0, 0, 0, 0, 0, 0, 0, 0, 0}));
    view.History->Undo();
    EXPECT_EQ(GridText(*layer.GetTileGrid()), painted);
}

// Test the guards: a layer whose plane puts the mouse billions of cells away gives a vertex
// clamped without wrapping, and a growth beyond the largest grid is refused with one message per
// stroke, nothing painted and nothing recorded.
TEST_F(TilePaintingTest, GrowthBeyondTheLargestGridIsRefusedWithAMessage)
{
    EditorWindow& view = StartPainting(kRock, 0);
    auto* far = new Layer;
    far->SetName("Far");
    far->Offset = Vell::Vector2(-1.0e9f, -1.0e9f);
    view.Layers->GetChildren().Add(far);
    view.SetActiveLayer(far);

    const wxPoint at(600, 400);
    SendMouse(view, wxEVT_MOTION, at, NoButton);
    const Vell::IntVector2 vertex = static_cast<EditTilesetState*>(view.State)->GetVertex();
    EXPECT_GT(vertex.X, 3000000);
    EXPECT_GT(vertex.Y, 3000000);
    SendMouse(view, wxEVT_LEFT_DOWN, at, LeftButton);
    SendMouse(view, wxEVT_MOTION, wxPoint(620, 420), LeftButton);
    SendMouse(view, wxEVT_MOTION, wxPoint(640, 440), LeftButton);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
    EXPECT_NE(desktop.messages[0].Text.find("Can't grow the tile grid"), std::string::npos);
    EXPECT_EQ(view.History->GetCount(), 0u);
    EXPECT_EQ(far->GetTileGrid(), nullptr);

    // The next stroke says it again.
    SendMouse(view, wxEVT_LEFT_UP, wxPoint(640, 440), NoButton);
    SendMouse(view, wxEVT_LEFT_DOWN, wxPoint(640, 440), LeftButton);
    EXPECT_EQ(desktop.messages.size(), 2u);

    far->Offset = Vell::Vector2(-1.0e35f, 1.0e35f);
    SendMouse(view, wxEVT_MOTION, at, NoButton);
    EXPECT_EQ(static_cast<EditTilesetState*>(view.State)->GetVertex(),
              Vell::IntVector2(TileBrush::VertexLimit, -TileBrush::VertexLimit));
}

// Test that a motion takes the keyboard focus from another window and shows the vertex in the
// status bar (negative left of and above the grid), and that a right press leaves painting for
// the default state without painting, releasing the pickers.
TEST_F(TilePaintingTest, FocusStatusBarAndRightPress)
{
    EditorWindow& view = StartPainting(kRock, 0);
    auto* other = new wxWindow(EditorTest::TestFrame(), wxID_ANY, wxPoint(1250, 0), wxSize(40, 40));
    other->SetFocus();
    ASSERT_TRUE(EditorTest::PumpUntil([&] { return wxWindow::FindFocus() == other; }));
    Move(view, -4, -2, NoButton);
    EXPECT_EQ(frame.statusText[1], "vertex: -4, -2");
    EXPECT_TRUE(EditorTest::PumpUntil([&] { return wxWindow::FindFocus() == &view; }));
    other->Destroy();
    const wxPoint at = PixelOfVertex(view, *view.MainLayer, 10, 10);
    SendMouse(view, wxEVT_RIGHT_DOWN, at, RightButton);
    EXPECT_EQ(dynamic_cast<EditTilesetState*>(view.State), nullptr);
    EXPECT_EQ(frame.pickerResets, 1);
    EXPECT_EQ(view.History->GetCount(), 0u);
    EXPECT_EQ(Terrain(*view.MainLayer, IntAabb2(10, 10, 10, 10)), std::vector<int>{0});
}

// Test the brush outline in the drawn view: green around the vertex's tile-sized square for
// brush 0, around five tiles for brush 2.
TEST_F(TilePaintingTest, TheOverlayOutlinesTheBrush)
{
    EditorWindow& view = StartPainting(kRock, 0);
    view.SetZoomIndex(4);
    view.SetViewOrigin(Vell::Vector2(0.0f, 0.0f));
    Layer& layer = *view.MainLayer;
    for (const int brush : {0, 2}) {
        SCOPED_TRACE("brush " + std::to_string(brush));
        frame.brushSize = brush;
        // The first frame gives the layer its bounds; the mouse maps through them.
        ASSERT_TRUE(EditorTest::RenderOnce(view));
        Move(view, 6, 4, NoButton);
        ASSERT_TRUE(EditorTest::RenderOnce(view));
        const VellStudio::PresentedFrame& pixels = view.GetLastFrame();
        const float half = static_cast<float>(brush) + 0.5f;
        const wxPoint min = PixelOf(view, layer, Vell::Vector2((7.0f - half) * 256.0f, (5.0f - half) * 256.0f));
        const wxPoint max = PixelOf(view, layer, Vell::Vector2((7.0f + half) * 256.0f, (5.0f + half) * 256.0f));
        const auto greenNear = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (pixels.At(x + dx, y + dy) == 0xFF00FF00u)
                        return true;
            return false;
        };
        const int midX = (min.x + max.x) / 2;
        const int midY = (min.y + max.y) / 2;
        EXPECT_TRUE(greenNear(min.x, midY));
        EXPECT_TRUE(greenNear(max.x, midY));
        EXPECT_TRUE(greenNear(midX, min.y));
        EXPECT_TRUE(greenNear(midX, max.y));
        EXPECT_NE(pixels.At(midX, midY), 0xFF00FF00u);
    }
}

} // namespace
