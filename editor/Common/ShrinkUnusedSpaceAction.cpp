/*
 * Computes the rectangle that "Shrink unused space" gives a layer's grid, and records each layer's
 * rectangles before and after so the command can be undone and redone. ShrunkTileRect scans the
 * four codes of every cell for a tileset, pads and aligns the used area, and clips it to the
 * layer's rectangle. The constructor stores those rectangles and copies a layer's whole grid only
 * when LosesTerrain finds terrain outside the new rectangle. Apply sets each layer to Old or New,
 * writes the copy back on undo, then refreshes the level bounds and the property grid.
 */
#include "ShrinkUnusedSpaceAction.h"

#include "EditorWindow.h"

#include "Layer.h"
#include "TileGrid.h"

namespace {

int AlignDown4(int value)
{
    // Clears the two low bits, which rounds towards minus infinity on two's-complement ints: 7
    // gives 4 and -1 gives -4.
    return value & ~3;
}

// Whether a grid cell outside the kept rectangle (layer cells) holds terrain.
bool LosesTerrain(const TileGrid& grid, const Vell::IntAabb2& kept)
{
    const Vell::IntVector2 offset = grid.GetCellOffset();
    for (int y = 0; y < grid.GetHeight(); ++y) {
        const int cellY = y + offset.Y;
        for (int x = 0; x < grid.GetWidth(); ++x) {
            const int cellX = x + offset.X;
            // Right and Bottom count as cells of the kept rectangle: both comparisons are
            // inclusive.
            const bool inside = cellX >= kept.Left && cellX <= kept.Right && cellY >= kept.Top && cellY <= kept.Bottom;
            if (!inside && grid.GetTerrain(x, y) != 0)
                return true;
        }
    }
    return false;
}

std::unique_ptr<TileGrid> CopyGrid(const TileGrid& grid)
{
    auto copy = std::make_unique<TileGrid>(grid.GetWidth(), grid.GetHeight(), 0);
    copy->CopyBlock(grid, 0, 0, grid.GetWidth(), grid.GetHeight(), 0, 0);
    return copy;
}

} // namespace

Vell::IntAabb2 ShrunkTileRect(const TileGrid& grid, const Vell::IntAabb2& tileRect)
{
    // Starts as the same empty rectangle that is returned when no cell holds a tile.
    Vell::IntAabb2 used(1, 1, 0, 0);
    for (int y = 0; y < grid.GetHeight(); ++y) {
        for (int x = 0; x < grid.GetWidth(); ++x) {
            const TileCode* codes = grid.GetCodes(x, y);
            for (int slot = 0; slot < 4; ++slot) {
                if (TileCodeTileset(codes[slot]) != 0) {
                    used.Include(x, y);
                    break;
                }
            }
        }
    }
    if (used.IsEmpty())
        return used;
    // Until here the indices are grid cells; adding the offset turns them into layer cells, the
    // coordinates tileRect is in.
    used += grid.GetCellOffset();
    // One cell of padding, then outward alignment: with used Left 5 and Right 9, AlignDown4(4) = 4
    // and AlignDown4(10) + 3 = 11, so 4..11, eight cells; a Top of -1 gives AlignDown4(-2) = -4.
    const Vell::IntAabb2 aligned(AlignDown4(used.Left - 1), AlignDown4(used.Top - 1), AlignDown4(used.Right + 1) + 3,
                                 AlignDown4(used.Bottom + 1) + 3);
    const Vell::IntAabb2 clipped = aligned.Intersect(tileRect);
    // The padded area may lie wholly outside tileRect; the empty rectangle is returned then too.
    return clipped.IsEmpty() ? Vell::IntAabb2(1, 1, 0, 0) : clipped;
}

ShrinkUnusedSpaceAction::ShrinkUnusedSpaceAction(EditorWindow* window, const std::vector<Vell::IntAabb2>& shrunk)
    : Action(window), Rects(static_cast<std::size_t>(window->GetLayerCount()))
{
    for (std::size_t i = 0; i < Rects.size(); ++i) {
        Layer* layer = Window->GetLayerAt(static_cast<int>(i));
        if (!layer)
            continue;
        Rects[i].Old = layer->GetTileRect();
        // A layer with no entry in shrunk keeps its rectangle, so Old equals New and no grid is
        // copied.
        Rects[i].New = i < shrunk.size() ? shrunk[i] : Rects[i].Old;
        const TileGrid* grid = layer->GetTileGrid();
        // The copy is taken only when the rectangle changes and terrain would be cut off; every
        // other layer keeps a null OldCells.
        if (grid && Rects[i].New != Rects[i].Old && LosesTerrain(*grid, Rects[i].New))
            Rects[i].OldCells = CopyGrid(*grid);
    }
}

ShrinkUnusedSpaceAction::~ShrinkUnusedSpaceAction() = default;

void ShrinkUnusedSpaceAction::Apply(bool old)
{
    for (std::size_t i = 0; i < Rects.size(); ++i) {
        Layer* layer = Window->GetLayerAt(static_cast<int>(i));
        if (!layer)
            continue;
        layer->SetTileRect(old ? Rects[i].Old : Rects[i].New);
        const TileGrid* cells = Rects[i].OldCells.get();
        // Runs on undo only, after the old rectangle has been set, and writes the whole saved grid
        // back from cell (0, 0).
        if (old && cells && layer->GetTileGrid())
            layer->GetTileGrid()->CopyBlock(*cells, 0, 0, cells->GetWidth(), cells->GetHeight(), 0, 0);
    }
    // Bounds and the property grid are refreshed once, after every layer has changed.
    Window->UpdateLevelBounds();
    RefreshPropertyGrid();
}

void ShrinkUnusedSpaceAction::Undo()
{
    Apply(true);
}

void ShrinkUnusedSpaceAction::Redo()
{
    Apply(false);
}
