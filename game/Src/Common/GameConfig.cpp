/*
 * Loads the tuning record through a table of member pointers, built from the same variable list
 * that declares the fields. Load takes each content line and reads its first token as a name. It
 * finds that name's row and lets ReadValue parse the rest of the line into the field, by the row's
 * type. The parse functions read numbers without the locale and clamp them to the range of their
 * type.
 */
#include "GameConfig.h"

#include "DataFileLines.h"
#include "Diagnostics.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "GameUtils.h"
#include "Strings.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

GameConfig g_gameConfig;

namespace {

// Each row pairs a member pointer with the variable's name as a string, in record order. The
// assert keeps the table at kVarCount rows.
#define LUMARAY_CONFIG_ROW(type, name) GameConfig::VarInfo{&GameConfig::name, #name},
const GameConfig::VarInfo kVarTable[] = {LUMARAY_GAME_CONFIG_VARIABLES(LUMARAY_CONFIG_ROW)};
#undef LUMARAY_CONFIG_ROW

static_assert(sizeof kVarTable / sizeof kVarTable[0] == GameConfig::kVarCount);

const char* SkipBlanks(const char* text)
{
    while (*text && IsTextSpace(*text))
        ++text;
    return text;
}

// Only the token is lowered, so word must already be in lower case: TRUE matches true.
bool EqualsIgnoringCase(const char* token, const char* word)
{
    return Vell::ToLower(token) == word;
}

// Reads the value of one variable from the rest of its line.
void ReadValue(GameConfig& config, const GameConfig::VarInfo& var, const char* cursor)
{
    std::string token;
    switch (var.GetType()) {
    // std::get is indexed by the TypeCode, which equals the variant index of the field's
    // member-pointer type.
    case GameConfig::FloatType:
        // A scalar with no token on its line keeps its value; any tokens after the first are
        // ignored.
        if (ReadToken(cursor, token))
            config.*std::get<GameConfig::FloatType>(var.field) = ParseConfigFloat(token.c_str());
        break;
    case GameConfig::IntType:
        if (ReadToken(cursor, token))
            config.*std::get<GameConfig::IntType>(var.field) = ParseConfigInt(token.c_str());
        break;
    case GameConfig::BoolType:
        if (ReadToken(cursor, token))
            config.*std::get<GameConfig::BoolType>(var.field) = ParseConfigBool(token.c_str());
        break;
    case GameConfig::FloatListType: {
        GameConfig::FloatList& list = config.*std::get<GameConfig::FloatListType>(var.field);
        // Lists are cleared first, so a name with no values leaves its list empty, and a repeated
        // name replaces the list rather than extending it.
        list.clear();
        while (ReadToken(cursor, token))
            list.push_back(ParseConfigFloat(token.c_str()));
        break;
    }
    case GameConfig::IntListType: {
        GameConfig::IntList& list = config.*std::get<GameConfig::IntListType>(var.field);
        list.clear();
        while (ReadToken(cursor, token))
            list.push_back(ParseConfigInt(token.c_str()));
        break;
    }
    case GameConfig::StringType:
        // One word: the rest of the line is not part of the value.
        if (ReadToken(cursor, token))
            config.*std::get<GameConfig::StringType>(var.field) = token;
        break;
    }
}

} // namespace

const GameConfig::VarInfo* GameConfig::GetVarTable()
{
    return kVarTable;
}

int GameConfig::FindVar(const std::string& name)
{
    for (int row = 0; row < kVarCount; ++row) {
        if (name == kVarTable[row].name)
            return row;
    }
    return -1;
}

void GameConfig::Load(const std::string& path)
{
    Vell::FileStream stream(path, Vell::OpenMode::Read | Vell::OpenMode::ShareRead);
    Load(stream);
}

void GameConfig::Load(Vell::Stream& stream)
{
    std::string line;
    std::string token;
    while (ReadDataFileLine(stream, line)) {
        const char* cursor = line.c_str();
        // A line of blanks only has no name and is skipped.
        if (!ReadToken(cursor, token))
            continue;
        const int row = FindVar(token);
        if (row < 0) {
            // Concatenated, not formatted: a token has no length limit.
            Vell::LogMessage("Warning: variable " + token + " not found!\n");
            continue;
        }
        ReadValue(*this, kVarTable[row], cursor);
    }
}

std::int32_t ParseConfigInt(const char* token)
{
    const char* cursor = SkipBlanks(token);
    const bool negative = *cursor == '-';
    if (*cursor == '-' || *cursor == '+')
        ++cursor;
    // Counted in 64 bits and stopped at the first step beyond the int range.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    // The loop stops once magnitude passes kLimit, so it takes at most one digit too many and
    // stays far inside 64 bits. Later digits are ignored, as is everything after the first
    // non-digit: 12abc gives 12, and an empty token gives 0.
    for (; *cursor >= '0' && *cursor <= '9' && magnitude <= kLimit; ++cursor)
        magnitude = magnitude * 10 + (*cursor - '0');
    // 2147483648 equals kLimit. Negated, it is exactly the int minimum; as a positive value it
    // saturates to the maximum. Anything larger saturates in both directions.
    if (negative)
        return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(-magnitude);
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
}

float ParseConfigFloat(const char* token)
{
    const double value = Vell::Detail::ParseFloatC(SkipBlanks(token));
    // 1e39 lies beyond the float range and becomes FLT_MAX; values inside the range are narrowed
    // by the cast.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

bool ParseConfigBool(const char* token)
{
    if (EqualsIgnoringCase(token, "true"))
        return true;
    if (EqualsIgnoringCase(token, "false"))
        return false;
    // yes gives 0 and so false; 2 gives true.
    return ParseConfigInt(token) != 0;
}
