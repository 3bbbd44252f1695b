// NewLevelGraphicAction: a level graphic placed with the placement tool, at the front of its
// layer's level graphics. Undo takes it out (the action owns it meanwhile), empties the graphics
// selection and the property grid; redo puts it back at the front.
#pragma once

#include "Action.h"

class Layer;

namespace Vell {
class Graphic;
}

class NewLevelGraphicAction : public Action {
public:
    // The graphic is in the layer's level graphics already.
    NewLevelGraphicAction(EditorWindow* window, Vell::Graphic* graphic, Layer* layer);
    ~NewLevelGraphicAction() override;

    void Undo() override;
    void Redo() override;

    Vell::Graphic* GetGraphic() const { return Graphic; }
    bool OwnsGraphic() const { return Owned; }

private:
    Vell::Graphic* Graphic;
    // Not owned: in the level whenever the action can run.
    Layer* TargetLayer;
    bool Owned = false;
};
