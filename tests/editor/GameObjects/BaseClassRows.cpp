// The rows of the four bases of the game classes.
#include "GameClassTable.h"

#include "Color.h"
#include "Vector2.h"

#include <cstdint>
#include <string>

namespace {

// Each entry gives a class name, its base's name, its fields as name and C++ type, and an empty
// fourth list; GameObject sits on Vell::Object, the other three on GameObject without repeating
// its fields.
const GameClassRows rows{
    {"GameObject",
     "Vell::Object",
     {{"Position", typeid(Vell::Vector2)},
      {"Name", typeid(std::string)},
      {"Goal", typeid(std::string)},
      {"GoalTarget", typeid(std::string)},
      {"Target", typeid(std::string)},
      {"SaveOnTrigger", typeid(bool)}},
     {}},
    {"Creature", "GameObject", {{"Radius", typeid(float)}, {"Speed", typeid(float)}, {"InstantKill", typeid(bool)}}, {}},
    {"ProgressChainElement", "GameObject", {{"Order", typeid(std::int32_t)}}, {}},
    {"Fruit", "GameObject", {}, {}},
};

} // namespace
