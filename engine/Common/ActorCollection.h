// Vell::ActorCollection: the children of an actor, its collection "Actors".
//
// Owning, with the actor as owner; index 0 is the frontmost child. Every arrival makes the owner
// the child's parent and every departure clears it, whichever collection operation moves it
// (SetAt and shrinking by Resize included). Only a container actor takes children, and an actor
// is a child of one actor at a time.
#pragma once

#include "Collection.h"

#include <cstdint>
#include <string>

namespace Vell {

class Actor;

class ActorCollection : public Collection<ActorCollection, Actor> {
public:
    using Collection::Collection;

    // The owner must be a container (panic "Owner actor isn't a container") and the child must
    // have no parent yet (assertion "Actor already in collection").
    static void OnInsert(Base& collection, std::uint32_t index);
    static void OnRemove(Base& collection, std::uint32_t index);

    // The first child (disabled entries included) with exactly that name, or null.
    Actor* FindByName(const std::string& name) const;

    // Makes this collection a deep copy of the other: for each entry, a new actor of the child's
    // class that copied the child (Vell::Actor::CopyFrom), with the entry's disabled flag.
    void CopyFrom(const ActorCollection& other);
};

} // namespace Vell
