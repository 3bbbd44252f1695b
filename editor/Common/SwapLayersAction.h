// SwapLayersAction: a layer moved up or down the list, one place. The constructor makes the move.
// Either way the layer that moved becomes the active one and is shown in the property grid; both
// layers end up visible (EditorWindow::SwapLayers).
#pragma once

#include "Action.h"

class SwapLayersAction : public Action {
public:
    // Moves the layer at from to to (and the one at to to from).
    SwapLayersAction(EditorWindow* window, int from, int to);

    void Undo() override;
    void Redo() override;

private:
    // Swaps first and second; the layer now at second becomes active.
    void Swap(int first, int second);

    int From;
    int To;
};
