/*
 * Draws a layer's tile grid by mapping each visible cell's four tile codes to pieces cloned once
 * per tileset and shared by every cell. SetViewRect turns a view rectangle into layer cell
 * coordinates, and GetVisibleRange subtracts the grid's cell offset and clips the result to the
 * grid. UpdateStep walks those cells, advances each distinct piece once per update and records it
 * in the visible list, which AcquireResources, ReleaseResources and Render rely on, so Render
 * draws nothing until an update has run. The pieces are scaled when cloned, so changing the cell
 * size or the map mode empties the cache.
 */
#include "TileRenderer.h"

#include "Aabb2.h"
#include "Diagnostics.h"
#include "TileGrid.h"
#include "Tilesets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSourceFile = "TileGrid";
constexpr int kNoGridLine = 549;
constexpr int kPieceCountLine = 654;

// The size of a map-tile piece in its scene.
constexpr float kMapTileSize = 25.0f;
// Cell coordinates beyond any grid: views are clamped to them before they become ints.
constexpr double kCellLimit = 1 << 30;
// A faded cell of the cell mask.
constexpr std::uint32_t kFadedTint = 0x5AFFFFFFu;

// The cell coordinate of a layer coordinate, rounded by the function and clamped to the cell
// limits; false for NaN.
template <typename Round>
bool ToCell(float value, float cellSize, Round round, int& out)
{
    // The division runs in double; a zero or non-finite cell size never gets here, because
    // SetViewRect checks it before the first call. Example: value 3.45 with cell size 1 and ceil
    // gives 4.
    const double cell = round(static_cast<double>(value) / static_cast<double>(cellSize));
    if (std::isnan(cell))
        return false;
    // An infinite quotient is clamped to plus or minus 2^30, so the int conversion is always
    // defined; a view at 1e30 with cell size 1 becomes cell 1073741824.
    out = static_cast<int>(std::clamp(cell, -kCellLimit, kCellLimit));
    return true;
}

} // namespace

// Each mask's pieces lie contiguously in pieces, starting at first[mask]. Example: with first[3] =
// 5 and count[3] = 2, variant 1 gives pieces[6] and variant 2 gives null.
TileRenderer::PieceSet::Piece* TileRenderer::PieceSet::Find(TileCode code)
{
    const int mask = TileCodeMask(code);
    const int variant = TileCodeVariant(code);
    // A code painted or read with a variant the tileset lacks draws nothing rather than
    // another mask's piece.
    if (variant >= count[static_cast<std::size_t>(mask)])
        return nullptr;
    return &pieces[static_cast<std::size_t>(first[static_cast<std::size_t>(mask)] + variant)];
}

TileRenderer::TileRenderer() = default;

TileRenderer::~TileRenderer()
{
    ClearPieceCache();
}

// The visible list holds pieces chosen from the old grid's cells, so it is emptied until the next
// update walks the new grid.
void TileRenderer::SetGrid(TileGrid* grid)
{
    m_grid = grid;
    m_visiblePieces.clear();
}

// Clones carry a scale of cell size over tile size, fixed when they are cloned, so they must be
// cloned again at the new size.
void TileRenderer::SetCellSize(float size)
{
    m_cellSize = size;
    ClearPieceCache();
}

void TileRenderer::SetMapMode(bool mapMode)
{
    m_mapMode = mapMode;
    ClearPieceCache();
}

// Example with cell size 1: a rect from 0.1 to 3.2 grows to -0.15 to 3.45 and covers cells -1 to
// 4. The cell size test comes first in the chain, so ToCell never divides by a bad size, and a NaN
// on any side empties the whole view.
void TileRenderer::SetViewRect(const Vell::Aabb2& rect)
{
    Vell::Aabb2 view = rect;
    view.Inflate(Vell::Vector2(0.25f, 0.25f));
    Vell::IntAabb2 cells = Vell::IntAabb2::MakeEmpty();
    const bool usable = std::isfinite(m_cellSize) && m_cellSize > 0.0f &&
                        ToCell(view.Left, m_cellSize, [](double v) { return std::floor(v); }, cells.Left) &&
                        ToCell(view.Top, m_cellSize, [](double v) { return std::floor(v); }, cells.Top) &&
                        ToCell(view.Right, m_cellSize, [](double v) { return std::ceil(v); }, cells.Right) &&
                        ToCell(view.Bottom, m_cellSize, [](double v) { return std::ceil(v); }, cells.Bottom);
    m_visibleCells = usable ? cells : Vell::IntAabb2::MakeEmpty();
}

// Example: visible cells 10 to 20, offset 15 and width 8 give left max(-5, 0) = 0 and right min(5,
// 7) = 5. Whenever the function returns true, both ends lie in 0..Width - 1, so the int casts are
// exact.
bool TileRenderer::GetVisibleRange(Vell::IntAabb2& range) const
{
    if (!m_grid || m_visibleCells.IsEmpty())
        return false;
    // In 64 bits: a far view minus a far offset leaves the int range.
    const Vell::IntVector2& offset = m_grid->GetCellOffset();
    const long long left = std::max<long long>(static_cast<long long>(m_visibleCells.Left) - offset.X, 0);
    const long long top = std::max<long long>(static_cast<long long>(m_visibleCells.Top) - offset.Y, 0);
    const long long right = std::min<long long>(static_cast<long long>(m_visibleCells.Right) - offset.X, m_grid->GetWidth() - 1);
    const long long bottom =
        std::min<long long>(static_cast<long long>(m_visibleCells.Bottom) - offset.Y, m_grid->GetHeight() - 1);
    if (right < left || bottom < top)
        return false;
    range = Vell::IntAabb2(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
    return true;
}

void TileRenderer::ClearPieceCache()
{
    // The visible list points into the cache.
    m_visiblePieces.clear();
    for (auto& entry : m_pieceCache)
        entry.reset();
}

// Example: a cell size of 32 over a tile size of 64 gives a factor of 0.5. In map mode the factor
// uses kMapTileSize instead. A tileset with no scene for the mode returns null and caches nothing,
// so the lookup is repeated on every call.
TileRenderer::PieceSet* TileRenderer::GetPieces(int tileset)
{
    if (tileset < 0 || tileset > 255)
        return nullptr;
    std::unique_ptr<PieceSet>& cached = m_pieceCache[static_cast<std::size_t>(tileset)];
    if (cached)
        return cached.get();
    const TilesetInfo* info = FindTileset(tileset);
    if (!info)
        return nullptr;
    const Vell::Actor* source = m_mapMode ? info->MapScene.get() : info->Scene.get();
    if (!source)
        return nullptr;
    const float factor = m_cellSize / (m_mapMode ? kMapTileSize : info->TileSize);

    auto set = std::make_unique<PieceSet>();
    int expected = 0;
    for (const std::uint8_t count : info->PieceCounts)
        expected += count;
    set->pieces.reserve(static_cast<std::size_t>(expected));
    const Vell::ActorCollection& children = source->GetChildren();
    // Mask 0 has no pieces. For each mask the children are scanned in scene order, so variant
    // numbers follow scene order, as the counts of PreparePieces do.
    for (int mask = 1; mask < TileMaskCount; ++mask) {
        set->first[static_cast<std::size_t>(mask)] = static_cast<int>(set->pieces.size());
        for (std::uint32_t i = 0; i < children.GetCount(); ++i) {
            const auto* child = Vell::DynamicCast<Vell::Graphic>(static_cast<const Vell::Actor*>(children.GetAt(i)));
            if (!child || child->GetName() != PieceName(mask))
                continue;
            std::unique_ptr<Vell::Graphic> piece = Vell::CloneGraphic(*child);
            const Vell::Vector2 scale = piece->GetScale();
            piece->SetScale(scale.X * factor, scale.Y * factor);
            piece->MarkTransformDirty();
            piece->PlayFromFrame(0);
            set->pieces.push_back({std::move(piece), 0});
        }
        set->count[static_cast<std::size_t>(mask)] =
            static_cast<int>(set->pieces.size()) - set->first[static_cast<std::size_t>(mask)];
    }
    // Too many or too few matching children means the scene no longer matches the counts recorded
    // at load, and that is fatal.
    if (static_cast<int>(set->pieces.size()) != expected)
        Vell::AssertFailed(kSourceFile, kPieceCountLine);
    cached = std::move(set);
    return cached.get();
}

TileRenderer::PieceSet::Piece* TileRenderer::FindPiece(TileCode code)
{
    // A code with mask 0 or tileset 0 is an empty slot and needs no tileset lookup.
    if (TileCodeMask(code) == 0 || TileCodeTileset(code) == 0)
        return nullptr;
    PieceSet* set = GetPieces(TileCodeTileset(code));
    return set ? set->Find(code) : nullptr;
}

void TileRenderer::UpdateStep(int milliseconds)
{
    m_visiblePieces.clear();
    Vell::IntAabb2 range;
    if (m_grid) {
        // Pieces start with lastUpdate 0 and the first update is 1, so a freshly cloned piece is
        // never taken as already advanced. A piece used by many cells is advanced and listed only
        // once per update.
        const int update = ++m_updateCounter;
        if (GetVisibleRange(range)) {
            for (int y = range.Top; y <= range.Bottom; ++y) {
                const TileCode* codes = m_grid->GetCodes(range.Left, y);
                // A cell's four codes are contiguous and a row's cells follow each other, so
                // stepping by 4 moves to the next cell.
                for (int x = range.Left; x <= range.Right; ++x, codes += 4) {
                    for (int slot = 0; slot < 4; ++slot) {
                        PieceSet::Piece* piece = FindPiece(codes[slot]);
                        if (!piece || piece->lastUpdate == update)
                            continue;
                        piece->lastUpdate = update;
                        piece->graphic->UpdateStep(milliseconds);
                        m_visiblePieces.push_back(piece->graphic.get());
                    }
                }
            }
        }
    }
    // The graphic itself advances after its pieces.
    Vell::Graphic::UpdateStep(milliseconds);
}

void TileRenderer::AcquireResources()
{
    Vell::Graphic::AcquireResources();
    // Only pieces listed by the last update are passed on, so pieces outside the view do not
    // acquire their textures.
    for (Vell::Graphic* piece : m_visiblePieces)
        if (piece->IsActive())
            piece->AcquireResources();
}

void TileRenderer::ReleaseResources()
{
    Vell::Graphic::ReleaseResources();
    for (Vell::Graphic* piece : m_visiblePieces)
        if (piece->IsActive())
            piece->ReleaseResources();
}

void TileRenderer::Render(const Vell::RenderState& state)
{
    // An empty list returns before the grid check, so having no grid is fatal only when pieces are
    // listed.
    if (m_visiblePieces.empty())
        return;
    if (!m_grid)
        Vell::AssertFailed(kSourceFile, kNoGridLine);
    Vell::IntAabb2 range;
    if (!GetVisibleRange(range))
        return;
    const Vell::IntVector2& offset = m_grid->GetCellOffset();
    const int width = m_grid->GetWidth();
    for (int y = range.Top; y <= range.Bottom; ++y) {
        const TileCode* codes = m_grid->GetCodes(range.Left, y);
        for (int x = range.Left; x <= range.Right; ++x, codes += 4) {
            Vell::RenderState cellState = state;
            if (m_cellMask) {
                // The mask is indexed by grid coordinates, row-major with the grid's width.
                const std::uint8_t mark = m_cellMask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                                     static_cast<std::size_t>(x)];
                if (mark == 0)
                    continue;
                if (mark == 1)
                    cellState.Tint = state.Tint.Modulate(Vell::Color(kFadedTint));
            }
            // The sum runs in double so that x plus a large offset cannot overflow an int.
            // Example: x 2, offset 3 and cell size 32 give a corner at 160.
            const Vell::Vector2 corner(static_cast<float>(static_cast<double>(x) + offset.X) * m_cellSize,
                                       static_cast<float>(static_cast<double>(y) + offset.Y) * m_cellSize);
            // The cell's transform is the incoming transform together with a translation to the
            // cell's left-top corner.
            cellState.Transform = Vell::Matrix32::MakeTranslation(corner).Multiply(state.Transform);
            for (int slot = 0; slot < 4; ++slot) {
                PieceSet::Piece* piece = FindPiece(codes[slot]);
                if (!piece || !piece->graphic->IsActive())
                    continue;
                Vell::RenderState pieceState;
                // Each piece derives its own state from the cell's state, applying its own
                // rotation, scale and pivot.
                piece->graphic->ComputeRenderState(pieceState, cellState);
                piece->graphic->Render(pieceState);
            }
        }
    }
}
