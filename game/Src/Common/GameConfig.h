// GameConfig: the game's tuning variables (speeds, radii, times, scores, costs), read from
// "Config.cfg" in the project directory, one variable per line: its name, then its values.
//
//     // a comment starts in the first column
//     LumaraySpeed 12.5
//     CoinScale 0.6 0.8 1.2
//     FirstStoryLevel Level01
//
// Code reads a variable as a field of the process-wide record g_gameConfig; names matter only to
// the loader. Numbers are read the same way in every locale ('.' is the decimal separator), and
// values beyond the range of their type saturate at its ends.
//
// Main thread only.
#pragma once

#include "GameConfigVariables.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Vell {
class Stream;
}

class GameConfig {
public:
    // The value types of the variables; TypeCode numbers them.
    using Float = float;
    using Int = std::int32_t;
    using Bool = bool;
    using FloatList = std::vector<float>;
    using IntList = std::vector<std::int32_t>;
    using String = std::string;

    enum TypeCode { FloatType = 0, IntType = 1, BoolType = 2, FloatListType = 3, IntListType = 4, StringType = 5 };

    // The field of a variable in the record; the index of the alternative is its TypeCode.
    using Field = std::variant<Float GameConfig::*, Int GameConfig::*, Bool GameConfig::*, FloatList GameConfig::*,
                               IntList GameConfig::*, String GameConfig::*>;

    // One row of the descriptor table.
    struct VarInfo {
        Field field;
        const char* name;

        TypeCode GetType() const { return static_cast<TypeCode>(field.index()); }
    };

    static constexpr int kVarCount = 248;

    // Every variable 0, false or empty.
    GameConfig() = default;
    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;

    // Reads the file through the engine's file system; a missing file is fatal there ("Failed to
    // create file stream"). Variables the file does not name keep their values; when a name comes
    // twice, the last line wins. A name the table lacks logs "Warning: variable <name> not
    // found!" and the line is skipped.
    void Load(const std::string& path);
    void Load(Vell::Stream& stream);

    // The descriptor table: kVarCount rows in record order.
    static const VarInfo* GetVarTable();
    // The row whose name equals name exactly (letter case counts), or -1.
    static int FindVar(const std::string& name);

#define LUMARAY_DECLARE_CONFIG_FIELD(type, name) type name{};
    LUMARAY_GAME_CONFIG_VARIABLES(LUMARAY_DECLARE_CONFIG_FIELD)
#undef LUMARAY_DECLARE_CONFIG_FIELD
};

// The record the application loads at start-up.
extern GameConfig g_gameConfig;

// The value conversions of "Config.cfg", as the C library's atoi and atof read a token (leading
// blanks skipped, then as many characters as form a number, 0 when none do), except that they
// never depend on the locale and that a value beyond the type's range gives its largest or
// smallest value.
std::int32_t ParseConfigInt(const char* token);
float ParseConfigFloat(const char* token);
// "true" and "false" in any letter case; any other token is true when ParseConfigInt gives
// non-zero.
bool ParseConfigBool(const char* token);
