// Vell::AnimatorRegistry: which properties can be animated, and by which animator class.
//
// One record per animable property, keyed by the property description itself (not by its name):
// the typed animator class of the property's value type, the property, and an optional key
// callback that the timeline calls when it reaches a frame holding a key of the property's
// track. Records are added while classes register (static initialisation, through
// Vell::AnimableClass) and never removed, so pointers to them stay valid to process exit.
#pragma once

#include <cstddef>
#include <map>

namespace Vell {

class Animator;
class ClassInfo;
class Object;
class PropertyInfo;

// Called with the animated object, the animator and the index of the key reached.
using KeyCallback = void (*)(Object& target, Animator& animator, int keyIndex);

struct AnimableProperty {
    const ClassInfo* AnimatorClass;
    const PropertyInfo* Property;
    KeyCallback Callback;
};

class AnimatorRegistry {
public:
    // Created on first use, by the first class registration that adds an animable property.
    static AnimatorRegistry& Instance();

    // Replaces any earlier record of the same property. animatorClass may be a description that
    // is not constructed yet: only its address is kept.
    void Register(const PropertyInfo* property, const ClassInfo* animatorClass, KeyCallback callback);
    // Null when the property is not animable.
    const AnimableProperty* Find(const PropertyInfo* property) const;

    std::size_t GetCount() const { return m_records.size(); }

private:
    AnimatorRegistry() = default;

    std::map<const PropertyInfo*, AnimableProperty> m_records;
};

} // namespace Vell
