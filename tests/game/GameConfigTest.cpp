#include "CommaLocale.h"
#include "GameConfig.h"

#include "LogCapture.h"
#include "MemoryStream.h"

#include "../engine/Common/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(GAME_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void LoadText(GameConfig& config, const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    config.Load(stream);
}

// Test that every variable of the game is in the table, under its own field and with its type:
// the fixture names all 248 (written from the game's list, not from the table) with values
// derived from each row's number, by the row's type.
TEST(GameConfig, ACompleteConfigFileSetsEveryVariableWithoutWarnings)
{
    FileTest::SharedBundleRoot().Put("GameConfig/Config.cfg", ReadFixture("Config.cfg"));
    GameConfig config;
    LogCapture capture;
    config.Load("GameConfig/Config.cfg");
    EXPECT_EQ(capture.log.find("not found"), std::string::npos) << capture.log;

    int counts[6] = {};
    const GameConfig::VarInfo* table = GameConfig::GetVarTable();
    for (int row = 0; row < GameConfig::kVarCount; ++row) {
        const GameConfig::VarInfo& var = table[row];
        ++counts[var.GetType()];
        EXPECT_EQ(GameConfig::FindVar(var.name), row) << var.name;
        const float r = static_cast<float>(row);
        switch (var.GetType()) {
        case GameConfig::FloatType:
            EXPECT_EQ(config.*std::get<GameConfig::FloatType>(var.field), r + 0.5f) << var.name;
            break;
        case GameConfig::IntType:
            EXPECT_EQ(config.*std::get<GameConfig::IntType>(var.field), row) << var.name;
            break;
        case GameConfig::BoolType:
            EXPECT_TRUE(config.*std::get<GameConfig::BoolType>(var.field)) << var.name;
            break;
        case GameConfig::FloatListType:
            EXPECT_EQ(config.*std::get<GameConfig::FloatListType>(var.field), GameConfig::FloatList({r + 0.25f, r + 0.75f}))
                << var.name;
            break;
        case GameConfig::IntListType:
            EXPECT_EQ(config.*std::get<GameConfig::IntListType>(var.field), GameConfig::IntList({row, row + 1, row + 2}))
                << var.name;
            break;
        case GameConfig::StringType:
            EXPECT_EQ(config.*std::get<GameConfig::StringType>(var.field), "Level" + std::to_string(row)) << var.name;
            break;
        }
    }
    const int expected[6] = {181, 15, 1, 32, 18, 1};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(counts[type], expected[type]) << "type " << type;
    EXPECT_STREQ(table[0].name, "FirstStoryLevel");
    EXPECT_STREQ(table[GameConfig::kVarCount - 1].name, "HelperMediumStarDistance");
}

TEST(GameConfig, NamesAreFoundOnlyInTheirOwnLetterCase)
{
    EXPECT_EQ(GameConfig::FindVar("CoinScale"), 214);
    EXPECT_EQ(GameConfig::FindVar("coinscale"), -1);
    EXPECT_EQ(GameConfig::FindVar(""), -1);
}

TEST(GameConfig, ScalarsTakeTheFirstValueAndKeepTheirOldOneWithoutAny)
{
    struct Case {
        const char* text;
        float speed;     // LumaraySpeed, a float
        int score;       // ComboScore, an int
        bool testMode;   // BossUrchinTestMode, a bool
        const char* level; // FirstStoryLevel, a string
    };
    const Case cases[] = {
        {"LumaraySpeed 2.5 9\nComboScore 40 1\nBossUrchinTestMode TRUE\nFirstStoryLevel Level 01\n", 2.5f, 40, true,
         "Level"},
        // The last line of a name wins; a name without a value keeps what it had.
        {"LumaraySpeed 1\nLumaraySpeed 3\nComboScore 5\nComboScore\nFirstStoryLevel A\nFirstStoryLevel \t\n", 3.0f,
         5, false, "A"},
        {"BossUrchinTestMode 2\n", 0.0f, 0, true, ""},
        {"BossUrchinTestMode true\nBossUrchinTestMode no\n", 0.0f, 0, false, ""},
        {"BossUrchinTestMode FaLsE\n", 0.0f, 0, false, ""},
        // Line ends of every kind; blanks and tabs before the name.
        {"LumaraySpeed 4\r\n\t ComboScore 6\rBossUrchinTestMode 1", 4.0f, 6, true, ""},
        // A comment starts in the first column only.
        {"//LumaraySpeed 4\n  // ComboScore 6\n", 0.0f, 0, false, ""},
    };
    for (const Case& c : cases) {
        GameConfig config;
        LoadText(config, c.text);
        EXPECT_EQ(config.LumaraySpeed, c.speed) << c.text;
        EXPECT_EQ(config.ComboScore, c.score) << c.text;
        EXPECT_EQ(config.BossUrchinTestMode, c.testMode) << c.text;
        EXPECT_EQ(config.FirstStoryLevel, c.level) << c.text;
    }
}

TEST(GameConfig, ListsTakeEveryValueOfTheirLine)
{
    GameConfig config;
    LoadText(config, "CoinScale 0.6 0.8 1.2\nCoinCost 5 -10\t15\nDefendersCount 3\n");
    EXPECT_EQ(config.CoinScale, GameConfig::FloatList({0.6f, 0.8f, 1.2f}));
    EXPECT_EQ(config.CoinCost, GameConfig::IntList({5, -10, 15}));
    EXPECT_EQ(config.DefendersCount, GameConfig::IntList({3}));

    // A list line without values empties the list.
    LoadText(config, "CoinScale\nCoinCost   \n");
    EXPECT_TRUE(config.CoinScale.empty());
    EXPECT_TRUE(config.CoinCost.empty());
    EXPECT_EQ(config.DefendersCount, GameConfig::IntList({3}));
}

// Test that numbers convert as atoi and atof read them, without their overflow and whatever the
// process locale.
TEST(GameConfig, NumbersSaturateAndIgnoreTheLocale)
{
    const struct {
        const char* token;
        int value;
    } ints[] = {
        {"12", 12},          {"-7", -7},        {"+7", 7},         {"12abc", 12},
        {"abc", 0},          {"", 0},           {"-", 0},          {"3.9", 3},
        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : ints)
        EXPECT_EQ(ParseConfigInt(c.token), c.value) << c.token;

    const struct {
        const char* token;
        float value;
    } floats[] = {
        {"2.5", 2.5f},   {"-0.25", -0.25f}, {"1e3", 1000.0f},  {"3.5x", 3.5f},     {"x", 0.0f},
        {"1,5", 1.0f},   {"1e39", FLT_MAX}, {"-1e39", -FLT_MAX}, {"1e999", FLT_MAX}, {"-inf", -FLT_MAX},
        {"1e-50", 0.0f},
    };
    {
        TestSupport::CommaLocale locale;
        for (const auto& c : floats)
            EXPECT_EQ(ParseConfigFloat(c.token), c.value) << c.token << (locale.Active() ? " (comma locale)" : "");
    }
    EXPECT_TRUE(std::isnan(ParseConfigFloat("nan")));

    GameConfig config;
    LoadText(config, "ComboScore 99999999999\nLumaraySpeed 1e40\nCoinCost -99999999999 7\n");
    EXPECT_EQ(config.ComboScore, INT_MAX);
    EXPECT_EQ(config.LumaraySpeed, FLT_MAX);
    EXPECT_EQ(config.CoinCost, GameConfig::IntList({INT_MIN, 7}));
}

// Test that unknown names are reported whole and change nothing, whatever their length, and that
// only ASCII blanks separate words: a byte above 0x7F belongs to its word.
TEST(GameConfig, UnknownNamesAreWarnedAboutWhole)
{
    const std::string longName(300, 'N');
    const std::string longLevel(1000, 'L');
    GameConfig config;
    LogCapture capture;
    LoadText(config, "/x\n"                           // two characters, not a comment
                     " // indented\n"                  // not a comment either
                     "coinscale 1\n"
                     "LumaraySpeed\xA0" "5\n"          // one word: no variable of that name
                     + longName + " 1\n"
                     "FirstStoryLevel Caf\xA0" + longLevel + " more\n"
                     "x\n");                          // one character: skipped unread
    const std::vector<std::string> expected = {"/x", "//", "coinscale", "LumaraySpeed\xA0" "5", longName};
    std::string warnings;
    for (const std::string& name : expected)
        warnings += "Warning: variable " + name + " not found!\n";
    EXPECT_EQ(capture.log, warnings);
    EXPECT_EQ(config.LumaraySpeed, 0.0f);
    EXPECT_EQ(config.FirstStoryLevel, "Caf\xA0" + longLevel);
}

TEST(GameConfigDeathTest, AMissingFileIsFatal)
{
    GameConfig config;
    EXPECT_EXIT(config.Load("GameConfig/NoSuchConfig.cfg"), testing::ExitedWithCode(1),
                "Failed to create file stream");
}

} // namespace
