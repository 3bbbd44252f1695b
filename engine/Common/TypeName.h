// Vell::GetTypeName: the registered name of a type, exactly as the engine's files store it.
//
// The names are those the original compiler gives its types, with "class ", "struct " and
// "enum " removed and "> " turned into ">": "Vell::Scene", "Vell::TypedAnimator<float>",
// "Vell::TypedAnimator<std::basic_string<char,std::char_traits<char>,std::allocator<char>>>",
// "Creature" for a class outside the namespace. g++ spells some types differently (it leaves
// out defaulted template arguments, shows inline namespaces such as std::__cxx11, writes
// "long int"), so class templates are named structurally from their template and all their
// arguments, and the other spellings are mapped. Types whose spelling still differs can
// specialise Vell::TypeNameOf.
#pragma once

#include <string>
#include <string_view>

namespace Vell {

void StartTrackingMemoryLeaks();

namespace Detail {

template <typename T>
constexpr std::string_view RawTypeName()
{
    // "... RawTypeName() [with T = Vell::Scene; std::string_view = ...]" (g++) or
    // "... RawTypeName() [T = Vell::Scene]" (clang).
    std::string_view signature = __PRETTY_FUNCTION__;
    const std::string_view marker = "T = ";
    std::size_t begin = signature.find(marker) + marker.size();
    // The type ends at the first ';' or ']' outside angle brackets.
    int depth = 0;
    std::size_t end = begin;
    for (; end < signature.size(); ++end) {
        const char c = signature[end];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if ((c == ';' || c == ']') && depth == 0)
            break;
    }
    return signature.substr(begin, end - begin);
}

// The stored spelling of a compiler's type name: fundamental types as MSVC names them, no
// inline namespaces, no blanks after ',' or '>'.
std::string NormaliseTypeName(std::string_view raw);
// The name of the template of a specialisation's name: its final argument list removed.
std::string TemplateName(std::string_view raw);

} // namespace Detail

template <typename T>
struct TypeNameOf {
    static std::string Get() { return Detail::NormaliseTypeName(Detail::RawTypeName<T>()); }
};

// A class template specialisation: the template's name and every argument, defaulted ones
// included, each named by the same rules.
template <template <typename...> class Template, typename... Arguments>
struct TypeNameOf<Template<Arguments...>> {
    static std::string Get()
    {
        std::string name = Detail::TemplateName(Detail::RawTypeName<Template<Arguments...>>());
        name += '<';
        bool first = true;
        ((name += (first ? "" : ","), name += TypeNameOf<Arguments>::Get(), first = false), ...);
        name += '>';
        return name;
    }
};

template <typename T>
std::string GetTypeName()
{
    StartTrackingMemoryLeaks();
    return TypeNameOf<T>::Get();
}

} // namespace Vell
