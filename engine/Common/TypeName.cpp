/*
 * Turns the type names printed by g++ and clang into the stored spellings. Whole fundamental type
 * names are mapped through a table. Any other name loses the blanks after ',' and '>', and then
 * has its inline-namespace and anonymous-namespace spellings replaced. TemplateName strips the
 * final argument list before normalising what remains.
 */
#include "TypeName.h"

namespace Vell::Detail {

namespace {

struct Spelling {
    std::string_view compiler;
    std::string_view stored;
};

// Fundamental types that g++ and clang spell differently from the stored names.
constexpr Spelling kFundamentals[] = {
    {"long int", "long"},
    {"long unsigned int", "unsigned long"},
    {"unsigned long", "unsigned long"},
    {"short int", "short"},
    {"short unsigned int", "unsigned short"},
    {"long long int", "__int64"},
    {"long long", "__int64"},
    {"long long unsigned int", "unsigned __int64"},
    {"unsigned long long", "unsigned __int64"},
};

// Spellings inside names.
constexpr Spelling kFragments[] = {
    {"std::__cxx11::", "std::"},
    {"std::__1::", "std::"},
    {"{anonymous}::", "`anonymous namespace'::"},
    {"(anonymous namespace)::", "`anonymous namespace'::"},
};

void ReplaceEvery(std::string& text, std::string_view search, std::string_view replacement)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is never scanned again.
    for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + replacement.size()))
        text.replace(at, search.size(), replacement);
}

} // namespace

std::string NormaliseTypeName(std::string_view raw)
{
    // Only an exact match of the whole name is mapped; a longer name that contains "long int"
    // keeps that spelling.
    for (const Spelling& spelling : kFundamentals)
        if (raw == spelling.compiler)
            return std::string(spelling.stored);

    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Template argument lists are written without blanks: "A<B,C<D>>".
        if (c == ' ' && i > 0 && (raw[i - 1] == ',' || raw[i - 1] == '>'))
            continue;
        name += c;
    }
    for (const Spelling& spelling : kFragments)
        ReplaceEvery(name, spelling.compiler, spelling.stored);
    return name;
}

std::string TemplateName(std::string_view raw)
{
    // The final argument list is the balanced "<...>" that ends the name.
    std::size_t end = raw.size();
    if (end > 0 && raw[end - 1] == '>') {
        int depth = 0;
        // Scans backwards: each '>' deepens and each '<' closes one level. Example "A<B<C>>":
        // depth goes 1, 2, 1, then 0 at the '<' after "A", so the result is "A". A name without a
        // final '>' or without a balancing '<' is normalised whole.
        for (std::size_t i = end; i-- > 0;) {
            if (raw[i] == '>')
                ++depth;
            else if (raw[i] == '<' && --depth == 0) {
                end = i;
                break;
            }
        }
    }
    return NormaliseTypeName(raw.substr(0, end));
}

} // namespace Vell::Detail
