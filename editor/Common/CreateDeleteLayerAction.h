// CreateDeleteLayerAction: a layer added (new or duplicated) or deleted. The constructor makes the
// change. An added layer goes to the end of the list; a deleted one comes back at its old index.
//
// Ownership: while the layer is out of the level (deleted, or its addition undone) the action owns
// it and deletes it with itself; while it is in the level, the level's layer container owns it.
#pragma once

#include "Action.h"

class Layer;

class CreateDeleteLayerAction : public Action {
public:
    // isCreate: appends the layer (owned by the action until then) and makes it active; otherwise
    // takes the layer, which must be one of the level's, out of the level.
    CreateDeleteLayerAction(EditorWindow* window, Layer* layer, bool isCreate);
    ~CreateDeleteLayerAction() override;

    void Undo() override;
    void Redo() override;

    Layer* GetLayer() const { return TargetLayer; }
    bool OwnsLayer() const { return Owned; }

private:
    // Puts the layer into the level at Index and makes it active and shown in the property grid.
    void Insert();
    // Takes the layer out; the active index stays where it was, within the layers left. The
    // graphics selection is emptied (it may have been the layer's), and the property grid no longer
    // shows the layer or anything in it.
    void Remove();

    Layer* TargetLayer;
    int Index;
    bool IsCreate;
    bool Owned = true;
};
