// DrawTilesAction: one step of tile painting. It keeps the patch of cells the step changed, before
// and after, and the layer's tile rectangle before and after the grid grew for it; undo and redo
// copy the patch back and resize the grid, so a repaint is exact (no re-tiling, no new random
// variants).
//
// The patch is one cell wider and taller than the painted terrain points: re-tiling a point also
// changes the tiles to its right and below. It is kept in the cells of the grown grid.
#pragma once

#include "Action.h"

#include "IntAabb2.h"
#include "IntVector2.h"

#include <memory>

class Layer;
class TileGrid;

class DrawTilesAction : public Action {
public:
    // Copies the cells before the step: the patch's points (grid cells of the layer's grid as it is
    // now, grown already) and one more column and row. oldRect: the tile rectangle before growing.
    DrawTilesAction(EditorWindow* window, Layer* layer, const Vell::IntAabb2& oldRect, const Vell::IntAabb2& patch);
    ~DrawTilesAction() override;

    // Copies the same cells after the step.
    void CaptureAfter();

    void Undo() override;
    void Redo() override;

    const Vell::IntAabb2& GetOldRect() const { return OldRect; }
    const Vell::IntAabb2& GetNewRect() const { return NewRect; }
    const Vell::IntVector2& GetPatchOrigin() const { return PatchOrigin; }
    const TileGrid* GetBefore() const { return Before.get(); }
    const TileGrid* GetAfter() const { return After.get(); }

private:
    // Copies the block of the patch's size at PatchOrigin out of the layer's grid.
    std::unique_ptr<TileGrid> CopyPatch() const;
    void PutPatch(const TileGrid& patch) const;

    // Not owned: the layer outlives the action while the action can run (the history replays in
    // order, and a deleted layer is kept by the action that deleted it).
    Layer* TargetLayer;
    std::unique_ptr<TileGrid> Before;
    std::unique_ptr<TileGrid> After;
    Vell::IntAabb2 OldRect;
    Vell::IntAabb2 NewRect;
    Vell::IntVector2 PatchOrigin;
    int PatchWidth;
    int PatchHeight;
};
