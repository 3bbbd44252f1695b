/*
 * Unit tests for the UTF-8 and UTF-16 helpers: lead-byte classification, encoding and decoding
 * single code points, whole-string conversion both ways, strict validation and byte-by-byte ASCII
 * widening. Valid text must round-trip through every path. Malformed input pins down the lenient
 * decoder's choices for stray bytes, unchecked continuation bytes, sequences cut off by the end
 * and unpaired surrogates.
 */
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Only the top bits decide the length, so 0xC0 counts as a two-byte lead although IsValidUtf8
// rejects it. Continuation bytes and 0xF8 and above give 0.
TEST(Utf8SequenceLength, ClassifiesLeadBytes)
{
    struct Case {
        unsigned char lead;
        int length;
    };
    const Case cases[] = {
        {0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 0}, {0xFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::Utf8SequenceLength(c.lead), c.length) << int{c.lead};
}

// The cases sit on each side of every length boundary (0x7F/0x80, 0x7FF/0x800, 0xFFFF/0x10000), up
// to 0x10FFFF. Above 0xFFFF the UTF-16 side is a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
// whose top ten bits 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
TEST(Utf8, CodePointsRoundTripAtEveryEncodingLength)
{
    struct Case {
        std::uint32_t codePoint;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {0x41, "A", u"A"},
        {0x7F, "\x7F", u"\x7F"},
        {0x80, "\xC2\x80", u"\x80"},
        {0xE9, "\xC3\xA9", u"\xE9"},
        {0x7FF, "\xDF\xBF", u"\x7FF"},
        {0x800, "\xE0\xA0\x80", u"\x800"},
        {0x20AC, "\xE2\x82\xAC", u"\x20AC"},
        {0xFFFF, "\xEF\xBF\xBF", u"\xFFFF"},
        {0x10000, "\xF0\x90\x80\x80", {char16_t(0xD800), char16_t(0xDC00)}},
        {0x1F600, "\xF0\x9F\x98\x80", {char16_t(0xD83D), char16_t(0xDE00)}},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", {char16_t(0xDBFF), char16_t(0xDFFF)}},
    };
    for (const Case& c : cases) {
        std::string encoded;
        Vell::AppendUtf8(encoded, c.codePoint);
        EXPECT_EQ(encoded, c.utf8) << std::hex << c.codePoint;
        const char* position = c.utf8.data();
        // Utf8NextCodePoint advances position in place, so after one whole sequence it must sit
        // exactly at the end.
        EXPECT_EQ(Vell::Utf8NextCodePoint(position, c.utf8.data() + c.utf8.size()), c.codePoint);
        EXPECT_EQ(position, c.utf8.data() + c.utf8.size());
        EXPECT_EQ(Vell::Utf8ToWide(c.utf8), c.utf16) << std::hex << c.codePoint;
        EXPECT_EQ(Vell::WideToUtf8(c.utf16), c.utf8) << std::hex << c.codePoint;
    }
}

TEST(Utf8ToWide, IsLenientWithMalformedBytes)
{
    // A stray byte stands for the code point of its value; continuation bytes are not checked.
    EXPECT_EQ(Vell::Utf8ToWide("a\x80z"), u"a\x80z");
    EXPECT_EQ(Vell::Utf8ToWide("\xFF"), u"\xFF");
    // The second byte is taken as a continuation without checking: (0xC3 & 0x1F) << 6 is 0xC0, and
    // adding 0x29 gives 0xE9.
    EXPECT_EQ(Vell::Utf8ToWide("\xC3\x29"), u"\xE9");
    // The s suffix keeps the embedded NUL, which must convert as an ordinary character rather than
    // end the text.
    EXPECT_EQ(Vell::Utf8ToWide("a\0b"s), u"a\0b"s);
    EXPECT_EQ(Vell::Utf8ToWide(""), u"");
}

TEST(Utf8ToWide, StopsAtASequenceCutOffByTheEnd)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // A sequence running past the end is dropped with its partial bytes, while everything decoded
    // before it is kept.
    const Case cases[] = {
        {"\xC3", u""},
        {"ab\xE2\x82", u"ab"},
        {"a\xF0\x9F\x98", u"a"},
        {"\xE2\x82\xAC\xF0", u"\x20AC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::Utf8ToWide(c.utf8), c.utf16);

    const std::string cut = "\xE2\x82";
    const char* position = cut.data();
    // Even when incomplete, the position is moved to the end, so a decoding loop cannot stall on
    // the cut-off bytes.
    EXPECT_EQ(Vell::Utf8NextCodePoint(position, cut.data() + cut.size()), Vell::Utf8Incomplete);
    EXPECT_EQ(position, cut.data() + cut.size());
}

TEST(WideToUtf8, PairsAHighSurrogateWithTheNextUnitAndDropsALoneOneAtTheEnd)
{
    EXPECT_EQ(Vell::WideToUtf8({u'a', char16_t(0xD83D)}), "a");
    // The first two units form a pair and produce one four-byte sequence; the trailing high
    // surrogate has no partner and produces nothing.
    EXPECT_EQ(Vell::WideToUtf8({char16_t(0xD83D), char16_t(0xDE00), char16_t(0xD83D)}), "\xF0\x9F\x98\x80");
    // A lone low surrogate is encoded as it stands.
    EXPECT_EQ(Vell::WideToUtf8({char16_t(0xDC00)}), "\xED\xB0\x80");
    EXPECT_EQ(Vell::WideToUtf8(u""), "");
}

TEST(IsValidUtf8, AcceptsOnlyWellFormedText)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain/ascii.txt", true},
        {"\xC3\xA9t\xC3\xA9", true},          // U+00E9
        {"\xE2\x82\xAC", true},                  // U+20AC
        {"\xF0\x9F\x98\x80", true},              // U+1F600
        {"\xF4\x8F\xBF\xBF", true},              // U+10FFFF
        {"\xC0..", false},                        // overlong '.' in front of '.'
        {"\xC0\xAE", false},                      // overlong '.'
        {"\xE0\x80\xAE", false},                  // overlong '.' in three bytes
        {"\xF0\x80\x80\xAE", false},              // overlong '.' in four bytes
        {"\xC1\xBF", false},                      // overlong
        {"\xED\xA0\x80", false},                  // a surrogate
        {"\xF4\x90\x80\x80", false},              // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},          // five bytes
        {"\x80", false},                          // stray continuation byte
        {"\xC3", false},                          // cut off
        {"\xE2\x82", false},                      // cut off
        {"\xC3(", false},                         // missing continuation byte
        {"\xE2\x82(", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Vell::IsValidUtf8(c.text), c.valid);
        // What passes converts to UTF-16 without losing or changing a character.
        if (c.valid) {
            EXPECT_EQ(Vell::WideToUtf8(Vell::Utf8ToWide(c.text)), c.text);
        }
    }
}

TEST(AsciiToWide, ReplacesEveryByteAbove0x7FWithAQuestionMark)
{
    // Each byte above 0x7F becomes its own '?', so the two bytes \xC3\xA9 show as two question
    // marks rather than one.
    EXPECT_EQ(Vell::AsciiToWide("caf\xC3\xA9"), u"caf??");
    EXPECT_EQ(Vell::AsciiToWide("\x7F\x80\xFF"), u"\x7F??");
    EXPECT_EQ(Vell::AsciiToWide("a\0b"s), u"a\0b"s);
}

} // namespace
