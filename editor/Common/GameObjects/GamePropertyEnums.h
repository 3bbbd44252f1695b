// The game's enumerations of property values: Crusher's Visual, FishSchool's Visual, ToxicJunk's
// Visual and Coin's Size.
//
// Each is a type of its own, so its property descriptor reports the enumeration and not int;
// level files and the clipboard store the values as plain decimal integers, and nothing checks
// the range when reading: a value outside a table is kept unchanged (the Visual setters build no
// look for it). The tables give the labels in the order in which the property grid offers them.
#pragma once

#include <cstdint>

enum class CrusherVisual : std::int32_t {
    None = 0,
    Test = 1,
    HammerFish = 2,
    CoralBarb1 = 3,
    Crystal1 = 4,
    Crystal2 = 5,
    Crystal3 = 6,
    Crystal4 = 7,
    Crystal5 = 8,
    Crystal6 = 9,
    Crystal7 = 10,
    CrystalLarge = 11,
    CoralBarb2 = 12,
    CoralBarb3 = 13,
};

enum class FishSchoolVisual : std::int32_t {
    Firefly = 0,
    EyeFish = 1,
};

enum class ToxicJunkVisual : std::int32_t {
    Barrel1 = 0,
    Barrel2 = 1,
    Wheel1 = 2,
    Wheel2 = 3,
};

// Selects the entry of the coin scale list of the tuning variables; the grid's row builder
// holds the labels "Small", "Medium" and "Large".
enum class CoinSize : std::int32_t {
    Small = 0,
    Medium = 1,
    Large = 2,
};

struct CrusherVisualRecord {
    CrusherVisual value;
    const char* label;
    // Offered only while the crusher's Visual has this value: a designer can keep such a value
    // but never choose it.
    bool listedOnlyWhenCurrent;
};

struct FishSchoolVisualRecord {
    FishSchoolVisual value;
    const char* label;
};

struct ToxicJunkVisualRecord {
    ToxicJunkVisual value;
    const char* label;
};

inline constexpr int kCrusherVisualCount = 14;
inline constexpr int kFishSchoolVisualCount = 2;
inline constexpr int kToxicJunkVisualCount = 4;

extern const CrusherVisualRecord CrusherVisuals[kCrusherVisualCount];
extern const FishSchoolVisualRecord FishSchoolVisuals[kFishSchoolVisualCount];
extern const ToxicJunkVisualRecord ToxicJunkVisuals[kToxicJunkVisualCount];
