// Optional strings: text that most objects leave empty, held behind a pointer that is null while
// the text is empty, so that an empty one costs one pointer.
#pragma once

#include <memory>
#include <string>

namespace Vell {

using OptionalString = std::unique_ptr<std::string>;

// An empty value releases the string; any other creates or overwrites it.
inline void AssignOptionalString(OptionalString& target, const std::string& value)
{
    if (value.empty())
        target.reset();
    else if (target)
        *target = value;
    else
        target = std::make_unique<std::string>(value);
}

// The text, or "" while none is held.
inline const std::string& ReadOptionalString(const OptionalString& source)
{
    static const std::string empty;
    return source ? *source : empty;
}

} // namespace Vell
