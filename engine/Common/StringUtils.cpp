/*
 * Byte-wise helpers for comparing, case mapping, trimming, cutting, replacing, splitting and
 * searching text. Set membership goes through InSet, which never counts the zero byte, and int
 * positions go through TextLength. Split and SplitAny share SplitWhere and differ only in the
 * separator test. Searches clamp their ranges to the text instead of failing, so only a reversed
 * range or a null set returns -1 early.
 */
#include "StringUtils.h"

#include <algorithm>
#include <cstring>

namespace Vell {

namespace {

bool InSet(const char* set, char c)
{
    // strchr would find the set's own terminator for a zero byte.
    return c != 0 && std::strchr(set, c) != nullptr;
}

int TextLength(const std::string& text)
{
    return static_cast<int>(text.size());
}

// At each separator the bytes since the last one become a piece: "a,,b," cuts "a" at 1, "" at 2
// and "b" at 4, leaving start at 5.
template <typename IsSeparator>
std::vector<std::string> SplitWhere(const std::string& text, IsSeparator isSeparator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isSeparator(text[i]))
            continue;
        pieces.emplace_back(text, start, i - start);
        start = i + 1;
    }
    // The rest is added only when it is not empty, which drops the piece after a trailing
    // separator and gives no piece for empty text.
    if (start < text.size())
        pieces.emplace_back(text, start);
    return pieces;
}

} // namespace

bool StringsEqual(const std::string& a, const char* b)
{
    return b && std::strcmp(a.c_str(), b) == 0;
}

bool StringsEqual(const std::string& a, const std::string& b)
{
    return std::strcmp(a.c_str(), b.c_str()) == 0;
}

std::string ToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string ToUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = ToUpperChar(c);
    return result;
}

char ToUpperChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Trim(const std::string& text)
{
    std::size_t first = text.find_first_not_of(' ');
    // Empty or all-space text has no non-space byte; otherwise last is at or after first, so the
    // kept length is at least 1.
    if (first == std::string::npos)
        return std::string();
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string TrimLeftChars(const std::string& text, const char* set)
{
    if (!set)
        return text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!InSet(set, text[i]))
            return text.substr(i);
    }
    return std::string();
}

std::string TrimRightChars(const char* text, const char* set)
{
    if (!text)
        return std::string();
    std::size_t length = std::strlen(text);
    if (set) {
        // For "ab" followed by a space and a line end, with both in set, the length drops from 4
        // to 2.
        while (length > 0 && InSet(set, text[length - 1]))
            --length;
    }
    return std::string(text, length);
}

std::string Substring(const std::string& text, int offset, int count)
{
    if (offset < 0 || count <= 0 || offset >= TextLength(text))
        return std::string();
    // substr stops at the end, so "hello" from 3 for 10 gives "lo"; the offset check above keeps
    // substr from throwing.
    return text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

std::string Substring(const char* text, int offset, int count)
{
    if (!text || offset < 0 || count <= 0)
        return std::string();
    // The text may be shorter than offset: never read past its terminator.
    std::size_t length = strnlen(text, static_cast<std::size_t>(offset) + static_cast<std::size_t>(count));
    if (static_cast<std::size_t>(offset) >= length)
        return std::string();
    // strnlen caps the length at offset plus count: "hello" from 1 for 2 scans at most 3 bytes and
    // yields "el".
    return std::string(text + offset, length - static_cast<std::size_t>(offset));
}

void ReplaceAll(std::string& text, const char* search, const char* replacement)
{
    if (!search || !*search)
        return;
    std::size_t searchLength = std::strlen(search);
    std::size_t replacementLength = replacement ? std::strlen(replacement) : 0;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t found = text.find(search, position, searchLength);
        if (found == std::string::npos)
            return;
        // A null replacement becomes an empty text of length 0, which removes each match.
        text.replace(found, searchLength, replacement ? replacement : "", replacementLength);
        // The search resumes after the inserted text: replacing "a" by "aa" in "aa" gives "aaa",
        // then "aaaa", and stops at position 4.
        position = found + replacementLength;
    }
}

void ReplaceAll(std::string& text, const char* search, const std::string& replacement)
{
    if (!search || !*search)
        return;
    std::size_t searchLength = std::strlen(search);
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t found = text.find(search, position, searchLength);
        if (found == std::string::npos)
            return;
        text.replace(found, searchLength, replacement);
        position = found + replacement.size();
    }
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    return SplitWhere(text, [separator](char c) { return c == separator; });
}

std::vector<std::string> SplitAny(const std::string& text, const char* separators)
{
    // With no separators nothing separates: a non-empty text is one piece and an empty text gives
    // none.
    if (!separators)
        return SplitWhere(text, [](char) { return false; });
    return SplitWhere(text, [separators](char c) { return InSet(separators, c); });
}

int FindChar(const std::string& text, char c)
{
    std::size_t found = text.find(c);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int FindFirstOf(const std::string& text, const char* set)
{
    if (!set)
        return -1;
    for (int i = 0; i < TextLength(text); ++i) {
        if (InSet(set, text[static_cast<std::size_t>(i)]))
            return i;
    }
    return -1;
}

int FindCharInRange(const std::string& text, char c, int from, int to)
{
    if (from > to)
        return -1;
    // The range is clamped to the text, so "abc" searched for 'c' from -5 to 10 checks 0 through 2
    // and returns 2; an empty text gives last -1 and no check.
    int last = std::min(to, TextLength(text) - 1);
    for (int i = std::max(from, 0); i <= last; ++i) {
        if (text[static_cast<std::size_t>(i)] == c)
            return i;
    }
    return -1;
}

int FindLastCharInRange(const std::string& text, char c, int from, int to)
{
    if (from < to)
        return -1;
    int first = std::max(to, 0);
    // from is the upper end: "abcabc" searched for 'a' from 10 down to 1 starts at 5 and returns
    // 3.
    for (int i = std::min(from, TextLength(text) - 1); i >= first; --i) {
        if (text[static_cast<std::size_t>(i)] == c)
            return i;
    }
    return -1;
}

int FindLastOfInRange(const std::string& text, const char* set, int from, int to)
{
    if (!set || from < to)
        return -1;
    int first = std::max(to, 0);
    for (int i = std::min(from, TextLength(text) - 1); i >= first; --i) {
        if (InSet(set, text[static_cast<std::size_t>(i)]))
            return i;
    }
    return -1;
}

} // namespace Vell
