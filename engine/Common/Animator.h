// Vell::Animator: the animation track of one animable property.
//
// An animator is bound to a property (through its record in Vell::AnimatorRegistry), holds the
// keys of the track and, given a time on the timeline, stores the track's value into an object
// through the property's setter. Every animable object owns its animators in its collection
// "Animators" (Vell::AnimatorCollection); the timeline of its parent actor applies them and
// fires their key events.
//
// Archive form, inside the owning object's "Animators" list: the registered class name of the
// typed animator, then the fields "Property", "Frames", "Attributes" and "Keys", all four, in
// that order:
//
//     "Vell::TypedAnimator<float>" {
//         Property "Rotation@Vell::Graphic"
//         Frames [ 0 20 ]
//         Attributes [ 0 0 ]
//         Keys [ 0.00000 90.00000 ]
//     }
//
// "Property" names the property and, after an at sign, the class that registered it (not the
// class of the animated object). A track whose property is not animable, or whose animator class
// is not the one registered for the property's value type, is refused when it is bound.
//
// The typed animators (one registered class per value type) are in TypedAnimator.h.
#pragma once

#include "AnimatorRegistry.h"
#include "KeyEventChanges.h"
#include "KeySequence.h"
#include "Object.h"
#include "TimelineFrames.h"

#include <cstdint>
#include <string>

namespace Vell {

class Animator : public AbstractRTTIClass<Animator, Object> {
public:
    // Reads "Property" and binds to it, then adds the keys.
    void ReadFields(IArchive& archive) override;
    // Writes "Property" and the keys; nothing else, whatever the defaults.
    void WriteFields(OArchive& archive) override;

    // A new animator of the same class with the same binding, sharing the keys.
    virtual Animator* Clone() const = 0;
    // Sets the property on target to the track's value at ms on the timeline; nothing happens
    // where the track has no value. The animator must be bound and target must be of the class
    // that registered the property, or derived from it.
    virtual void Apply(Object& target, std::int64_t ms) = 0;
    // Stores target's current value of the property as a key.
    virtual void SetKeyFromTarget(const Object& target, int frame, int interpolation) = 0;
    // Shares the other's keys and takes its binding. The other must be of exactly this class
    // (std::bad_cast otherwise).
    virtual void CopyKeysFrom(const Animator& other) = 0;
    virtual const KeySequence& GetKeySequence() const = 0;
    virtual KeySequence& GetKeySequence() = 0;

    // The bound property, or null while unbound.
    const PropertyInfo* GetProperty() const { return m_binding ? m_binding->Property : nullptr; }
    const AnimableProperty* GetBinding() const { return m_binding; }
    // "<property name>@<registered name of the class that registered it>"; the animator must be
    // bound.
    std::string GetPropertyText() const;
    // Binds to the property the text names (see GetPropertyText). The class must register the
    // property itself (its bases are not searched), as a read-write or a load-only property. A
    // property that is not animable, or animated by another class than this one, is refused
    // with a panic naming the property.
    void BindProperty(const std::string& text);
    // Calls the binding's key callback when a key lies exactly on frame. The animator must be
    // bound.
    void FireKeyEvent(Object& target, int frame);

    // Whether the animator may be applied to an object of objectClass: it is bound, and the
    // class that registered its property is objectClass or one of its bases. The answer for the
    // last class asked is kept until the binding changes, since an animator is applied to the
    // one object that owns it on every frame step.
    bool AppliesTo(const ClassInfo* objectClass) const
    {
        if (objectClass != m_checkedClass) {
            m_appliesToChecked = GetProperty() && objectClass->IsKindOf(GetProperty()->GetOwner());
            m_checkedClass = objectClass;
        }
        return m_appliesToChecked;
    }

    int GetLastFrame() const { return GetKeySequence().GetLastFrame(); }
    int GetKeyCount() const { return GetKeySequence().GetKeyCount(); }
    bool FindSegment(int frame, int& index) const { return GetKeySequence().FindSegment(frame, index); }
    int GetKeyFrame(int index) const { return GetKeySequence().GetKeyFrame(index); }

    // The fractional timeline frame at which Apply evaluates the keys (TimelineFrameAt).
    static float FrameAtTime(std::int64_t ms) { return TimelineFrameAt(ms); }

    // Where the key block lies, for reading it ahead (Actor::PrefetchChildren); no virtual call.
    const void* GetKeyBlockAddress() const
    {
        return reinterpret_cast<const KeySequence*>(reinterpret_cast<const char*>(this) + m_keysOffset)
            ->GetBlockAddress();
    }

protected:
    Animator() = default;
    Animator(const Animator&) = default;

    // The typed animator tells where its key sequence lies within it (GetKeyBlockAddress).
    void SetKeysOffset(const KeySequence& keys)
    {
        m_keysOffset = static_cast<std::uint8_t>(reinterpret_cast<const char*>(&keys) - reinterpret_cast<const char*>(this));
    }

    void SetBinding(const AnimableProperty* binding)
    {
        m_binding = binding;
        m_checkedClass = nullptr;
        KeyEventChanges::Note();
    }

private:
    // AppliesTo's answer for m_checkedClass. Declared first, it fills the padding at the end of
    // Object, which keeps a typed animator within 56 bytes.
    mutable bool m_appliesToChecked = false;
    // Bytes from the animator's start to its key sequence; beside the flag, in the same padding.
    std::uint8_t m_keysOffset = 0;
    const AnimableProperty* m_binding = nullptr;
    // The class that answer is for; null while there is none.
    mutable const ClassInfo* m_checkedClass = nullptr;
};

} // namespace Vell
