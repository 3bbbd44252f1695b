/*
 * Defines the label tables the property grid uses for the Crusher, FishSchool and ToxicJunk visual
 * enumerations, in the order they are offered. Each record pairs a value with its label, so table
 * order need not match value order. In the crusher table, CoralBarb2 (value 12) sits at index 5. A
 * label must therefore be found by searching for the value, not by indexing with it. None and Test
 * are the only entries marked listedOnlyWhenCurrent.
 */
#include "GamePropertyEnums.h"

// "CoralBarb 2" and "CoralBarb 3" came after the crystals: their values follow CrystalLarge, but
// the list keeps the coral barbs together.
const CrusherVisualRecord CrusherVisuals[kCrusherVisualCount] = {
    {CrusherVisual::None, "None", true},
    {CrusherVisual::Test, "Test", true},
    {CrusherVisual::HammerFish, "HammerFish", false},
    {CrusherVisual::CoralBarb1, "CoralBarb 1", false},
    {CrusherVisual::CoralBarb2, "CoralBarb 2", false},
    {CrusherVisual::CoralBarb3, "CoralBarb 3", false},
    {CrusherVisual::Crystal1, "Crystal 1", false},
    {CrusherVisual::Crystal2, "Crystal 2", false},
    {CrusherVisual::Crystal3, "Crystal 3", false},
    {CrusherVisual::Crystal4, "Crystal 4", false},
    {CrusherVisual::Crystal5, "Crystal 5", false},
    {CrusherVisual::Crystal6, "Crystal 6", false},
    {CrusherVisual::Crystal7, "Crystal 7", false},
    {CrusherVisual::CrystalLarge, "CrystalLarge", false},
};

// Here list order matches value order, so index i holds value i.
const FishSchoolVisualRecord FishSchoolVisuals[kFishSchoolVisualCount] = {
    {FishSchoolVisual::Firefly, "Firefly"},
    {FishSchoolVisual::EyeFish, "EyeFish"},
};

// The four entries also run in value order, 0 through 3.
const ToxicJunkVisualRecord ToxicJunkVisuals[kToxicJunkVisualCount] = {
    {ToxicJunkVisual::Barrel1, "Barrel 1"},
    {ToxicJunkVisual::Barrel2, "Barrel 2"},
    {ToxicJunkVisual::Wheel1, "Wheel 1"},
    {ToxicJunkVisual::Wheel2, "Wheel 2"},
};
