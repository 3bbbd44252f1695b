// The table of the level model's registered classes - the game classes and the graphic classes
// of levels - that the registry test walks; the round-trip test walks its game classes.
//
// Each source file of a group of classes adds its rows at static initialisation, so the tables
// grow without touching the tests:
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
// properties in order with their value types), that every registered kind of GameObject has a
// row, and the totals. The round-trip test gives every property of each game row's class a value
// that differs from the class's default (GeneratePropertyValue), runs the row's adjust function,
// and then writes the object through the text and the binary archive, reads it back and copies
// it property by property, expecting the same values every time.
#pragma once

#include "StreamText.h"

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

enum class ClassKind {
    // A kind of GameObject, stored field by field in the level's object collection.
    Game,
    // An actor class of levels (a layer, a level graphic), stored with the layers.
    LevelGraphic,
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
    ClassKind kind = ClassKind::Game;
};

class GameClassRows {
public:
    GameClassRows(std::initializer_list<GameClassRow> rows);

    // Every row added so far, in the order of addition.
    static const std::vector<GameClassRow>& All();
    // The rows of the game classes only.
    static std::vector<GameClassRow> Games();
};

// Gives the property of object a value that differs from its value in defaults: floats and ints
// move by a fixed step, bools flip, strings take a text with the characters the text archive
// escapes, vectors move on both axes, colours change every channel, the game's enumerations take
// another value of their table. False for a value type it does not know.
bool GeneratePropertyValue(const Vell::PropertyInfo& property, Vell::Object& object, const Vell::Object& defaults);

using TestSupport::WriteText;
