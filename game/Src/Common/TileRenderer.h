// TileRenderer: the graphic in every layer that draws the layer's tile grid. For each visible
// cell it draws the pieces of the cell's codes in slot order (slot 0 at the back), each placed at
// the cell's left-top corner by its own rotation, scale, pivot and size. The pieces are cloned
// once per tileset from the tileset scene, scaled from the tileset's tile size to the cell size,
// and shared by every cell; each update advances the pieces the visible cells use, once each,
// and only those hold their textures.
//
// It is not registered with the class registry: the layer makes it and never saves it.
#pragma once

#include "Graphic.h"
#include "IntAabb2.h"
#include "TileCode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vell {
struct Aabb2;
}

class TileGrid;

class TileRenderer : public Vell::Graphic {
public:
    // The cloned pieces of one tileset, grouped by mask in mask order and in scene order within
    // a mask.
    struct PieceSet {
        struct Piece {
            std::unique_ptr<Vell::Graphic> graphic;
            // The update that last advanced it.
            int lastUpdate = 0;
        };
        std::vector<Piece> pieces;
        // Per mask: where its pieces start in pieces, and how many there are.
        std::array<int, TileMaskCount> first{};
        std::array<int, TileMaskCount> count{};

        // The piece of a code, or null when the tileset has no such piece.
        Piece* Find(TileCode code);
    };

    TileRenderer();
    // Deletes the cloned pieces.
    ~TileRenderer() override;

    // Advances the pieces of the visible cells (see the file comment), then the graphic itself.
    void UpdateStep(int milliseconds) override;
    // Passed on to the active pieces that the last update found visible.
    void AcquireResources() override;
    void ReleaseResources() override;
    // Draws the visible cells. With visible pieces but no grid: fatal assertion.
    void Render(const Vell::RenderState& state) override;

    // Sets the visible cells from a view rectangle in layer units, grown by 0.25 on each side:
    // floor of the left-top and ceiling of the right-bottom over the cell size. A view or cell
    // size that gives no finite cells leaves nothing visible.
    void SetViewRect(const Vell::Aabb2& rect);
    // Deletes every cloned piece; the next draw clones them afresh. Nothing of them stays
    // visible until the next update.
    void ClearPieceCache();
    // The pieces of the tileset of an index, cloned on first use; null when no tileset has it.
    PieceSet* GetPieces(int tileset);

    // The grid to draw (not owned); changing it forgets the visible pieces.
    TileGrid* GetGrid() const { return m_grid; }
    void SetGrid(TileGrid* grid);
    // The size of a cell in layer units (the layer's tile size); it scales the pieces. Setting it
    // clears the piece cache (ClearPieceCache), so that the pieces are cloned at the new size.
    float GetCellSize() const { return m_cellSize; }
    void SetCellSize(float size);
    // Draw the map-tile pieces (cells of 25 units in their scene) instead of the tileset pieces.
    // Setting it clears the piece cache, as the cell size does.
    bool GetMapMode() const { return m_mapMode; }
    void SetMapMode(bool mapMode);
    // One byte per grid cell, not owned: 0 hides the cell, 1 draws it faded, others normally.
    const std::uint8_t* GetCellMask() const { return m_cellMask; }
    void SetCellMask(const std::uint8_t* mask) { m_cellMask = mask; }

    const Vell::IntAabb2& GetVisibleCells() const { return m_visibleCells; }
    int GetUpdateCounter() const { return m_updateCounter; }
    const std::vector<Vell::Graphic*>& GetVisiblePieces() const { return m_visiblePieces; }

private:
    // The piece that draws a code: none for mask 0, tileset 0 and pieces the tileset lacks.
    PieceSet::Piece* FindPiece(TileCode code);
    // The visible cells in grid coordinates, clipped to the grid; false when none.
    bool GetVisibleRange(Vell::IntAabb2& range) const;

    Vell::IntAabb2 m_visibleCells = Vell::IntAabb2::MakeEmpty();
    float m_cellSize = 1.0f;
    TileGrid* m_grid = nullptr;
    bool m_mapMode = false;
    const std::uint8_t* m_cellMask = nullptr;
    std::array<std::unique_ptr<PieceSet>, 256> m_pieceCache;
    int m_updateCounter = 0;
    std::vector<Vell::Graphic*> m_visiblePieces;
};
