/*
 * Keeps the children's parent links in step with the owning collection: the insert and remove
 * hooks set or clear the child's parent. Both hooks also note a key-event change, which makes the
 * timeline stop trusting the child indices it noted earlier. Lookup by name is a linear scan in
 * index order. A deep copy rebuilds each entry from a fresh instance of the source child's class.
 */
#include "ActorCollection.h"

#include "Actor.h"
#include "ActorDiagnostics.h"
#include "Diagnostics.h"
#include "KeyEventChanges.h"

#include <memory>

namespace Vell {

void ActorCollection::OnInsert(Base& collection, std::uint32_t index)
{
    KeyEventChanges::Note();
    Actor* owner = static_cast<Actor*>(collection.GetOwner());
    if (!owner->IsContainer())
        Panic(Detail::kActorSourceFile, Detail::kNotContainerLine, "Owner actor isn't a container");
    Actor* child = collection.GetAt(index);
    if (!child)
        return;
    if (child->GetParent())
        AssertFailed(Detail::kActorSourceFile, Detail::kAlreadyInCollectionLine, "Actor already in collection");
    child->SetParent(owner);
}

void ActorCollection::OnRemove(Base& collection, std::uint32_t index)
{
    KeyEventChanges::Note();
    if (Actor* child = collection.GetAt(index))
        child->SetParent(nullptr);
}

Actor* ActorCollection::FindByName(const std::string& name) const
{
    for (Actor* child : *this)
        if (child && child->GetName() == name)
            return child;
    return nullptr;
}

void ActorCollection::CopyFrom(const ActorCollection& other)
{
    if (&other == this)
        return;
    Resize(other.GetCount());
    for (std::uint32_t i = 0; i < other.GetCount(); ++i) {
        const Actor* source = other.GetAt(i);
        std::unique_ptr<Object> copy;
        if (source) {
            // An instance that is not an actor is dropped, so the entry is left null rather than
            // holding a foreign object.
            copy.reset(source->GetClassInfo()->CreateInstance());
            if (Actor* actor = DynamicCast<Actor>(copy.get()))
                actor->CopyFrom(*source);
            else
                copy.reset();
        }
        // Releasing hands ownership to the collection, whose insert hook then makes this owner the
        // copy's parent.
        SetAt(i, static_cast<Actor*>(copy.release()), other.IsItemDisabled(i));
    }
}

} // namespace Vell
