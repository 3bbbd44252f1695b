// TileBrush: the geometry of tile painting, without a window: where the brush is, which terrain
// points it covers, when the grid must grow for it and to what, and how far the grid may grow.
//
// A vertex (vx, vy) is a terrain point in layer cell coordinates: the corner shared by tiles
// (vx, vy) to (vx + 1, vy + 1), at ((vx + 1) x t, (vy + 1) x t) in layer units for tiles of size
// t. A brush of size b (0, 1 or 2) covers the (2b + 1) x (2b + 1) vertices around its centre.
//
// Vertices are kept within +-VertexLimit, so that the growth arithmetic below never overflows
// whatever point the mouse maps to; a grid can never reach that far anyway (TileGrid::MaxCells).
#pragma once

#include "IntAabb2.h"
#include "IntVector2.h"
#include "Vector2.h"

namespace TileBrush {

inline constexpr int VertexLimit = 1 << 24;
inline constexpr int MaxSize = 2;
// Grids grow in blocks of this many cells, aligned to multiples of it.
inline constexpr int GrowthAlignment = 16;

// The vertex nearest to a point in layer units: floor(p / t - 0.5) per axis, clamped to
// +-VertexLimit. False, vertex unchanged, when the tile size is not a positive finite number or
// the point is not finite: there is no vertex under such a point.
bool VertexAt(const Vell::Vector2& layerPoint, float tileSize, Vell::IntVector2& vertex);

// The brush leaves at least one cell between itself and the left and top edges of the tile
// rectangle and two before the right and bottom edges: room for the patch, which reaches one
// cell beyond the brush to the right and below.
bool IsInside(const Vell::IntAabb2& tileRect, const Vell::IntVector2& vertex, int brush);

// The tile rectangle grown for the brush: the brush plus two cells on each side, widened to
// blocks of GrowthAlignment cells (rounded towards minus infinity), united with the rectangle.
// An empty rectangle (no grid) contributes nothing; the rectangle (0, 0, 0, 0) of a layer that
// never had a grid contributes its one cell.
Vell::IntAabb2 GrownRect(const Vell::IntAabb2& tileRect, const Vell::IntVector2& vertex, int brush);

// Whether a grid of this rectangle may exist (TileGrid::MaxCells); an empty one always may.
bool IsAllowedRect(const Vell::IntAabb2& tileRect);

// The terrain points the brush covers, in the cells of a grid whose cell (0, 0) is the layer
// cell gridOffset.
Vell::IntAabb2 PatchInGrid(const Vell::IntVector2& vertex, int brush, const Vell::IntVector2& gridOffset);

// The outline drawn for the brush, in layer units: from (vx + 0.5 - b) x t to (vx + b + 1.5) x t
// on each axis; for brush 0 the one-tile square centred on the vertex's corner point.
void OutlineCorners(const Vell::IntVector2& vertex, int brush, float tileSize, Vell::Vector2& min, Vell::Vector2& max);

} // namespace TileBrush
