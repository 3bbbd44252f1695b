// The rows of the creature classes.
#include "GameClassTable.h"

#include <cstdint>
#include <string>

namespace {

// All twenty-one entries name Creature as their base and leave the fourth list empty; only six
// list fields of their own. MaxFriends appears in Catcher, Bubble and DragonFish, and Rotation in
// SeaSerpent and SeaHog, written out in each entry with the same type each time. Counts such as
// Health and PartsCount are std::int32_t, while rotations, distances, velocities and times are
// float.
const GameClassRows rows{
    {"Catcher", "Creature", {{"MaxFriends", typeid(std::int32_t)}}, {}},
    {"Bubble", "Creature", {{"MaxFriends", typeid(std::int32_t)}}, {}},
    {"DragonFish", "Creature", {{"MaxFriends", typeid(std::int32_t)}, {"PathVertex", typeid(std::string)}}, {}},
    {"SeaSerpent", "Creature", {{"Rotation", typeid(float)}, {"PartsCount", typeid(std::int32_t)}}, {}},
    {"SeaHog",
     "Creature",
     {{"Rotation", typeid(float)},
      {"AttackDistance", typeid(float)},
      {"AttackVelocity", typeid(float)},
      {"ReturnVelocity", typeid(float)}},
     {}},
    {"Hive",
     "Creature",
     {{"Health", typeid(std::int32_t)}, {"ReloadTime", typeid(float)}, {"SpawnDescription", typeid(std::string)}},
     {}},
    {"Stem", "Creature", {}, {}},
    {"Puffer", "Creature", {}, {}},
    {"Chaser", "Creature", {}, {}},
    {"Chomper", "Creature", {}, {}},
    {"CrystalShark", "Creature", {}, {}},
    {"CrystalShark2", "Creature", {}, {}},
    {"CrystalShark3", "Creature", {}, {}},
    {"Thief", "Creature", {}, {}},
    {"Merger", "Creature", {}, {}},
    {"MrGeneric", "Creature", {}, {}},
    {"BubbleMaker", "Creature", {}, {}},
    {"Crab", "Creature", {}, {}},
    {"TankFish", "Creature", {}, {}},
    {"Squid", "Creature", {}, {}},
    {"Beholder", "Creature", {}, {}},
};

} // namespace
