/*
 * Keeps the process-wide table of animable properties: Register overwrites a property's record and
 * notes a key-event change, and Find returns a pointer into the table.
 */
#include "AnimatorRegistry.h"

#include "KeyEventChanges.h"

namespace Vell {

AnimatorRegistry& AnimatorRegistry::Instance()
{
    static AnimatorRegistry registry;
    return registry;
}

void AnimatorRegistry::Register(const PropertyInfo* property, const ClassInfo* animatorClass, KeyCallback callback)
{
    m_records[property] = AnimableProperty{animatorClass, property, callback};
    KeyEventChanges::Note();
}

const AnimableProperty* AnimatorRegistry::Find(const PropertyInfo* property) const
{
    const auto found = m_records.find(property);
    // The pointer is into a std::map node, which later insertions never move.
    return found == m_records.end() ? nullptr : &found->second;
}

} // namespace Vell
