// GameObjectCollection: the level's owning list of game objects.
//
// Each level window owns one; an object in it has that window as its owner. Shrinking or
// destroying the collection deletes the objects it drops. It is written and read as one list of
// objects, each by its registered class name; an item of another class is fatal when read.
#pragma once

#include "Collection.h"
#include "GameObject.h"

#include <cstdint>

class EditorWindow;

class GameObjectCollection : public Vell::Collection<GameObjectCollection, GameObject> {
public:
    explicit GameObjectCollection(EditorWindow* owner);

    // After an object was stored at index: it takes the collection's owner, then its placement
    // hook runs. An object that already has an owner is the fatal assertion "GameObject already
    // has an owner".
    static void OnInsert(Base& collection, std::uint32_t index);
    // Before the object at index is taken out: it loses its owner, then its placement hook runs.
    static void OnRemove(Base& collection, std::uint32_t index);

    EditorWindow* GetEditorWindow() const { return m_editorWindow; }

private:
    // Read by OnInsert only, which never runs from the base destructor, so the derived part is
    // always alive when it is read.
    EditorWindow* m_editorWindow;
};
