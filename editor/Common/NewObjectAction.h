// NewObjectAction: a game object placed with the placement tool. Undo takes the object out of the
// level (the action owns it meanwhile); redo appends it again at the end of the level's objects.
#pragma once

#include "Action.h"

class GameObject;

class NewObjectAction : public Action {
public:
    // The object is in the level already.
    NewObjectAction(EditorWindow* window, GameObject* object);
    ~NewObjectAction() override;

    void Undo() override;
    void Redo() override;

    GameObject* GetObject() const { return Object; }
    bool OwnsObject() const { return Owned; }

private:
    GameObject* Object;
    bool Owned = false;
};
