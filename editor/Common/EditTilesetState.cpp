/*
 * Paints terrain into the active layer's tile grid. A left press, and each motion with the left
 * button held onto a new vertex, runs PaintTiles at Vertex. PaintTiles grows the tile rectangle
 * when the brush lacks room, but never for tileset 0. It then fills the brush's patch and pushes
 * the step as one DrawTilesAction. LastPainted keeps a vertex from being painted twice in a row,
 * and GrowthRefused limits the refusal message to once per press.
 */
#include "EditTilesetState.h"

#include "DesktopServices.h"
#include "DrawTilesAction.h"
#include "EditorWindow.h"
#include "MainFrameServices.h"
#include "TileBrush.h"
#include "UndoHistory.h"

#include "Diagnostics.h"
#include "Layer.h"
#include "Strings.h"
#include "TileGrid.h"

#include <wx/event.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace {

constexpr char kSourceFile[] = "EditTilesetState";
constexpr int kBrushOutsideLine = 186;
const Vell::Color kMarkerColour(0xFF00FF00u);

} // namespace

EditorState* CreateEditTilesetState(EditorWindow* window, std::uint8_t tileset)
{
    return new EditTilesetState(window, tileset);
}

EditTilesetState::EditTilesetState(EditorWindow* window, std::uint8_t tileset) : EditorState(window), Tileset(tileset)
{
    Window->SetFocus();
}

EditTilesetState::~EditTilesetState()
{
    // The vertex under the brush means nothing once painting has ended.
    if (g_mainFrame)
        g_mainFrame->SetStatusText(std::string(), 1);
}

int EditTilesetState::GetBrushSize()
{
    // Keeps the size within 0..TileBrush::MaxSize whatever the main frame reports.
    return g_mainFrame ? std::clamp(g_mainFrame->GetBrushSize(), 0, TileBrush::MaxSize) : 0;
}

bool EditTilesetState::IsBrushInside(const Vell::IntAabb2& rect, int vx, int vy) const
{
    return TileBrush::IsInside(rect, Vell::IntVector2(vx, vy), GetBrushSize());
}

void EditTilesetState::OnMotion(wxMouseEvent& event)
{
    Window->SetFocus();
    Layer* layer = GetActiveLayer();
    if (!layer)
        return;
    // Vertex follows the mouse even with no button held, so the overlay outline tracks it.
    TileBrush::VertexAt(ScreenToLayer(event.GetX(), event.GetY(), layer), layer->GetTileSize(), Vertex);
    if (g_mainFrame)
        g_mainFrame->SetStatusText(Vell::Sprintf("vertex: %d, %d", Vertex.X, Vertex.Y), 1);
    // Moving within the area of the vertex just painted paints nothing more.
    if (event.LeftIsDown() && Vertex != LastPainted) {
        PaintTiles();
        LastPainted = Vertex;
    }
}

void EditTilesetState::OnMouseDown(wxMouseEvent& event)
{
    // A right press leaves the tool without painting.
    if (event.RightDown() || event.RightIsDown()) {
        LeaveTool();
        return;
    }
    // Each new press may show the refusal message again.
    GrowthRefused = false;
    PaintTiles();
    LastPainted = Vertex;
}

void EditTilesetState::DrawOverlay()
{
    Layer* layer = GetActiveLayer();
    if (!layer)
        return;
    Vell::Vector2 min, max;
    TileBrush::OutlineCorners(Vertex, GetBrushSize(), layer->GetTileSize(), min, max);
    Window->DrawRect(Window->LayerToView(min.X, min.Y, layer), Window->LayerToView(max.X, max.Y, layer), kMarkerColour,
                     false);
}

void EditTilesetState::RefuseGrowth(const Vell::IntAabb2& grown)
{
    if (GrowthRefused)
        return;
    GrowthRefused = true;
    GetDesktop().ShowMessage(nullptr,
                             Vell::Sprintf("Can't grow the tile grid to %d x %d tiles: a grid holds at most %lld tiles",
                                           grown.GetWidth(), grown.GetHeight(), TileGrid::MaxCells),
                             "Lumaray Editor", wxOK | wxICON_ERROR);
}

void EditTilesetState::PaintTiles()
{
    Layer* layer = GetActiveLayer();
    if (!layer)
        return;
    // Taken before any growth and handed to the action along with the patch.
    const Vell::IntAabb2 oldRect = layer->GetTileRect();
    const int brush = GetBrushSize();
    if (!TileBrush::IsInside(oldRect, Vertex, brush)) {
        // Erasing outside the grid does nothing rather than growing it.
        if (Tileset == 0)
            return;
        const Vell::IntAabb2 grown = TileBrush::GrownRect(oldRect, Vertex, brush);
        if (!TileBrush::IsAllowedRect(grown)) {
            RefuseGrowth(grown);
            return;
        }
        layer->SetTileRect(grown);
        Window->UpdateLevelBounds();
        // Populating again with the same object lets the grid show the grown rectangle.
        if (PropertyDisplay* properties = GetMainPropertyDisplay())
            properties->Populate(properties->GetCurrentObject());
        // A grown rectangle that still leaves the brush without room is an assertion failure.
        if (!TileBrush::IsInside(layer->GetTileRect(), Vertex, brush))
            Vell::AssertFailed(kSourceFile, kBrushOutsideLine, "IsBrushInside(layer->TileRect, Vertex)");
    }
    TileGrid* grid = layer->GetTileGrid();
    const Vell::IntAabb2 patch = TileBrush::PatchInGrid(Vertex, brush, grid->GetCellOffset());
    auto* action = new DrawTilesAction(Window, layer, oldRect, patch);
    grid->FillTerrain(patch.Left, patch.Top, patch.Right, patch.Bottom, Tileset, true);
    // Called only after the fill, so the action holds the painted patch.
    action->CaptureAfter();
    Window->History->Push(action);
    Window->Refresh(false);
}
