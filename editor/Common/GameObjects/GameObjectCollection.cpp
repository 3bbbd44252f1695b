/*
 * Implements the collection's insert and remove hooks. Each stored game object gets the
 * collection's editor window as its owner, then its placement hook runs. Removal clears the owner
 * the same way, so an object can belong to only one collection at a time.
 */
#include "GameObjectCollection.h"

#include "Diagnostics.h"

namespace {

constexpr const char* kSourceFile = "GameObjects";
constexpr int kAlreadyOwnedLine = 76;

} // namespace

GameObjectCollection::GameObjectCollection(EditorWindow* owner) : Collection(nullptr), m_editorWindow(owner) {}

void GameObjectCollection::OnInsert(Base& collection, std::uint32_t index)
{
    GameObject* object = collection.GetAt(index);
    // A null slot gets no owner and no hook call.
    if (!object)
        return;
    if (object->GetOwner())
        Vell::AssertFailed(kSourceFile, kAlreadyOwnedLine, "GameObject already has an owner");
    // The hooks are static and receive the base, so the cast is needed to reach this collection's
    // m_editorWindow.
    object->SetOwner(static_cast<GameObjectCollection&>(collection).m_editorWindow);
    object->OnPlacementChanged();
}

void GameObjectCollection::OnRemove(Base& collection, std::uint32_t index)
{
    GameObject* object = collection.GetAt(index);
    if (!object)
        return;
    // Clearing the owner here lets the object be inserted into a collection again without hitting
    // the already-owned assertion.
    object->SetOwner(nullptr);
    object->OnPlacementChanged();
}
