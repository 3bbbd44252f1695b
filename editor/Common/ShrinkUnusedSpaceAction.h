// ShrinkUnusedSpaceAction: the tile rectangles of every layer before and after "Shrink unused
// space", in layer order. The cells the command cuts off hold no tile; undo gives them back empty.
// A cut-off cell may still hold terrain that draws nothing (a tileset without the piece for its
// corner): for the layers where it does, the action keeps a copy of the old grid and undo puts
// those cells back too, so undo is exact.
#pragma once

#include "Action.h"

#include "IntAabb2.h"

#include <memory>
#include <vector>

class TileGrid;

class ShrinkUnusedSpaceAction : public Action {
public:
    struct LayerRects {
        Vell::IntAabb2 Old{0, 0, 0, 0};
        Vell::IntAabb2 New{0, 0, 0, 0};
        // The old grid, where the cells cut off held terrain; null elsewhere.
        std::unique_ptr<TileGrid> OldCells;
    };

    // Takes every layer's rectangle as Old, and the old grid of layers whose grid will lose
    // terrain when shrunk to their entry of shrunk (one rectangle per layer, in layer order).
    ShrinkUnusedSpaceAction(EditorWindow* window, const std::vector<Vell::IntAabb2>& shrunk);
    ~ShrinkUnusedSpaceAction() override;

    void Undo() override;
    void Redo() override;

    const std::vector<LayerRects>& GetRects() const { return Rects; }

private:
    void Apply(bool old);

    std::vector<LayerRects> Rects;
};

// The rectangle "Shrink unused space" gives a grid: the cells holding a code of a tileset, with at
// least one more cell around them, widened outwards to multiples of 4 (left and top edges on
// multiples of 4, width and height multiples of 4) and clipped to the grid's rectangle. The empty
// rectangle (1, 1, 0, 0) when no cell holds a tile.
Vell::IntAabb2 ShrunkTileRect(const TileGrid& grid, const Vell::IntAabb2& tileRect);
