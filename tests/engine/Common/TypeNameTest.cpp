/*
 * Checks the names GetTypeName returns for global, namespaced and nested types, template instances
 * and standard types. Names are fully qualified from the namespace down. Template arguments are
 * joined by commas with no spaces, and default arguments such as allocators and char traits are
 * written out. long long comes back as "__int64".
 */
#include "TypeName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Vell {
// Declarations without definitions are enough for these cases: the types appear only as template
// arguments of GetTypeName and TypedAnimator.
struct Vector2;
enum BlendMode : int;
template <class T>
class TypedAnimator {
};
class Movie {
public:
    enum Action : int;
};
} // namespace Vell

// Types at global scope come back unqualified, as "HorizontalAlignment" and "Creature" show.
enum HorizontalAlignment : int;
class Creature {
};

namespace {

// name holds the returned text as a std::string, so EXPECT_EQ compares contents rather than
// comparing it with the expected pointer.
struct Case {
    std::string name;
    const char* expected;
};

TEST(GetTypeName, GivesTheStoredNames)
{
    // Nesting repeats every default argument: std::vector<std::vector<long>> names the inner
    // vector's allocator inside the vector and again inside the outer allocator.
    const Case cases[] = {
        {Vell::GetTypeName<Creature>(), "Creature"},
        {Vell::GetTypeName<Vell::Vector2>(), "Vell::Vector2"},
        {Vell::GetTypeName<Vell::TypedAnimator<float>>(), "Vell::TypedAnimator<float>"},
        {Vell::GetTypeName<Vell::TypedAnimator<Vell::Vector2>>(), "Vell::TypedAnimator<Vell::Vector2>"},
        {Vell::GetTypeName<Vell::TypedAnimator<std::string>>(),
         "Vell::TypedAnimator<std::basic_string<char,std::char_traits<char>,std::allocator<char>>>"},
        {Vell::GetTypeName<Vell::TypedAnimator<Vell::Movie::Action>>(), "Vell::TypedAnimator<Vell::Movie::Action>"},
        {Vell::GetTypeName<Vell::TypedAnimator<HorizontalAlignment>>(), "Vell::TypedAnimator<HorizontalAlignment>"},
        {Vell::GetTypeName<Vell::TypedAnimator<Vell::BlendMode>>(), "Vell::TypedAnimator<Vell::BlendMode>"},
        {Vell::GetTypeName<Vell::TypedAnimator<unsigned int>>(), "Vell::TypedAnimator<unsigned int>"},
        {Vell::GetTypeName<Vell::TypedAnimator<bool>>(), "Vell::TypedAnimator<bool>"},
        {Vell::GetTypeName<std::string>(), "std::basic_string<char,std::char_traits<char>,std::allocator<char>>"},
        {Vell::GetTypeName<std::vector<int>>(), "std::vector<int,std::allocator<int>>"},
        {Vell::GetTypeName<std::vector<std::vector<long>>>(),
         "std::vector<std::vector<long,std::allocator<long>>,std::allocator<std::vector<long,std::allocator<long>>>>"},
        {Vell::GetTypeName<unsigned short>(), "unsigned short"},
        {Vell::GetTypeName<long long>(), "__int64"},
        {Vell::GetTypeName<wchar_t>(), "wchar_t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, c.expected);
}

} // namespace
