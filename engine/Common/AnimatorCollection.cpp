#include "AnimatorCollection.h"

#include "Diagnostics.h"
#include "KeyEventChanges.h"

#include <memory>
#include <vector>

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/Animator";
constexpr int kDuplicatePropertyLine = 100;
} // namespace

void AnimatorCollection::OnInsert(Base& collection, std::uint32_t index)
{
    KeyEventChanges::Note();
    const Animator* inserted = collection.GetAt(index);
    if (!inserted || !inserted->GetProperty())
        return;
    for (std::uint32_t i = 0; i < collection.GetCount(); ++i) {
        const Animator* other = collection.GetAt(i);
        if (i != index && other && other->GetProperty() == inserted->GetProperty())
            AssertFailed(kSourceFile, kDuplicatePropertyLine);
    }
}

void AnimatorCollection::OnRemove(Base&, std::uint32_t)
{
    KeyEventChanges::Note();
}

void AnimatorCollection::Read(IArchive& archive)
{
    archive.BeginCollection();
    Resize(0);
    while (!archive.IsEndOfCollection()) {
        archive.BeginItem();
        std::unique_ptr<Object> object(Object::CreateFromArchive(archive));
        Animator* animator = DynamicCast<Animator>(object.get());
        if (!animator)
            Detail::CollectionInvalidItemClass();
        object.release();
        if (animator->GetProperty()->IsLoadOnly())
            delete animator;
        else
            Add(animator);
        archive.EndItem();
    }
    archive.EndCollection();
}

Animator* AnimatorCollection::FindByProperty(const std::string& name) const
{
    for (Animator* animator : *this)
        if (animator && animator->GetProperty() && animator->GetProperty()->GetName() == name)
            return animator;
    return nullptr;
}

void AnimatorCollection::Assign(const AnimatorCollection& other)
{
    // All clones are made before anything is dropped, so that assigning a collection to itself
    // works, and the old animators leave before the clones arrive, so that a property that moved
    // to another index is not taken for a second animator of it.
    std::vector<std::unique_ptr<Animator>> clones;
    clones.reserve(other.GetCount());
    for (Animator* animator : other)
        clones.emplace_back(animator ? animator->Clone() : nullptr);
    Resize(0);
    for (std::unique_ptr<Animator>& clone : clones)
        Add(clone.release());
}

} // namespace Vell
