// PropertySnapshot: what an edit made in the property grid may change of an object beyond the
// value of its row, kept so that undo and redo restore the object exactly.
//
// A setter may do more than store the value: a crusher's Visual clamps its Distance, a smaller
// "Tile layer size" cuts cells off the tile grid. Applying the old value again would not bring
// those back, so an edit takes a snapshot before and after:
//   - a game object or graphic: every registered writable property, each in the engine's binary
//     archive form;
//   - a layer's "Tile layer size": the tile grid as its text (or the rectangle of a layer without
//     a grid).
// Layers keep their other rows in fields that their setters store unchanged, so nothing more is
// needed for them.
#pragma once

#include "IntAabb2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vell {
class Object;
class PropertyInfo;
} // namespace Vell

class PropertySnapshot {
public:
    // The snapshot an edit of the row label needs (nothing for rows whose setters only store).
    PropertySnapshot(const Vell::Object& object, const std::string& label);

    // Writes back into object every property whose value differs from this snapshot's, in
    // registration order, through the property's setter; or puts the tile grid back.
    void Restore(Vell::Object& object) const;

private:
    struct Property {
        const Vell::PropertyInfo* info;
        std::vector<std::uint32_t> words;
    };

    std::string m_className;
    std::vector<Property> m_properties;
    bool m_hasTiles = false;
    std::string m_tileGrid;
    Vell::IntAabb2 m_tileRect{0, 0, 0, 0};
};
