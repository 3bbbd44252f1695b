/*
 * Tests the printf-style formatters, the number-to-text helpers and the parsers from Strings.h.
 * Sprintf formats first into a static buffer and then retries into larger blocks, and it panics
 * once the text outgrows the largest block. SprintfWithBuffer assigns its output only when the
 * text fits, while FormatBuffer truncates and always terminates. The death tests check the exact
 * fatal messages with a process exit code of 1. A further test checks that both the number texts
 * and ParseFloatC ignore a process locale with a decimal comma.
 */
#include "CommaLocale.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// SprintfWithBuffer takes a va_list, so this variadic wrapper builds one and ends it after the
// call. It returns the count unchanged.
int CallSprintfWithBuffer(std::string& out, int size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int count = Vell::SprintfWithBuffer(out, size, format, arguments);
    va_end(arguments);
    return count;
}

TEST(Sprintf, TextsOfEveryLengthUpToTheLargestBlockComeBackWhole)
{
    // 1023 fits the static buffer; 1024 and 4091 need the first block; 4092, 5000 and 16383 the
    // second.
    for (int length : {0, 1, 1023, 1024, 4091, 4092, 5000, 16383}) {
        std::string text(static_cast<std::size_t>(length), 'x');
        // With a different last byte, a result that is cut short or padded fails on its content
        // and not only on its length.
        if (length > 0)
            text.back() = 'y';
        EXPECT_EQ(Vell::Sprintf("%s", text.c_str()), text) << length;
    }
    EXPECT_EQ(Vell::Sprintf("%s=%d (%0.2f)", "speed", -3, 2.5), "speed=-3 (2.50)");
}

TEST(Sprintf, ArgumentsSurviveTheRetries)
{
    // Each attempt formats from a fresh copy of the arguments.
    std::string pad(2000, '.');
    // The result is 2000 + 3 + 2000 + 2 = 4005 bytes. That is too long for the static buffer, so
    // at least one retry happens, and the 7 and 9 must still come out right.
    std::string text = Vell::Sprintf("%s|%d|%s|%d", pad.c_str(), 7, pad.c_str(), 9);
    EXPECT_EQ(text, pad + "|7|" + pad + "|9");
}

using SprintfDeathTest = testing::Test;

TEST_F(SprintfDeathTest, TextsBeyondTheLargestBlockPanic)
{
    // 16383 came back whole above, so 16384 is the first length that must end the process with the
    // panic text.
    for (int length : {16384, 20000}) {
        std::string text(static_cast<std::size_t>(length), 'x');
        EXPECT_EXIT(Vell::Sprintf("%s", text.c_str()), testing::ExitedWithCode(1),
                    "Panic error in file \"Common/StringUtils\", line 113:\n  Vell::Sprintf\\(\\): resulting string "
                    "is too long");
    }
}

TEST(SprintfWithBuffer, AssignsOnlyATextThatFits)
{
    struct Case {
        int size;
        const char* argument;
        int count;
        std::string out;
    };
    // The count is the formatted length, or -1 when the text needs more than size - 1 bytes or
    // size is not positive. out is assigned only for a positive count that fits, so an empty
    // result returns 0 yet leaves out untouched.
    const Case cases[] = {
        {8, "abc", 3, "abc"},
        {4, "abc", 3, "abc"},         // exactly size - 1
        {3, "abc", -1, "untouched"},  // one too long
        {8, "", 0, "untouched"},      // nothing written: not assigned
        {0, "abc", -1, "untouched"},  // no block
        {-5, "abc", -1, "untouched"}, // no block
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(CallSprintfWithBuffer(out, c.size, "%s", c.argument), c.count) << c.size << " " << c.argument;
        EXPECT_EQ(out, c.out) << c.size << " " << c.argument;
    }
}

TEST(FormatBuffer, WritesAtMostSizeMinusOneAndAlwaysTerminates)
{
    struct Case {
        int size;
        const char* argument;
        int count;
        const char* held;
    };
    // A text that does not fit returns -1 but still keeps its first size - 1 bytes: "hello" at
    // size 5 holds "hell", and at size 1 only the terminator.
    const Case cases[] = {
        {10, "hello", 5, "hello"},
        {6, "hello", 5, "hello"},
        {5, "hello", -1, "hell"},
        {1, "hello", -1, ""},
        {1, "", 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Vell::FormatBuffer(c.size, buffer, "%s", c.argument), c.count) << c.size;
        EXPECT_STREQ(buffer, c.held) << c.size;
        // buffer was filled with '#', so an intact byte at index size proves that nothing beyond
        // the given size was written.
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer, size " << c.size;
    }
}

TEST(FormatBuffer, WithoutABufferReturnsMinusOneAndWritesNothing)
{
    char buffer[4] = {'#', '#', '#', '#'};
    // A size of zero or less, or a null buffer, returns -1, and buffer[0] shows that nothing was
    // written.
    EXPECT_EQ(Vell::FormatBuffer(0, buffer, "x"), -1);
    EXPECT_EQ(Vell::FormatBuffer(-1, buffer, "x"), -1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(Vell::FormatBuffer(4, nullptr, "x"), -1);
}

using FormatBufferDeathTest = testing::Test;

TEST_F(FormatBufferDeathTest, ANullFormatIsAFatalAssertion)
{
    char buffer[8];
    const char* format = nullptr;
    // An argument after the format keeps the compiler from warning about a non-literal format.
    EXPECT_EXIT(Vell::FormatBuffer(sizeof buffer, buffer, format, 0), testing::ExitedWithCode(1),
                "(^|\n)Assertion failed in file \"Common/StringUtils\", line 41\n");
}

TEST(NumberTexts, MatchTheTextArchiveForms)
{
    EXPECT_STREQ(Vell::IntToText(0), "0");
    EXPECT_STREQ(Vell::IntToText(-42), "-42");
    // INT_MIN must print without overflowing when its sign is taken off.
    EXPECT_STREQ(Vell::IntToText(INT_MIN), "-2147483648");
    EXPECT_STREQ(Vell::UIntToText(0u), "0");
    EXPECT_STREQ(Vell::UIntToText(UINT_MAX), "4294967295");

    struct Case {
        float value;
        const char* text;
    };
    // Floats use five decimals. The sign of -0.0 is kept, NaN of either sign becomes "0", and
    // ±FLT_MAX is written with every integer digit.
    const Case cases[] = {
        {1.5f, "1.50000"},
        {-0.0f, "-0.00000"},
        {0.0f, "0.00000"},
        {0.1f, "0.10000"},
        {1.0f / 3.0f, "0.33333"},
        {-123456.5f, "-123456.50000"},
        {std::nanf(""), "0"},
        {-std::nanf(""), "0"},
        {FLT_MAX, "340282346638528859811704183484516925440.00000"},
        {-FLT_MAX, "-340282346638528859811704183484516925440.00000"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Vell::FloatToText(c.value), c.text) << c.text;
}

TEST(NumberTexts, IgnoreTheProcessLocale)
{
    TestSupport::CommaLocale locale;
    // CommaLocale switches the process to a locale with a decimal comma. Without one installed the
    // test is skipped, because it would prove nothing.
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_STREQ(Vell::FloatToText(2.5f), "2.50000");
    EXPECT_EQ(Vell::Sprintf("%.2f", 0.25), "0.25");
    char buffer[16];
    Vell::FormatBuffer(sizeof buffer, buffer, "%g", 1.5);
    EXPECT_STREQ(buffer, "1.5");
    EXPECT_DOUBLE_EQ(Vell::Detail::ParseFloatC("3.75"), 3.75);
}

TEST(ParseInt, KeepsDigitsAndOneMinusAndRejectsEverythingElse)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Blanks and tabs anywhere are skipped, and an empty text, a blank text or a lone "-" succeed
    // with 0. A minus after digits ends the number, but a second minus fails. Values out of range
    // saturate. A plus sign, a dot, a hex prefix and a newline all reject the text.
    const Case cases[] = {
        {"123", true, 123},
        {"1 2 3", true, 123},
        {"\t42 ", true, 42},
        {"- 4", true, -4},
        {"-0", true, 0},
        {"", true, 0},
        {"   ", true, 0},
        {"-", true, 0},
        {"5-", true, 5},
        {"12-3", true, 12}, // the conversion stops at a minus after digits
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", true, INT_MAX},   // saturates
        {"-99999999999", true, INT_MIN}, // saturates
        {"000000000000000000007", true, 7},
        {"7x", false, 0},
        {"+7", false, 0},
        {"--1", false, 0},
        {"1-2-3", false, 0},
        {"1.5", false, 0},
        {"0x10", false, 0},
        {"4\n", false, 0},
    };
    for (const Case& c : cases) {
        // 999 is the sentinel: each failing case must leave out exactly as it was.
        int out = 999;
        EXPECT_EQ(Vell::ParseInt(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : 999) << '"' << c.text << '"';
    }
}

TEST(ParseFloatC, ReadsLikeTheCLibraryAndReportsWhereItStopped)
{
    struct Case {
        const char* text;
        double value;
        int consumed;
    };
    // end points just past the last byte used. Leading blanks count as consumed ("  .5x" uses 4
    // bytes), a comma stops the number ("1,5" reads 1 from 1 byte), and text with no number gives
    // 0 with end left at the start.
    const Case cases[] = {
        {"1.5", 1.5, 3}, {"-2.25", -2.25, 5}, {"  .5x", 0.5, 4}, {"5.", 5.0, 2}, {"1e2", 100.0, 3},
        {"abc", 0.0, 0}, {"1,5", 1.0, 1},
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_DOUBLE_EQ(Vell::Detail::ParseFloatC(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
}

} // namespace
