// Vell::GetTypeName: the registered name of a type, exactly as the engine's files store it.
//
// The names are those of the original compiler's type names with "class ", "struct " and
// "enum " removed and "> " turned into ">": "Vell::Scene", "Vell::TypedAnimator<float>".
// g++ spells some types differently (std::string is "std::__cxx11::basic_string<char>"), so
// the name is taken from the function signature for plain and template classes, and types
// whose spelling differs get an explicit Vell::TypeNameOf specialisation.
#pragma once

#include <string>
#include <string_view>

namespace Vell {

void StartTrackingMemoryLeaks();

namespace Detail {

template <typename T>
constexpr std::string_view RawTypeName()
{
    // "... RawTypeName() [with T = Vell::Scene; std::string_view = ...]"
    std::string_view signature = __PRETTY_FUNCTION__;
    const std::string_view marker = "T = ";
    std::size_t begin = signature.find(marker) + marker.size();
    std::size_t end = signature.find_first_of(";]", begin);
    return signature.substr(begin, end - begin);
}

// Applies the name rules: no blanks after '>' or ','; "unsigned int" and the like keep theirs.
std::string NormaliseTypeName(std::string_view raw);

} // namespace Detail

// Specialise for types whose g++ spelling is not the stored name.
template <typename T>
struct TypeNameOf {
    static std::string Get() { return Detail::NormaliseTypeName(Detail::RawTypeName<T>()); }
};

template <>
struct TypeNameOf<std::string> {
    static std::string Get() { return "std::basic_string<char,std::char_traits<char>,std::allocator<char>>"; }
};

template <typename T>
std::string GetTypeName()
{
    StartTrackingMemoryLeaks();
    return TypeNameOf<T>::Get();
}

} // namespace Vell
