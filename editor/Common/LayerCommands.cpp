/*
 * Editor commands that add, delete, duplicate, reorder and shrink the layers of a level window.
 * Each change is an action pushed onto the window's History. A command with nothing to do returns
 * without pushing.
 */
#include "LayerCommands.h"

#include "CreateDeleteLayerAction.h"
#include "DesktopServices.h"
#include "EditorWindow.h"
#include "ShrinkUnusedSpaceAction.h"
#include "SwapLayersAction.h"
#include "UndoHistory.h"

#include "Layer.h"
#include "Strings.h"
#include "TileGrid.h"

#include <wx/msgdlg.h>

#include <vector>

namespace {

constexpr float kNewLayerTileSize = 512.0f;

} // namespace

void NewLayer(EditorWindow& window)
{
    // The default name is one past the count: with three layers it offers "Layer 4". A cancelled
    // or empty answer adds nothing.
    std::string name = Vell::Sprintf("Layer %d", window.GetLayerCount() + 1);
    if (!GetDesktop().AskText(nullptr, "Layer name:", "New layer", name) || name.empty())
        return;
    auto* layer = new Layer;
    layer->SetName(name);
    layer->SetTileSize(kNewLayerTileSize);
    window.History->Push(new CreateDeleteLayerAction(&window, layer, true));
}

void DeleteLayer(EditorWindow& window)
{
    Layer* layer = window.GetActiveLayer();
    if (!layer)
        return;
    // A main layer, or the last remaining layer, is refused with the same message.
    if (layer->Main || window.GetLayerCount() < 2) {
        GetDesktop().ShowMessage(nullptr, "Can't delete main layer", "Lumaray Editor", wxOK | wxICON_ERROR);
        return;
    }
    window.History->Push(new CreateDeleteLayerAction(&window, layer, false));
}

void DuplicateLayer(EditorWindow& window)
{
    Layer* layer = window.GetActiveLayer();
    if (!layer)
        return;
    std::unique_ptr<Layer> copy;
    {
        // The scope ends the PrototypeRemoval right after the clone, before the copy is renamed
        // and pushed.
        PrototypeRemoval removal(window);
        copy = layer->Clone();
    }
    copy->SetName(layer->GetName() + " copy");
    window.History->Push(new CreateDeleteLayerAction(&window, copy.release(), true));
}

void MoveLayerUp(EditorWindow& window)
{
    const int active = window.ActiveLayerIndex;
    // Up means toward index 0: active 2 swaps with 1. Index 0 or an out-of-range index does
    // nothing.
    if (active >= 1 && active < window.GetLayerCount())
        window.History->Push(new SwapLayersAction(&window, active, active - 1));
}

void MoveLayerDown(EditorWindow& window)
{
    const int active = window.ActiveLayerIndex;
    // Down swaps with the next index. The last index or a negative one does nothing.
    if (active >= 0 && active < window.GetLayerCount() - 1)
        window.History->Push(new SwapLayersAction(&window, active, active + 1));
}

void ShrinkUnusedSpace(EditorWindow& window)
{
    std::vector<Vell::IntAabb2> shrunk;
    for (int i = 0; i < window.GetLayerCount(); ++i) {
        const Layer* layer = window.GetLayerAt(i);
        const TileGrid* grid = layer ? layer->GetTileGrid() : nullptr;
        if (!grid) {
            // A layer without a grid keeps its rectangle. A null layer gets (1, 1, 0, 0), so there
            // is still one entry per layer index.
            shrunk.push_back(layer ? layer->GetTileRect() : Vell::IntAabb2(1, 1, 0, 0));
            continue;
        }
        const Vell::IntAabb2 rect = ShrunkTileRect(*grid, layer->GetTileRect());
        // The main layer keeps its grid, tiles or not.
        shrunk.push_back(rect.IsEmpty() && layer->Main ? layer->GetTileRect() : rect);
    }
    auto* action = new ShrinkUnusedSpaceAction(&window, shrunk);
    // Unlike the other commands here, this one applies its action with an explicit Redo before
    // pushing it.
    action->Redo();
    window.History->Push(action);
}
