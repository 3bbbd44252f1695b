/*
 * Tests the variable store: lookups ignore case, and flags record a variable's type and which
 * converted forms it holds. Floats are rounded to int and written with six decimals. A failed read
 * throws ReadError while a ReadGuard is alive and ends the process without one.
 */
#include "VarManager.h"

#include "ReadGuard.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Vell::VarManager;
using Variable = VarManager::Variable;

TEST(VarManager, BuiltInVariablesAnswerToAnyCaseOfTheirNames)
{
    VarManager vars;
    struct Case {
        const char* name;
        int asInt;
        const char* asString;
    };
    // RenderFullscreen and BackBufferAlpha read as int 0 but as an empty string, unlike
    // Fullscreen's "0", so their text is not derived from the int.
    const Case ints[] = {
        {"renderwidth", 800, "800"},      {"RENDERHEIGHT", 600, "600"}, {"Fullscreen", 0, "0"},
        {"RenderFullscreen", 0, ""},      {"BackBufferAlpha", 0, ""},
    };
    for (const Case& c : ints) {
        EXPECT_EQ(vars.GetInt(c.name), c.asInt) << c.name;
        EXPECT_EQ(vars.GetString(c.name), c.asString) << c.name;
    }
    EXPECT_EQ(vars.GetString("companyname"), "Company name");
    EXPECT_EQ(vars.GetString("ProductName"), "VellBox");
    EXPECT_EQ(vars.GetString("PRODUCTVERSION"), "1.00");
    EXPECT_EQ(VarManager::Instance(), VarManager::Instance());
}

TEST(VarManager, FlagsRecordTheTypeAndEachConvertedForm)
{
    VarManager vars;
    // From these cases, 0x01, 0x02 and 0x04 mark a held int, float and string form. The high
    // nibble holds the type: 0x10 int, 0x20 float, 0x30 string. RenderWidth goes from 0x11 to 0x15
    // once GetString caches its text.
    EXPECT_EQ(vars.FindVar("ProductName", false)->flags, 0x34);
    EXPECT_EQ(vars.FindVar("RenderWidth", false)->flags, 0x11);
    vars.GetString("RenderWidth");
    EXPECT_EQ(vars.FindVar("RenderWidth", false)->flags, 0x15);

    // SetFloat changes the type and drops the cached text: 0x15 becomes 0x22, not 0x27. GetInt
    // then adds only the int bit.
    vars.SetFloat("renderwidth", 7.0f);
    const Variable* width = vars.FindVar("RENDERWIDTH", false);
    EXPECT_EQ(width->flags, 0x22);
    EXPECT_EQ(vars.GetInt("RenderWidth"), 7);
    EXPECT_EQ(width->flags, 0x23);

    EXPECT_EQ(vars.FindVar("Unknown", false), nullptr);
    // Creating makes an untyped variable with flags 0 and empty text, found afterwards under any
    // case.
    const Variable* created = vars.FindVar("Unknown", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->flags, 0);
    EXPECT_EQ(created->GetType(), 0);
    EXPECT_EQ(created->stringValue, "");
    EXPECT_EQ(vars.FindVar("UNKNOWN", false), created);
}

TEST(VarManager, FloatsRoundHalfUpAndWriteSixDecimals)
{
    struct Case {
        float value;
        int asInt;
        const char* asString;
    };
    // Halves round up: 2.5 gives 3, and -2.5 and -0.5 give -2 and 0. The float just below 0.5
    // gives 0 although its six-decimal text is 0.500000. 1e10, beyond int range, gives INT_MIN.
    const Case cases[] = {
        {2.5f, 3, "2.500000"},         {-2.5f, -2, "-2.500000"},     {0.49999997f, 0, "0.500000"},
        {-0.5f, 0, "-0.500000"},       {1e10f, INT_MIN, "10000000000.000000"},
    };
    for (const Case& c : cases) {
        // A fresh store per case keeps forms cached from an earlier value out of the next one.
        VarManager vars;
        vars.SetFloat("FModMemoryUsage", c.value);
        EXPECT_EQ(vars.GetInt("FModMemoryUsage"), c.asInt) << c.value;
        EXPECT_EQ(vars.GetString("fmodmemoryusage"), c.asString) << c.value;
    }
}

TEST(VarManager, SettingAFloatDropsTheCachedForms)
{
    VarManager vars;
    // Reading both forms at 1.0 caches them. If the second SetFloat kept them, "1.000000" and 1
    // would come back instead of 2.25's forms.
    vars.SetFloat("Volume", 1.0f);
    EXPECT_EQ(vars.GetString("Volume"), "1.000000");
    EXPECT_EQ(vars.GetInt("Volume"), 1);
    vars.SetFloat("VOLUME", 2.25f);
    EXPECT_EQ(vars.GetString("Volume"), "2.250000");
    EXPECT_EQ(vars.GetInt("Volume"), 2);

    // A string variable becomes a float one.
    vars.SetFloat("ProductVersion", 1.5f);
    EXPECT_EQ(vars.GetString("ProductVersion"), "1.500000");
}

TEST(VarManager, UnreadableVariablesAreFatal)
{
    struct Case {
        bool readInt;
        const char* name;
        std::string message;
        int line;
    };
    // Text that is not an integer fails with a message. A variable that exists but was never set
    // fails with an empty message, reported at different places for int and string reads.
    const Case cases[] = {
        {true, "ProductVersion", "Failed to convert \"1.00\" to integer", 240},
        {true, "Unset", "", 67},
        {false, "Unset", "", 115},
    };
    for (const Case& c : cases) {
        VarManager vars;
        vars.FindVar("Unset", true);
        // While the guard lives, a failed read throws ReadError; the death test below shows the
        // same read ending the process without one.
        Vell::ReadGuard guard;
        try {
            if (c.readInt)
                vars.GetInt(c.name);
            else
                vars.GetString(c.name);
            ADD_FAILURE() << c.name << " was read";
        } catch (const Vell::ReadError& error) {
            EXPECT_EQ(error.File(), ".\\Common\\VarManager");
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

TEST(VarManagerDeathTest, ANonIntegerTextReadAsIntEndsTheProcess)
{
    // The expected output is a regular expression, so the dots and backslashes of the file name
    // and of "1.00" are escaped.
    EXPECT_EXIT(VarManager::Instance()->GetInt("ProductVersion"), testing::ExitedWithCode(1),
                "Panic error in file \"\\.\\\\Common\\\\VarManager\", line 240:\n  Failed to convert \"1\\.00\" to integer");
}

} // namespace
