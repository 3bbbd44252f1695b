/*
 * Records the creation or deletion of one layer and applies it at construction through Redo.
 * Insert and Remove move the layer in and out of the view's layers, refresh the layer list and the
 * level bounds, choose the active layer and update the property grid. Owned tells the destructor
 * whether the layer is out of the level and must be deleted.
 */
#include "CreateDeleteLayerAction.h"

#include "EditorWindow.h"
#include "MainFrameServices.h"

#include "Layer.h"
#include "Scene.h"

#include <algorithm>

namespace {

// Whether the object is the layer or an actor inside it (one of its level graphics, or a part of
// one).
bool IsInLayer(Vell::Object* object, const Layer* layer)
{
    for (auto* actor = Vell::DynamicCast<Vell::Actor>(object); actor; actor = actor->GetParent())
        if (actor == layer)
            return true;
    return false;
}

} // namespace

CreateDeleteLayerAction::CreateDeleteLayerAction(EditorWindow* window, Layer* layer, bool isCreate)
    : Action(window), TargetLayer(layer), Index(window->GetLayerCount()), IsCreate(isCreate)
{
    Redo();
}

CreateDeleteLayerAction::~CreateDeleteLayerAction()
{
    if (Owned)
        delete TargetLayer;
}

void CreateDeleteLayerAction::Undo()
{
    if (IsCreate)
        Remove();
    else
        Insert();
}

void CreateDeleteLayerAction::Redo()
{
    if (IsCreate)
        Insert();
    else
        Remove();
}

void CreateDeleteLayerAction::Insert()
{
    Window->Layers->GetChildren().InsertAt(static_cast<std::uint32_t>(Index), TargetLayer, false);
    Owned = false;
    Window->RefreshLayerList();
    Window->UpdateLevelBounds();
    Window->SetActiveLayerIndex(Index);
    if (Editor)
        Editor->Populate(TargetLayer);
}

void CreateDeleteLayerAction::Remove()
{
    const bool layerShown = Editor && Editor->GetCurrentObject() == TargetLayer;
    const int active = Window->ActiveLayerIndex;
    Vell::ActorCollection& layers = Window->Layers->GetChildren();
    // Index is re-read from the layer's current position, so a later Insert puts it back exactly
    // there.
    Index = static_cast<int>(layers.IndexOf(TargetLayer));
    layers.RemoveAt(static_cast<std::uint32_t>(Index));
    Owned = true;
    Window->RefreshLayerList();
    Window->UpdateLevelBounds();
    // The state may move what it shows (a placement prototype) out of the layer here.
    Window->SetActiveLayerIndex(std::max(std::min(active, Window->GetLayerCount() - 1), 0));
    Window->SelectedGraphics.clear();
    Window->GraphicsLayer = nullptr;
    if (!Editor)
        return;
    // A grid that showed the removed layer moves to the new active layer; one that showed anything
    // inside the layer is cleared.
    if (layerShown)
        Editor->Populate(Window->GetActiveLayer());
    else if (IsInLayer(Editor->GetCurrentObject(), TargetLayer))
        Editor->Populate(nullptr);
}
