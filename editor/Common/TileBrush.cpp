/*
 * Implements the brush geometry: it maps a point to a vertex, tests the brush against the
 * rectangle's edges, grows the rectangle in aligned blocks, limits the grid's cell count, and
 * places the patch and the outline. Each function only computes from its arguments.
 */
#include "TileBrush.h"

#include "TileGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TileBrush {

namespace {

// Rounds towards minus infinity to a multiple of GrowthAlignment (clears the low bits of the
// two's-complement value).
int AlignDown(int value)
{
    // GrowthAlignment is a power of two, so the mask rounds down: 17 gives 16, and -3 gives -16.
    return value & ~(GrowthAlignment - 1);
}

bool VertexCoordinate(float position, float inverseTileSize, int& out)
{
    // With t = 32, p = 47 gives 47/32 - 0.5 = 0.97, floored to vertex 0, whose corner point is at
    // 32; p = 49 gives 1.03, vertex 1, corner at 64, the nearer one.
    const double value = std::floor(static_cast<double>(position * inverseTileSize) - 0.5);
    // A non-finite point has no vertex, and out is left untouched.
    if (!std::isfinite(value))
        return false;
    out = static_cast<int>(std::clamp(value, -static_cast<double>(VertexLimit), static_cast<double>(VertexLimit)));
    return true;
}

} // namespace

bool VertexAt(const Vell::Vector2& layerPoint, float tileSize, Vell::IntVector2& vertex)
{
    if (!std::isfinite(tileSize) || tileSize <= 0.0f)
        return false;
    const float inverse = 1.0f / tileSize;
    Vell::IntVector2 result;
    if (!VertexCoordinate(layerPoint.X, inverse, result.X) || !VertexCoordinate(layerPoint.Y, inverse, result.Y))
        return false;
    // Written only once both axes succeed, so a failure on Y leaves vertex unchanged.
    vertex = result;
    return true;
}

bool IsInside(const Vell::IntAabb2& tileRect, const Vell::IntVector2& vertex, int brush)
{
    // Wide arithmetic: the rectangle's edges may be anywhere an int reaches.
    const std::int64_t vx = vertex.X;
    const std::int64_t vy = vertex.Y;
    return tileRect.Left < vx - brush && vx + brush < std::int64_t{tileRect.Right} - 1 && tileRect.Top < vy - brush &&
           vy + brush < std::int64_t{tileRect.Bottom} - 1;
}

Vell::IntAabb2 GrownRect(const Vell::IntAabb2& tileRect, const Vell::IntVector2& vertex, int brush)
{
    // Vertex 20 with brush 1 gives reach 3: AlignDown(17) = 16 and AlignDown(23) + 15 = 31, so X
    // spans 16..31 before the union.
    const int reach = brush + 2;
    Vell::IntAabb2 grown(AlignDown(vertex.X - reach), AlignDown(vertex.Y - reach),
                         AlignDown(vertex.X + reach) + GrowthAlignment - 1,
                         AlignDown(vertex.Y + reach) + GrowthAlignment - 1);
    grown.Union(tileRect);
    return grown;
}

bool IsAllowedRect(const Vell::IntAabb2& tileRect)
{
    // The product is formed in long long so that a wide rectangle cannot overflow int before the
    // comparison.
    return static_cast<long long>(tileRect.GetWidth()) * tileRect.GetHeight() <= TileGrid::MaxCells;
}

Vell::IntAabb2 PatchInGrid(const Vell::IntVector2& vertex, int brush, const Vell::IntVector2& gridOffset)
{
    const Vell::IntVector2 centre = vertex - gridOffset;
    // Inclusive on both ends: (2b + 1) points per axis, centred on the vertex in grid cells.
    return Vell::IntAabb2(centre.X - brush, centre.Y - brush, centre.X + brush, centre.Y + brush);
}

void OutlineCorners(const Vell::IntVector2& vertex, int brush, float tileSize, Vell::Vector2& min, Vell::Vector2& max)
{
    min = Vell::Vector2((static_cast<float>(vertex.X) + 0.5f - static_cast<float>(brush)) * tileSize,
                        (static_cast<float>(vertex.Y) + 0.5f - static_cast<float>(brush)) * tileSize);
    max = Vell::Vector2((static_cast<float>(vertex.X) + static_cast<float>(brush) + 1.5f) * tileSize,
                        (static_cast<float>(vertex.Y) + static_cast<float>(brush) + 1.5f) * tileSize);
}

} // namespace TileBrush
