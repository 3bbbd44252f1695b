// The table of the game classes that the registry test and the round-trip test walk.
//
// Each source file of a group of game classes adds its rows at static initialisation, so the
// tables grow without touching the tests:
//
//     // CreatureRows.cpp
//     #include "GameClassTable.h"
//     static const GameClassRows rows{
//         {"Catcher", "Creature", {{"MaxFriends", typeid(std::int32_t)}}},
//         {"Stem", "Creature", {}},
//         // Values the generator cannot choose alone: a bounded count, a value a setter limits.
//         {"SeaSerpent", "Creature", {{"Rotation", typeid(float)}, {"PartsCount", typeid(std::int32_t)}},
//          [](Vell::Object& o) { static_cast<SeaSerpent&>(o).SetPartsCount(5); }},
//     };
//
// The registry test checks every row against the class registry (name, registry base, own
// properties in order with their value types) and that every registered kind of GameObject has
// a row. The round-trip test gives every property of each row's class a value that differs from
// the class's default (GeneratePropertyValue), runs the row's adjust function, and then writes the
// object through the text and the binary archive, reads it back and copies it property by
// property, expecting the same values every time.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Vell {
class Object;
class PropertyInfo;
} // namespace Vell

struct PropertyRow {
    std::string name;
    std::type_index type;
};

struct GameClassRow {
    std::string name;
    // The registered name of the nearest registered base class.
    std::string base;
    // The class's own properties in registration order.
    std::vector<PropertyRow> ownProperties;
    // Runs after the generated values: sets those that the class needs to be chosen by hand. It
    // must leave every property different from the default.
    std::function<void(Vell::Object&)> adjust;
};

class GameClassRows {
public:
    GameClassRows(std::initializer_list<GameClassRow> rows);

    // Every row added so far, in the order of addition.
    static const std::vector<GameClassRow>& All();
};

// Gives the property of object a value that differs from its value in defaults: floats and ints
// move by a fixed step, bools flip, strings take a text with the characters the text archive
// escapes, vectors move on both axes, colours change every channel, the game's enumerations take
// another value of their table. False for a value type it does not know.
bool GeneratePropertyValue(const Vell::PropertyInfo& property, Vell::Object& object, const Vell::Object& defaults);

// The text of the object written by the text archive with CR LF line ends.
std::string WriteText(Vell::Object& object);
