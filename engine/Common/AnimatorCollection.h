// Vell::AnimatorCollection: the animators of one animable object, its collection "Animators".
//
// Owning, with the animable object as owner. No two of its animators may be bound to the same
// property (a fatal assertion, also when a file holds two). Reading it drops the tracks of
// load-only properties: those properties are kept only so that old files still load, and their
// tracks are never written again.
#pragma once

#include "Animator.h"
#include "Collection.h"

#include <cstdint>
#include <string>

namespace Vell {

class AnimatorCollection : public Collection<AnimatorCollection, Animator> {
public:
    using Collection::Collection;

    // Every added or replaced animator must be bound to a property that no other animator of
    // the collection is bound to.
    static void OnInsert(Base& collection, std::uint32_t index);
    static void OnRemove(Base& collection, std::uint32_t index);

    // Replaces the contents by the animators of the archive's collection. An item that is not
    // an animator is the collection's "invalid collection item class" assertion.
    void Read(IArchive& archive);
    // The collection reader of the field "Animators".
    void ReadFromArchive(IArchive& archive) { Read(archive); }

    // The first animator (disabled entries included) bound to a property of exactly that name.
    Animator* FindByProperty(const std::string& name) const;

    // Makes this collection hold clones of the other's animators, in order and all enabled;
    // the clones share their key blocks with the other's animators.
    void Assign(const AnimatorCollection& other);
};

} // namespace Vell
