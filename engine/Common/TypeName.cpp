#include "TypeName.h"

namespace Vell::Detail {

std::string NormaliseTypeName(std::string_view raw)
{
    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // Template argument lists are written without blanks: "A<B,C<D>>".
        if (c == ' ' && i > 0 && (raw[i - 1] == ',' || raw[i - 1] == '>'))
            continue;
        name += c;
    }
    return name;
}

} // namespace Vell::Detail
