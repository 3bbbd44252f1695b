/*
 * Computes where wrapped text resumes after a break.
 */
#include "TextFont.h"

namespace Vell {

int FindNextLineStart(int index, const std::u16string& text)
{
    const int length = static_cast<int>(text.size());
    if (index < length && text[static_cast<std::size_t>(index)] == u'\n')
        ++index;
    while (index < length && text[static_cast<std::size_t>(index)] == u' ')
        ++index;
    // For ab, line feed, two spaces, cd and index 2 the result is 5; a break followed only by
    // blanks gives 0.
    return index < length ? index : 0;
}

} // namespace Vell
