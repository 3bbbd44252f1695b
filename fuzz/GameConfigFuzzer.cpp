// libFuzzer target: "Config.cfg", the game's tuning variables, read from memory.
//
// The input is read twice into one record and once into a fresh one: reading is deterministic
// and the last line of a name wins, so both records must then hold the same values, bit for bit.
#include "FuzzSupport.h"
#include "GameConfig.h"
#include "MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void Load(GameConfig& config, const std::uint8_t* data, std::size_t size)
{
    Vell::MemoryStream stream(data, static_cast<int>(size), 0);
    config.Load(stream);
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameValue(const GameConfig& a, const GameConfig& b, const GameConfig::VarInfo& var)
{
    switch (var.GetType()) {
    case GameConfig::FloatType: {
        const auto field = std::get<GameConfig::FloatType>(var.field);
        return SameBits(a.*field, b.*field);
    }
    case GameConfig::IntType:
        return a.*std::get<GameConfig::IntType>(var.field) == b.*std::get<GameConfig::IntType>(var.field);
    case GameConfig::BoolType:
        return a.*std::get<GameConfig::BoolType>(var.field) == b.*std::get<GameConfig::BoolType>(var.field);
    case GameConfig::FloatListType: {
        const auto field = std::get<GameConfig::FloatListType>(var.field);
        if ((a.*field).size() != (b.*field).size())
            return false;
        for (std::size_t i = 0; i < (a.*field).size(); ++i) {
            if (!SameBits((a.*field)[i], (b.*field)[i]))
                return false;
        }
        return true;
    }
    case GameConfig::IntListType:
        return a.*std::get<GameConfig::IntListType>(var.field) == b.*std::get<GameConfig::IntListType>(var.field);
    case GameConfig::StringType:
        return a.*std::get<GameConfig::StringType>(var.field) == b.*std::get<GameConfig::StringType>(var.field);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GameConfig twice;
    Load(twice, data, size);
    Load(twice, data, size);
    GameConfig once;
    Load(once, data, size);
    const GameConfig::VarInfo* table = GameConfig::GetVarTable();
    for (int row = 0; row < GameConfig::kVarCount; ++row) {
        if (!SameValue(twice, once, table[row]))
            FuzzSupport::Fail(std::string("reading again changed ") + table[row].name);
    }
    return 0;
}
