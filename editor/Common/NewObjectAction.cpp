/*
 * Records placing one game object. Owned flips with each undo and redo, so the object is deleted
 * only when the action dies while holding it out of the level.
 */
#include "NewObjectAction.h"

#include "EditorWindow.h"
#include "GameObject.h"
#include "MainFrameServices.h"

NewObjectAction::NewObjectAction(EditorWindow* window, GameObject* object) : Action(window), Object(object) {}

NewObjectAction::~NewObjectAction()
{
    if (Owned)
        delete Object;
}

void NewObjectAction::Undo()
{
    if (Editor && Editor->GetCurrentObject() == Object)
        Editor->Populate(nullptr);
    Object->SetSelected(false);
    Window->RemoveObject(Object);
    Owned = true;
}

void NewObjectAction::Redo()
{
    Window->AddObject(Object);
    Owned = false;
}
