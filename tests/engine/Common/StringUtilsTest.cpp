/*
 * Tests the byte-string helpers in Vell's StringUtils: comparison, ASCII case mapping, trimming,
 * substrings, replacement, splitting and bounded searches. Most tests run a table of cases through
 * one helper and name the failing input in the message. The tables pin down the edges: null
 * pointers, empty strings, embedded zero bytes, bytes above 0x7F, and offsets that are negative or
 * past the end. The searches return a byte offset, or -1 when nothing matches. A null set or null
 * search string behaves like an empty one.
 */
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Pieces = std::vector<std::string>;

// A null right-hand side never matches, not even an empty std::string. An embedded zero ends the
// comparison, so "ab\0x"s equals "ab", and it equals "ab\0y"s because only "ab" is compared.
TEST(StringsEqual, ComparesUpToTheFirstZeroByte)
{
    EXPECT_TRUE(Vell::StringsEqual("abc"s, "abc"));
    EXPECT_FALSE(Vell::StringsEqual("abc"s, "abd"));
    EXPECT_FALSE(Vell::StringsEqual("abc"s, "ab"));
    EXPECT_FALSE(Vell::StringsEqual("abc"s, nullptr));
    EXPECT_FALSE(Vell::StringsEqual(""s, nullptr));
    EXPECT_TRUE(Vell::StringsEqual(""s, ""));
    EXPECT_TRUE(Vell::StringsEqual("ab\0x"s, "ab"));
    EXPECT_TRUE(Vell::StringsEqual("ab\0x"s, "ab\0y"s));
    EXPECT_FALSE(Vell::StringsEqual("ab"s, "abc"s));
}

TEST(CaseMapping, ChangesAsciiLettersOnly)
{
    // '@', '[', '`' and '{' sit next to the two letter ranges and catch off-by-one range checks.
    // The trailing bytes above 0x7F must pass through unchanged even where char is signed.
    const std::string mixed = "Az@[`{09 \x80\xC3\xA9\xFF";
    EXPECT_EQ(Vell::ToLower(mixed), "az@[`{09 \x80\xC3\xA9\xFF");
    EXPECT_EQ(Vell::ToUpper(mixed), "AZ@[`{09 \x80\xC3\xA9\xFF");
    EXPECT_EQ(Vell::ToUpperChar('q'), 'Q');
    EXPECT_EQ(Vell::ToUpperChar('Q'), 'Q');
    EXPECT_EQ(Vell::ToUpperChar('\xE9'), '\xE9');
}

TEST(Trim, RemovesSpacesOnly)
{
    struct Case {
        std::string text;
        std::string trimmed;
    };
    // Only the space byte is removed. Tabs and newlines stay, so " \ty\n " loses only its outer
    // spaces, and an all-space text trims to empty.
    const Case cases[] = {
        {"  a b  ", "a b"}, {"     ", ""}, {"", ""}, {"\tx\t", "\tx\t"}, {" \ty\n ", "\ty\n"}, {"z", "z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::Trim(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(TrimChars, DropBytesOfTheSetAtOneEnd)
{
    // Any byte of the set is stripped, in any order and any number of times: "-+-x-" loses "-+-"
    // and keeps the "-" after the 'x'.
    EXPECT_EQ(Vell::TrimLeftChars("//a/b", "/"), "a/b");
    EXPECT_EQ(Vell::TrimLeftChars("-+-x-", "+-"), "x-");
    EXPECT_EQ(Vell::TrimLeftChars("///", "/"), "");
    EXPECT_EQ(Vell::TrimLeftChars("/a", nullptr), "/a");
    EXPECT_EQ(Vell::TrimLeftChars("/a", ""), "/a");
    EXPECT_EQ(Vell::TrimLeftChars("\0a"s, "x"), "\0a"s); // the set's terminator is no member

    EXPECT_EQ(Vell::TrimRightChars("a/b//", "/"), "a/b");
    EXPECT_EQ(Vell::TrimRightChars("x \t\r\n", " \t\r\n"), "x");
    EXPECT_EQ(Vell::TrimRightChars("\r\n", "\r\n"), "");
    // A null text gives an empty result, while a null or empty set leaves the text as it is.
    EXPECT_EQ(Vell::TrimRightChars(nullptr, "/"), "");
    EXPECT_EQ(Vell::TrimRightChars("a/", nullptr), "a/");
    EXPECT_EQ(Vell::TrimRightChars("a/", ""), "a/");
}

TEST(Substring, TakesAtMostCountBytesFromOffset)
{
    struct Case {
        int offset;
        int count;
        std::string part;
    };
    // The count is clamped to the bytes that remain: offset 4 with count 10 in "abcdef" yields
    // "ef". An offset at or past the end (6, 9), a negative offset, or a count of zero or less
    // gives "".
    const Case cases[] = {
        {0, 3, "abc"}, {2, 2, "cd"},  {4, 10, "ef"}, {5, 1, "f"}, {6, 1, ""},
        {9, 1, ""},    {1, 0, ""},    {-1, 2, ""},   {0, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vell::Substring("abcdef"s, c.offset, c.count), c.part) << c.offset << "," << c.count;
        // The const char* overload must agree with the std::string one for every case, and a null
        // pointer gives "".
        EXPECT_EQ(Vell::Substring("abcdef", c.offset, c.count), c.part) << c.offset << "," << c.count;
    }
    EXPECT_EQ(Vell::Substring(static_cast<const char*>(nullptr), 0, 3), "");
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning)
{
    struct Case {
        std::string text;
        const char* search;
        const char* replacement;
        std::string result;
    };
    // Scanning resumes after each inserted replacement. So "aaa" with "a"→"aa" gives six a's and
    // does not loop, and "aaaa" with "aa"→"a" replaces two non-overlapping pairs.
    const Case cases[] = {
        {"a.b.c", ".", "/", "a/b/c"},
        {"aaa", "a", "aa", "aaaaaa"},  // replacements are not searched again
        {"aaaa", "aa", "a", "aa"},
        {"xax", "a", nullptr, "xx"},   // a null replacement removes
        {"x..y", "..", "", "xy"},
        {"abc", nullptr, "z", "abc"},  // a null search changes nothing
        {"abc", "", "z", "abc"},       // nor does an empty one
        {"", "a", "b", ""},
        {"abab", "ab", "ba", "baba"},
        {"%%s", "%", "%%", "%%%%s"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Vell::ReplaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.result) << c.text;
        // The std::string overload cannot carry a null replacement, so only the cases with a
        // replacement are repeated through it.
        if (c.replacement) {
            text = c.text;
            Vell::ReplaceAll(text, c.search, std::string(c.replacement));
            EXPECT_EQ(text, c.result) << c.text << " (string replacement)";
        }
    }
}

TEST(Split, KeepsInnerAndLeadingEmptyPiecesButNoTrailingOne)
{
    struct Case {
        std::string text;
        Pieces pieces;
    };
    // A single trailing separator adds no piece but inner ones do. "a,,b," gives a, "", b; ","
    // gives one empty piece; ",," gives two; and "" gives none at all.
    const Case cases[] = {
        {"abc", {"abc"}},
        {",", {""}},
        {"", {}},
        {"a,,b,", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,b", {"a", "b"}},
        {",,", {"", ""}},
        {"a,,", {"a", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::Split(c.text, ','), c.pieces) << '"' << c.text << '"';
}

TEST(SplitAny, SeparatesAtAnyByteOfTheSet)
{
    // A null or empty set means no separators, so the whole text is one piece. As with Split, the
    // trailing tab in " a\t" adds nothing, while the leading space adds "".
    EXPECT_EQ(Vell::SplitAny("a b\tc", " \t"), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(Vell::SplitAny(" a\t", " \t"), (Pieces{"", "a"}));
    EXPECT_EQ(Vell::SplitAny("a;b,c", ","), (Pieces{"a;b", "c"}));
    EXPECT_EQ(Vell::SplitAny("a b", nullptr), (Pieces{"a b"}));
    EXPECT_EQ(Vell::SplitAny("a b", ""), (Pieces{"a b"}));
    EXPECT_EQ(Vell::SplitAny("", " "), Pieces{});
}

TEST(Find, ForwardSearchesRespectTheirBounds)
{
    // The slashes are at offsets 1 and 5 and the dot at 3. These offsets are used by both the
    // forward and backward tables.
    const std::string text = "a/b.c/d";
    EXPECT_EQ(Vell::FindChar(text, '/'), 1);
    EXPECT_EQ(Vell::FindChar(text, 'x'), -1);
    EXPECT_EQ(Vell::FindFirstOf(text, "./"), 1);
    EXPECT_EQ(Vell::FindFirstOf(text, ".d"), 3);
    EXPECT_EQ(Vell::FindFirstOf(text, "xyz"), -1);
    EXPECT_EQ(Vell::FindFirstOf(text, nullptr), -1);
    EXPECT_EQ(Vell::FindFirstOf("a\0b"s, "x"), -1); // a zero byte is never in a set

    struct Case {
        int from;
        int to;
        int found;
    };
    // Both bounds are inclusive, since {5, 5} finds offset 5. A negative from clamps to 0 and a to
    // past the end clamps to the last byte. A from beyond to, or at the text's length, gives -1.
    const Case cases[] = {
        {0, 6, 1}, {2, 6, 5}, {2, 4, -1}, {5, 5, 5}, {6, 5, -1}, {-3, 1, 1}, {2, 100, 5}, {7, 100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::FindCharInRange(text, '/', c.from, c.to), c.found) << c.from << ".." << c.to;
}

TEST(Find, BackwardSearchesRespectTheirBounds)
{
    const std::string text = "a/b.c/d";
    struct Case {
        int from;
        int to;
        int found;
    };
    // The search runs from from down to to, both inclusive. {4, 2} scans "c.b" and finds nothing,
    // a from past the end starts at the last byte, a negative to clamps to 0, and {0, 0} only
    // looks at the 'a'.
    const Case cases[] = {
        {6, 0, 5}, {4, 0, 1}, {4, 2, -1}, {5, 5, 5}, {4, 5, -1}, {100, 0, 5}, {1, -5, 1}, {0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::FindLastCharInRange(text, '/', c.from, c.to), c.found) << c.from << ".." << c.to;

    // With the set "./", {4, 0} stops at the dot at 3 before it reaches the slash at 1. {3, 4} has
    // from below to and gives -1.
    const Case setCases[] = {
        {6, 0, 5}, {4, 0, 3}, {2, 0, 1}, {2, 2, -1}, {3, 4, -1}, {100, 0, 5},
    };
    for (const Case& c : setCases)
        EXPECT_EQ(Vell::FindLastOfInRange(text, "./", c.from, c.to), c.found) << c.from << ".." << c.to;
    EXPECT_EQ(Vell::FindLastOfInRange(text, nullptr, 6, 0), -1);
    EXPECT_EQ(Vell::FindLastOfInRange(""s, "/", 0, 0), -1);
}

} // namespace
