/*
 * Tests the lexer over a stream wrapper that can limit or hide its read window, so each
 * parameterized test runs three times: with no window, with a 3-byte window and with an unlimited
 * one. The fixture builds a fresh stream and lexer on each Lex call and keeps both in members, so
 * the returned reference stays valid until the next call. The tests cover reading each token kind,
 * escapes, peeking without moving the stream, integer saturation and wrapping, hex limits,
 * bit-exact float conversion against strtod, syntax-error messages with their line numbers, and
 * the exit with code 1 when no ReadGuard is active.
 */
#include "Lexer.h"

#include "MemoryStream.h"
#include "ReadGuard.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

// A stream over a text whose read window is limited, or absent (window < 0), so that the
// lexer's byte-by-byte path and its fallback from a window that ends mid-token both run.
class WindowedStream : public Vell::Stream {
public:
    // The third MemoryStream argument is 0 here, where the localization tests pass AutoResize.
    WindowedStream(const std::string& text, int window)
        : m_inner(text.data(), static_cast<int>(text.size()), 0), m_window(window)
    {
    }

    using Stream::PeekByte;
    using Stream::ReadByte;

    // Every operation except GetReadWindow forwards to the inner stream, so the positions and
    // seeks the lexer sees are the memory stream's own.
    int GetSize() override { return m_inner.GetSize(); }
    void SetSize(int size) override { m_inner.SetSize(size); }
    int GetPosition() override { return m_inner.GetPosition(); }
    int Seek(int offset, int origin) override { return m_inner.Seek(offset, origin); }
    int Read(void* buffer, int count, bool advance) override { return m_inner.Read(buffer, count, advance); }
    void Write(const void* buffer, int count) override { m_inner.Write(buffer, count); }
    // Returns the inner window cut to m_window bytes; when it is cut, reachesEnd is cleared so the
    // lexer cannot take the window's end for the end of the data. Example: with a window of 3 and
    // 10 bytes left, count becomes 3 and reachesEnd is false; with 2 bytes left the inner window
    // comes back unchanged.
    ReadWindow GetReadWindow() override
    {
        // A negative size gives a default window, which forces the byte-by-byte path.
        if (m_window < 0)
            return {};
        ReadWindow window = m_inner.GetReadWindow();
        if (window.count > m_window) {
            window.count = m_window;
            window.reachesEnd = false;
        }
        return window;
    }

private:
    Vell::MemoryStream m_inner;
    // -1 for no window, otherwise the most bytes a window may report; INT_MAX never cuts.
    int m_window;
};

// Window sizes: none, 3 bytes (most tokens cross its end), whole text.
class LexerTest : public testing::TestWithParam<int> {
protected:
    // Replaces the previous stream and lexer, so any reference from an earlier call must not be
    // used after this one; the stream is made first because the lexer reads through it.
    Vell::Lexer& Lex(const std::string& text)
    {
        m_stream = std::make_unique<WindowedStream>(text, GetParam());
        m_lexer = std::make_unique<Vell::Lexer>(*m_stream);
        return *m_lexer;
    }
    // Reads the wrapped stream's position directly, so the tests can check that peeks leave it
    // unmoved.
    int Position() { return m_stream->GetPosition(); }

    // Declared before m_lexer, so at teardown the lexer is destroyed while its stream still
    // exists.
    std::unique_ptr<WindowedStream> m_stream;
    std::unique_ptr<Vell::Lexer> m_lexer;
};

// Each TEST_P below runs once for each of these three values.
INSTANTIATE_TEST_SUITE_P(Windows, LexerTest, testing::Values(-1, 3, INT_MAX));

// Leading blanks and a '#' comment are skipped before the first token, while "a#b" shows that '#'
// inside quotes is kept. Single quotes allow unescaped double quotes, '+7' reads as 7, '.5' and
// '5.' are floats, and '0' reads as false.
TEST_P(LexerTest, ReadsEveryKindOfToken)
{
    Vell::Lexer& lexer = Lex("  # a comment\n\tName.2 \"a#b\" 'say \"hi\"' \"\" -5 +7 3.25 .5 5. 0x1f true 0 {\r\n");
    EXPECT_EQ(lexer.ReadIdentifier(), "Name.2");
    EXPECT_EQ(lexer.ReadQuotedString(), "a#b");
    EXPECT_EQ(lexer.ReadQuotedString(), "say \"hi\"");
    EXPECT_EQ(lexer.ReadQuotedString(), "");
    EXPECT_EQ(lexer.ReadInt(), -5);
    EXPECT_EQ(lexer.ReadInt(), 7);
    EXPECT_EQ(lexer.ReadFloat(), 3.25f);
    EXPECT_EQ(lexer.ReadFloat(), 0.5f);
    EXPECT_EQ(lexer.ReadFloat(), 5.0f);
    EXPECT_EQ(lexer.ReadHex(), 31u);
    EXPECT_TRUE(lexer.ReadBool());
    EXPECT_FALSE(lexer.ReadBool());
    lexer.Expect('{');
    EXPECT_FALSE(lexer.IsEof());
    // Only "\r\n" is left after '{', so IsEof was false; SkipWhitespace consumes it and returns
    // true.
    EXPECT_TRUE(lexer.SkipWhitespace());
    EXPECT_TRUE(lexer.IsEof());
    // At the end of the data PeekChar returns 0xFF rather than raising an error.
    EXPECT_EQ(lexer.PeekChar(), 0xFF);
}

TEST_P(LexerTest, EscapesTranslateAndOtherBytesStayUnchanged)
{
    // The data holds backslash escapes for tab, newline, carriage return, both quotes and
    // backslash, followed by a raw carriage return, two bytes above 0x7F and a bare single quote,
    // all inside double quotes. A raw carriage return is accepted inside a string, unlike the
    // newline that causes the EOL error below.
    Vell::Lexer& lexer = Lex("\"\\t\\n\\r\\\"\\'\\\\\r\xE9\xFF'\"");
    EXPECT_EQ(lexer.ReadQuotedString(), "\t\n\r\"'\\\r\xE9\xFF'");
}

TEST_P(LexerTest, PeeksRestoreThePosition)
{
    Vell::Lexer& lexer = Lex("  \"Vell::Image\" {\n  Pos_X");
    // The peek skips the leading blanks and reads the whole string, yet the position stays 0, so
    // the skipped whitespace is restored as well.
    EXPECT_EQ(lexer.PeekQuotedString(), "Vell::Image");
    EXPECT_EQ(Position(), 0);
    // PeekChar also looks past the blanks without consuming them.
    EXPECT_EQ(lexer.PeekChar(), '"');
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(lexer.ReadQuotedString(), "Vell::Image");
    lexer.Expect('{');
    EXPECT_EQ(lexer.PeekIdentifier(), "Pos");
    EXPECT_EQ(lexer.ReadIdentifier(), "Pos");
    // The underscore ends the identifier and is left for the next token.
    EXPECT_EQ(lexer.PeekChar(), '_');
    // Reading an identifier at a character that cannot start one returns an empty string rather
    // than raising an error.
    EXPECT_EQ(lexer.ReadIdentifier(), "");
}

// ReadInt clamps to the int32 range instead of wrapping: one past the maximum, and far larger
// values, give INT32_MAX, and one below the minimum gives INT32_MIN. Leading zeros after the sign
// are accepted.
TEST_P(LexerTest, IntegersSaturateAtThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-00012", -12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lex(c.text).ReadInt(), c.value) << c.text;
}

// ReadUInt keeps the value modulo 2^32 at first: 4294967296 is 2^32 and becomes 0, and 4294967301
// is 2^32 + 5 and becomes 5. The 23-digit case gives 0xFFFFFFFF, so very long inputs saturate
// instead of wrapping.
TEST_P(LexerTest, UnsignedIntegersKeepTheLowThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0u},
        {"4294967301", 5u},
        {"99999999999999999999999", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lex(c.text).ReadUInt(), c.value) << c.text;
}

// Hex needs a 0x or 0X prefix, and the digit limit counts significant digits only: 0x00000000FF
// gives 255, while 0x123456789, with nine significant digits, is an error in the syntax-error
// test.
TEST_P(LexerTest, HexWordsIgnoreLeadingZeros)
{
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"0x1f", 31u}, {"0X1F", 31u}, {"0x0000001F", 31u}, {"0x00000000FF", 255u}, {"0x0", 0u}, {"0xFFFFFFFF", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lex(c.text).ReadHex(), c.value) << c.text;
}

// Each result is compared bit for bit with strtod's double narrowed to float, so the sign of
// -0.00000 and the subnormal result of the tiny value must match too.
TEST_P(LexerTest, FloatsConvertAsTheCLibraryDoes)
{
    const char* texts[] = {"0.1", "123456789", "-0.00000", "0.000000000000000000000000000000000000000000001",
                           "16777217", "1.00000005960464477539062500000000000001", "340282356779733661637539395458142568448",
                           "0.30000001192092895507812500000000000000000000"};
    for (const char* text : texts) {
        const float expected = static_cast<float>(std::strtod(text, nullptr));
        // Followed by more text, as in a list, so that the quick paths over a read window run too.
        const float value = Lex(std::string(text) + " 1234567890 1234567890]").ReadFloat();
        // memcmp rather than == so that -0.0 and 0.0 are told apart.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text << " read as " << value;
    }
    // Texts as the writer makes them and with other precisions, and midpoints between two floats
    // (ties round to even), all as the C library reads them.
    std::mt19937 random(99);
    // 100000 iterations, each checking two texts; ASSERT_EQ stops at the first mismatch instead of
    // reporting thousands.
    for (int i = 0; i < 100000; ++i) {
        char text[96];
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0x4FFFFFFF);
        // Prints the random float with 0 to 9 decimals.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 10), static_cast<double>(value));
        // The midpoint above a float of [2^e, 2^(e+1)) has 24 - e binary, so as many decimal, places.
        const int e = 10 + static_cast<int>(random() % 14);
        // below is a float in [2^e, 2^(e+1)): a 24-bit significand with its top bit set, scaled by
        // 2^(e-23). Adding 2^(e-24), half a unit step, gives the exact midpoint to the next float.
        // Example: e = 23 gives a step of 1, so the midpoint ends in .5 and is printed with one
        // decimal.
        const double below = std::ldexp(static_cast<double>((1u << 23) + random() % (1u << 23)), e - 23);
        char midpoint[64];
        std::snprintf(midpoint, sizeof midpoint, "%.*f", 24 - e, below + std::ldexp(1.0, e - 24));
        for (const char* t : {static_cast<const char*>(text), static_cast<const char*>(midpoint)}) {
            const float expected = static_cast<float>(std::strtod(t, nullptr));
            // Odd iterations end the text at the number; even ones follow it with more text, so a
            // read window covers more than the number.
            const float read = Lex(std::string(t) + (i % 2 ? "" : "]\r\n\t\t1234567 1234567 1234567")).ReadFloat();
            ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(expected)) << t;
        }
    }
    // There is no exponent: "1e5" is 1 and leaves "e5".
    Vell::Lexer& lexer = Lex("1e5");
    EXPECT_EQ(lexer.ReadFloat(), 1.0f);
    // The 'e' is left in place and read here as the start of an identifier.
    EXPECT_EQ(lexer.ReadIdentifier(), "e5");
}

// The text, the operation, and the exact message of its syntax error.
struct ErrorCase {
    const char* text;
    // Runs the lexer calls that lead up to the failing one, and that call itself.
    std::function<void(Vell::Lexer&)> operation;
    const char* message;
};

// Each message quotes the line where the error was found. A "\r\n" ending keeps its '\r' in the
// quote, while a lone '\r' ends the line before itself. Errors at the end of the data add
// "(unexpected end of file)" and quote the last line. '+' is refused by ReadUInt, a space may not
// follow '-', and "True" is not a boolean.
TEST_P(LexerTest, EverySyntaxErrorNamesItsLine)
{
    const ErrorCase cases[] = {
        {"\n\n  x", [](Vell::Lexer& l) { l.Expect('{'); },
         "Syntax error on line 3.\n Error: Couldn't get expected '{'\n Line was:   x"},
        {"a\r\nb\r\n  x\r\nrest", [](Vell::Lexer& l) { l.ReadIdentifier(), l.ReadIdentifier(), l.Expect('{'); },
         "Syntax error on line 3.\n Error: Couldn't get expected '{'\n Line was:   x\r"},
        {"a\rb\r  x\rrest", [](Vell::Lexer& l) { l.ReadIdentifier(), l.ReadIdentifier(), l.Expect('{'); },
         "Syntax error on line 3.\n Error: Couldn't get expected '{'\n Line was:   x"},
        {"  x", [](Vell::Lexer& l) { l.ReadQuotedString(); },
         "Syntax error on line 1.\n Error: Illegal symbol found near quoted string\n Line was:   x"},
        {"\"ab\ncd\"", [](Vell::Lexer& l) { l.ReadQuotedString(); },
         "Syntax error on line 1.\n Error: Illegal EOL found inside quoted string\n Line was: \"ab"},
        {"'a\\qb'", [](Vell::Lexer& l) { l.ReadQuotedString(); },
         "Syntax error on line 1.\n Error: Invalid escape sequence\n Line was: 'a\\qb'"},
        {"- 5", [](Vell::Lexer& l) { l.ReadInt(); },
         "Syntax error on line 1.\n Error: Couldn't find expected integer expression\n Line was: - 5"},
        {"+7", [](Vell::Lexer& l) { l.ReadUInt(); },
         "Syntax error on line 1.\n Error: Couldn't find expected integer expression\n Line was: +7"},
        {"-.x", [](Vell::Lexer& l) { l.ReadFloat(); },
         "Syntax error on line 1.\n Error: Couldn't find expected floating-point expression\n Line was: -.x"},
        {"1F", [](Vell::Lexer& l) { l.ReadHex(); }, "Syntax error on line 1.\n Error: Invalid number\n Line was: 1F"},
        {"0x ", [](Vell::Lexer& l) { l.ReadHex(); }, "Syntax error on line 1.\n Error: Invalid number\n Line was: 0x "},
        {"0x123456789 ", [](Vell::Lexer& l) { l.ReadHex(); },
         "Syntax error on line 1.\n Error: Invalid number\n Line was: 0x123456789 "},
        {"True", [](Vell::Lexer& l) { l.ReadBool(); },
         "Syntax error on line 1.\n Error: Couldn't find expected boolean expression\n Line was: True"},
        // At the end of the data: the last line, and the report says the file ended.
        {"\n\"abc", [](Vell::Lexer& l) { l.ReadQuotedString(); },
         "Syntax error on line 2.\n Error: Unterminated string (unexpected end of file)\n Line was: \"abc"},
        {"x\r\nab\r\n", [](Vell::Lexer& l) { l.ReadIdentifier(), l.ReadIdentifier(), l.Expect('}'); },
         "Syntax error on line 2.\n Error: Couldn't get expected '}' (unexpected end of file)\n Line was: ab\r"},
        {"0x", [](Vell::Lexer& l) { l.ReadHex(); },
         "Syntax error on line 1.\n Error: Invalid number (unexpected end of file)\n Line was: 0x"},
        {"", [](Vell::Lexer& l) { l.ReadFloat(); },
         "Syntax error on line 1.\n Error: Couldn't find expected floating-point expression (unexpected end of "
         "file)\n Line was: "},
    };
    for (const ErrorCase& c : cases) {
        // Stays "<no error>" if the operation returns normally, so a missing error fails the
        // comparison.
        std::string message = "<no error>";
        {
            // Scoped to each case: while it lives, a syntax error is thrown as a ReadError instead
            // of ending the process as in the death test.
            Vell::ReadGuard guard;
            try {
                c.operation(Lex(c.text));
            } catch (const Vell::ReadError& error) {
                message = error.Message();
                EXPECT_EQ(error.File(), "Common/Lexer");
            }
        }
        EXPECT_EQ(message, c.message) << "text: " << c.text;
    }
}

TEST_P(LexerTest, LineNumbersCountEveryKindOfLineEnd)
{
    Vell::Lexer& lexer = Lex("a\nb\r\nc\rd\r\n");
    const int expected[] = {1, 1, 2, 2, 2, 3, 3, 4, 4, 4};
    for (int position = 0; position < 10; ++position) {
        // Seeks the stream directly, bypassing the lexer, which then counts from wherever the
        // stream stands.
        m_stream->Seek(position, Vell::Stream::Begin);
        EXPECT_EQ(lexer.GetLineNumber(), expected[position]) << "position " << position;
        EXPECT_EQ(Position(), position);
    }
    // At the end: the last line, not the empty one after its line end.
    m_stream->Seek(0, Vell::Stream::End);
    EXPECT_EQ(lexer.GetLineNumber(), 4);
}

// FormatError returns the message without throwing, and quotes only the first 1000 characters of
// the line, so the '!' past them is dropped.
TEST_P(LexerTest, LongLinesAreQuotedShortened)
{
    Vell::Lexer& lexer = Lex(std::string(5000, 'a') + "!");
    lexer.ReadIdentifier();
    const std::string error = lexer.FormatError("Invalid number");
    EXPECT_EQ(error, "Syntax error on line 1.\n Error: Invalid number\n Line was: " + std::string(1000, 'a'));
}

using LexerDeathTest = testing::Test;

// Without a ReadGuard, a syntax error prints a panic report naming the file and a source line,
// then exits with code 1. The expected text is a regular expression, so '{' is escaped.
TEST_F(LexerDeathTest, SyntaxErrorsAreFatalWithoutAGuard)
{
    auto body = [] {
        Vell::MemoryStream stream("\n  x", 4, 0);
        Vell::Lexer lexer(stream);
        lexer.Expect('{');
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1),
                "Panic error in file \"Common/Lexer\", line [0-9]+:\n  Syntax error on line 2.\n Error: Couldn't get "
                "expected '\\{'\n Line was:   x\n");
}

} // namespace
