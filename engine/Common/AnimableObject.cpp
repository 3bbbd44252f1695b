#include "AnimableObject.h"

#include <algorithm>

VELL_REGISTER_CLASS(Vell::AnimableObject)

namespace Vell {

AnimableObject::AnimableObject() = default;

AnimableObject::~AnimableObject() = default;

void AnimableObject::RegisterProperties()
{
    AddCollection("Animators", &AnimableObject::m_animators);
}

int AnimableObject::GetAnimationLength() const
{
    int length = 0;
    for (const Animator* animator : m_animators)
        if (animator && animator->GetKeyCount() > 0)
            length = std::max(length, animator->GetLastFrame());
    return length;
}

bool AnimableObject::CanAnimate(const Animator& animator) const
{
    return animator.AppliesTo(GetClassInfo());
}

bool AnimableObject::ApplyAnimators(std::int64_t ms)
{
    const ClassInfo* objectClass = GetClassInfo();
    bool keyCallbacks = false;
    for (std::uint32_t i = 0; i < m_animators.GetCount(); ++i) {
        Animator* animator = m_animators.GetAt(i);
        if (animator && animator->AppliesTo(objectClass)) {
            // Read first: the setter the animator calls may change anything.
            keyCallbacks |= animator->GetBinding()->Callback != nullptr;
            animator->Apply(*this, ms);
        }
    }
    return keyCallbacks;
}

void AnimableObject::FireKeyEvents(int frame)
{
    // A key callback may restart this object's own timeline, which applies animators but never
    // changes the collection; the count is read anew all the same.
    for (std::uint32_t i = 0; i < m_animators.GetCount(); ++i) {
        Animator* animator = m_animators.GetAt(i);
        if (animator && CanAnimate(*animator))
            animator->FireKeyEvent(*this, frame);
    }
}

} // namespace Vell
