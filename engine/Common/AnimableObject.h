// Vell::AnimableObject: an object whose properties can be animated.
//
// It owns its animators in the collection "Animators". The object does not run them itself: the
// timeline of its parent actor applies them at the parent's time and fires their key events
// (Vell::Actor).
#pragma once

#include "AnimableClass.h"
#include "AnimatorCollection.h"
#include "Object.h"

#include <cstdint>

namespace Vell {

class AnimableObject : public AnimableClass<AnimableObject, Object> {
public:
    AnimableObject();
    AnimableObject(const AnimableObject&) = delete;
    AnimableObject& operator=(const AnimableObject&) = delete;
    ~AnimableObject() override;
    static void RegisterProperties();

    // The largest last key frame over the animators, in frames; 0 without keys.
    virtual int GetAnimationLength() const;

    // Every animator stores its value at ms into this object; disabled entries are applied too.
    // True when one of them has a key callback: FireKeyEvents may do something only then.
    bool ApplyAnimators(std::int64_t ms);
    // Every animator whose property has a key callback calls it when a key lies exactly on
    // frame.
    void FireKeyEvents(int frame);

    AnimatorCollection& GetAnimators() { return m_animators; }
    const AnimatorCollection& GetAnimators() const { return m_animators; }

protected:
    // Whether the animator's property belongs to this object's class (or one of its bases). A
    // track bound to a property of an unrelated class, which only a damaged file can hold, would
    // write through a setter of a class this object does not have: it is never applied or fired.
    bool CanAnimate(const Animator& animator) const;

    AnimatorCollection m_animators{this};
};

} // namespace Vell
