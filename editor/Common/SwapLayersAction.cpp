/*
 * Swaps two layers through the window, then makes the layer at the second index active. Undo
 * passes the indices reversed, so the same layer is active again.
 */
#include "SwapLayersAction.h"

#include "EditorWindow.h"
#include "MainFrameServices.h"

#include "Layer.h"

SwapLayersAction::SwapLayersAction(EditorWindow* window, int from, int to) : Action(window), From(from), To(to)
{
    Redo();
}

void SwapLayersAction::Undo()
{
    Swap(To, From);
}

void SwapLayersAction::Redo()
{
    Swap(From, To);
}

void SwapLayersAction::Swap(int first, int second)
{
    Window->SwapLayers(first, second);
    Window->RefreshLayerList();
    Window->SetActiveLayerIndex(second);
    if (Editor)
        Editor->Populate(Window->GetLayerAt(second));
}
