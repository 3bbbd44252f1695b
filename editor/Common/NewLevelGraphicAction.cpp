/*
 * Records placing one level graphic. The graphic is in the layer while Owned is false and held by
 * the action while Owned is true, so the destructor frees it only after an undo that was never
 * redone.
 */
#include "NewLevelGraphicAction.h"

#include "EditorWindow.h"
#include "MainFrameServices.h"

#include "Graphic.h"
#include "Layer.h"
#include "Scene.h"

NewLevelGraphicAction::NewLevelGraphicAction(EditorWindow* window, Vell::Graphic* graphic, Layer* layer)
    : Action(window), Graphic(graphic), TargetLayer(layer)
{
}

NewLevelGraphicAction::~NewLevelGraphicAction()
{
    if (Owned)
        delete Graphic;
}

void NewLevelGraphicAction::Undo()
{
    if (Editor)
        Editor->Populate(nullptr);
    // The removed graphic may be selected; clearing the selection and its layer leaves no pointer
    // to it.
    Window->SelectedGraphics.clear();
    Window->GraphicsLayer = nullptr;
    TargetLayer->GetLevelGraphics()->GetChildren().Remove(Graphic);
    Owned = true;
}

void NewLevelGraphicAction::Redo()
{
    // In front of the level's own graphics, whether a placement prototype is shown or not.
    PrototypeRemoval removal(*Window);
    TargetLayer->GetLevelGraphics()->GetChildren().InsertAt(0, Graphic, false);
    Owned = false;
}
