// The geometry of tile painting: the vertex under a point, the brush's room inside the grid, the
// growth in aligned blocks, the patch and the outline of each brush size.
#include "TileBrush.h"
#include "TileGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Vell::IntAabb2;
using Vell::IntVector2;
using Vell::Vector2;

// Test that the vertex is the terrain point nearest to the point, negative left of and above the
// grid's origin, and that far points are clamped instead of wrapping.
TEST(TileBrushTest, VertexIsTheNearestCornerPoint)
{
    struct Row {
        Vector2 point;
        float tileSize;
        IntVector2 vertex;
    };
    const float far = 1.0e30f;
    const Row rows[] = {
        {{256.0f, 256.0f}, 256.0f, {0, 0}},          // the corner of tile (0, 0)
        {{383.0f, 129.0f}, 256.0f, {0, 0}},          // nearer that corner than any other
        {{385.0f, 127.0f}, 256.0f, {1, -1}},         // past half a tile
        {{0.0f, 0.0f}, 256.0f, {-1, -1}},            // the grid's origin is the corner of tile (-1, -1)
        {{-700.0f, 5000.0f}, 256.0f, {-4, 19}},      // left of the grid
        {{1536.0f, 1536.0f}, 512.0f, {2, 2}},        // another tile size
        {{far, -far}, 256.0f, {TileBrush::VertexLimit, -TileBrush::VertexLimit}},
        {{1.0e9f, 0.0f}, 1.0f, {TileBrush::VertexLimit, -1}},  // beyond 16 bits, no wrap
        {{70000.0f * 256.0f, 0.0f}, 256.0f, {69999, -1}},
    };
    for (const Row& row : rows) {
        IntVector2 vertex(123, 456);
        ASSERT_TRUE(TileBrush::VertexAt(row.point, row.tileSize, vertex)) << row.point.X << ", " << row.point.Y;
        EXPECT_EQ(vertex.X, row.vertex.X) << row.point.X << ", " << row.point.Y;
        EXPECT_EQ(vertex.Y, row.vertex.Y) << row.point.X << ", " << row.point.Y;
    }
}

// Test that a tile size that is no positive number and a point that is no number give no vertex
// and leave the last one in place (a tile size of 0 used to divide by zero into the 16-bit cast).
TEST(TileBrushTest, NoVertexForABadTileSizeOrPoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        Vector2 point;
        float tileSize;
    };
    const Row rows[] = {
        {{10.0f, 10.0f}, 0.0f}, {{10.0f, 10.0f}, -256.0f}, {{10.0f, 10.0f}, nan}, {{10.0f, 10.0f}, inf},
        {{nan, 10.0f}, 256.0f}, {{10.0f, inf}, 256.0f},   {{-inf, 0.0f}, 256.0f},
    };
    for (const Row& row : rows) {
        IntVector2 vertex(7, 8);
        EXPECT_FALSE(TileBrush::VertexAt(row.point, row.tileSize, vertex));
        EXPECT_EQ(vertex, IntVector2(7, 8));
    }
}

// Test the room the brush needs: one cell to the left and top edges, two to the right and bottom
// edges, for every brush size.
TEST(TileBrushTest, BrushInsideKeepsRoomForThePatch)
{
    struct Row {
        IntVector2 vertex;
        int brush;
        bool inside;
    };
    const IntAabb2 rect(0, 0, 31, 31);
    const Row rows[] = {
        {{1, 1}, 0, true},   {{0, 5}, 0, false},  {{5, 0}, 0, false},  {{29, 29}, 0, true},
        {{30, 5}, 0, false}, {{5, 30}, 0, false}, {{2, 2}, 1, true},   {{1, 2}, 1, false},
        {{28, 28}, 1, true}, {{29, 28}, 1, false}, {{3, 3}, 2, true},  {{2, 3}, 2, false},
        {{27, 27}, 2, true}, {{27, 28}, 2, false}, {{-5, 5}, 0, false}, {{5, 40}, 2, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TileBrush::IsInside(rect, row.vertex, row.brush), row.inside)
            << row.vertex.X << ", " << row.vertex.Y << " brush " << row.brush;
    // The empty rectangle of a layer without a grid, and the zero one, hold no brush.
    EXPECT_FALSE(TileBrush::IsInside(IntAabb2(0, 0, 0, 0), IntVector2(0, 0), 0));
    EXPECT_FALSE(TileBrush::IsInside(IntAabb2(1, 1, 0, 0), IntVector2(0, 0), 0));
    // Edges at the ends of the int range do not overflow.
    EXPECT_TRUE(TileBrush::IsInside(IntAabb2(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), IntVector2(0, 0), 2));
}

// Test that growth covers the brush and two more cells in blocks of 16 aligned to multiples of
// 16, rounding towards minus infinity, and keeps the old rectangle.
TEST(TileBrushTest, GrowthIsAlignedTo16CellsAndKeepsTheOldRectangle)
{
    struct Row {
        IntAabb2 rect;
        IntVector2 vertex;
        int brush;
        IntAabb2 grown;
    };
    const Row rows[] = {
        {{0, 0, 31, 31}, {40, 5}, 1, {0, 0, 47, 31}},
        {{0, 0, 31, 31}, {-3, 10}, 0, {-16, 0, 31, 31}},
        {{0, 0, 31, 31}, {30, 30}, 0, {0, 0, 47, 47}},
        {{0, 0, 31, 31}, {13, 29}, 2, {0, 0, 31, 47}},
        {{0, 0, 31, 31}, {-14, -14}, 0, {-16, -16, 31, 31}},
        {{0, 0, 31, 31}, {-15, -15}, 1, {-32, -32, 31, 31}},
        {{0, 0, 0, 0}, {5, 5}, 0, {0, 0, 15, 15}},            // a layer that never had a grid
        {{0, 0, 0, 0}, {100, 40}, 0, {0, 0, 111, 47}},         // keeps its cell (0, 0)
        {{1, 1, 0, 0}, {100, 40}, 0, {96, 32, 111, 47}},       // an emptied grid keeps nothing
        {{1, 1, 0, 0}, {-100, -40}, 2, {-112, -48, -81, -33}},
    };
    for (const Row& row : rows) {
        const IntAabb2 grown = TileBrush::GrownRect(row.rect, row.vertex, row.brush);
        EXPECT_EQ(grown, row.grown) << row.vertex.X << ", " << row.vertex.Y << " brush " << row.brush << ": "
                                    << grown.Left << ", " << grown.Top << ", " << grown.Right << ", " << grown.Bottom;
        EXPECT_TRUE(TileBrush::IsInside(grown, row.vertex, row.brush));
    }
}

// Test that the growth is refused beyond the largest grid, whatever the vertex.
TEST(TileBrushTest, GrowthIsCappedAtTheLargestGrid)
{
    EXPECT_TRUE(TileBrush::IsAllowedRect(IntAabb2(0, 0, 8191, 8191)));
    EXPECT_FALSE(TileBrush::IsAllowedRect(IntAabb2(0, 0, 8191, 8192)));
    EXPECT_TRUE(TileBrush::IsAllowedRect(IntAabb2(1, 1, 0, 0)));
    const IntVector2 far(TileBrush::VertexLimit, -TileBrush::VertexLimit);
    EXPECT_FALSE(TileBrush::IsAllowedRect(TileBrush::GrownRect(IntAabb2(0, 0, 31, 31), far, 2)));
    const IntAabb2 corner = TileBrush::GrownRect(IntAabb2(1, 1, 0, 0), far, 2);
    EXPECT_TRUE(TileBrush::IsAllowedRect(corner));
    EXPECT_TRUE(TileBrush::IsInside(corner, far, 2));
}

// Test the footprint of each brush size: the patch of terrain points in grid cells and the
// outline in layer units.
TEST(TileBrushTest, FootprintOfEachBrushSize)
{
    struct Row {
        int brush;
        IntAabb2 patch;
        Vector2 min;
        Vector2 max;
    };
    // Vertex (5, 7) of a grid whose cell (0, 0) is the layer cell (-16, 2); tiles of 256.
    const Row rows[] = {
        {0, {21, 5, 21, 5}, {5.5f * 256, 7.5f * 256}, {6.5f * 256, 8.5f * 256}},
        {1, {20, 4, 22, 6}, {4.5f * 256, 6.5f * 256}, {7.5f * 256, 9.5f * 256}},
        {2, {19, 3, 23, 7}, {3.5f * 256, 5.5f * 256}, {8.5f * 256, 10.5f * 256}},
    };
    for (const Row& row : rows) {
        const IntAabb2 patch = TileBrush::PatchInGrid(IntVector2(5, 7), row.brush, IntVector2(-16, 2));
        EXPECT_EQ(patch, row.patch) << "brush " << row.brush;
        EXPECT_EQ(patch.GetWidth(), 2 * row.brush + 1);
        Vector2 min, max;
        TileBrush::OutlineCorners(IntVector2(5, 7), row.brush, 256.0f, min, max);
        EXPECT_FLOAT_EQ(min.X, row.min.X);
        EXPECT_FLOAT_EQ(min.Y, row.min.Y);
        EXPECT_FLOAT_EQ(max.X, row.max.X);
        EXPECT_FLOAT_EQ(max.Y, row.max.Y);
    }
}

} // namespace
