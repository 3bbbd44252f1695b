/*
 * Keeps a rectangle of tile cells before and after a paint step, together with the layer's tile
 * rectangle, and writes the matching copy back on undo or redo. The constructor copies Before at
 * once. CaptureAfter must run after the step so that After exists before any Redo.
 */
#include "DrawTilesAction.h"

#include "EditorWindow.h"

#include "Layer.h"
#include "TileGrid.h"

DrawTilesAction::DrawTilesAction(EditorWindow* window, Layer* layer, const Vell::IntAabb2& oldRect,
                                 const Vell::IntAabb2& patch)
    : Action(window), TargetLayer(layer), OldRect(oldRect), NewRect(layer->GetTileRect()),
      PatchOrigin(patch.Left, patch.Top), PatchWidth(patch.GetWidth() + 1), PatchHeight(patch.GetHeight() + 1)
{
    Before = CopyPatch();
}

DrawTilesAction::~DrawTilesAction() = default;

void DrawTilesAction::CaptureAfter()
{
    After = CopyPatch();
}

std::unique_ptr<TileGrid> DrawTilesAction::CopyPatch() const
{
    // A fresh grid of the patch's size, filled by copying the block at PatchOrigin into its
    // corner.
    auto patch = std::make_unique<TileGrid>(PatchWidth, PatchHeight, 0);
    patch->CopyBlock(*TargetLayer->GetTileGrid(), PatchOrigin.X, PatchOrigin.Y, PatchWidth, PatchHeight, 0, 0);
    return patch;
}

void DrawTilesAction::PutPatch(const TileGrid& patch) const
{
    TargetLayer->GetTileGrid()->CopyBlock(patch, 0, 0, PatchWidth, PatchHeight, PatchOrigin.X, PatchOrigin.Y);
}

void DrawTilesAction::Undo()
{
    // Undo writes the old cells while the grid still has its grown size, and shrinks it only
    // afterwards.
    PutPatch(*Before);
    TargetLayer->SetTileRect(OldRect);
    Window->UpdateLevelBounds();
    RefreshPropertyGrid();
}

void DrawTilesAction::Redo()
{
    // Redo grows the grid first so that the patch's cells exist before they are written.
    TargetLayer->SetTileRect(NewRect);
    PutPatch(*After);
    Window->UpdateLevelBounds();
    RefreshPropertyGrid();
}
