// EditTilesetState: painting terrain into the tile grid of the active layer. The mouse marks the
// brush (the vertex nearest to it, outlined in green); while the left button is held, every press
// and every move onto another vertex is one paint step: the terrain points under the brush become
// the tileset, the cells around them are re-tiled, and the step is recorded as a DrawTilesAction.
// Painting beyond the grid grows it in aligned blocks (TileBrush.h); erasing (tileset 0) never
// grows it, so near the edge an eraser that would need room does nothing. A right press returns
// to the default state.
//
// The brush size (0, 1 or 2) is the main frame's brush tool.
#pragma once

#include "EditorState.h"

#include "IntAabb2.h"
#include "IntVector2.h"

#include <cstdint>

class EditTilesetState : public EditorState {
public:
    // tileset 0 erases. Takes the keyboard focus.
    EditTilesetState(EditorWindow* window, std::uint8_t tileset);
    ~EditTilesetState() override;

    void OnMouseDown(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    void DrawOverlay() override;
    bool ShowsPointer() const override { return true; }

    // One paint step at Vertex.
    void PaintTiles();
    // Whether the brush at (vx, vy) has room inside the tile rectangle (TileBrush::IsInside).
    bool IsBrushInside(const Vell::IntAabb2& rect, int vx, int vy) const;

    std::uint8_t GetTileset() const { return Tileset; }
    const Vell::IntVector2& GetVertex() const { return Vertex; }

private:
    // The main frame's brush size, 0 without a main frame.
    static int GetBrushSize();
    // Tells the user once per stroke that the grid would grow beyond the largest grid.
    void RefuseGrowth(const Vell::IntAabb2& grown);

    std::uint8_t Tileset;
    Vell::IntVector2 Vertex{-1, -1};
    // The vertex of the last step; a motion with the button held paints only on another vertex.
    Vell::IntVector2 LastPainted{-1, -1};
    bool GrowthRefused = false;
};
