// CreateDeleteAction: the undo record of a paste (items added to the level) or of a deletion
// (items taken out), of game objects, of level graphics of one layer, or of both.
//
// It records the view's selection when it is made, each item with its index: game objects in
// Objects, graphics among the LevelGraphics children of the selection's layer. A deletion is
// recorded before its items leave the level; a paste after they arrived. Inserting the items
// back in ascending order of index puts each exactly where it was.
//
// Ownership: the items belong to the action while they are out of the level (a deletion from the
// start, a paste while undone), and the destructor deletes them only then.
#pragma once

#include "Action.h"

#include <cstdint>
#include <vector>

class GameObject;
class Layer;

namespace Vell {
class Graphic;
} // namespace Vell

class CreateDeleteAction : public Action {
public:
    // Records the selected game objects of the view and its SelectedGraphics. A selected graphic
    // that is not a child of GraphicsLayer's LevelGraphics is fatal ("Object not found").
    CreateDeleteAction(EditorWindow* window, bool isCreate);
    ~CreateDeleteAction() override;

    void Undo() override;
    void Redo() override;

    // Puts every recorded item back at its index. Re-inserted objects keep their selected flag;
    // re-inserted graphics are not selected.
    void Reinsert();
    // Takes every recorded item out of the level, deselected, and out of the property grid.
    void Remove();

    struct ObjectEntry {
        GameObject* Object;
        std::uint32_t Index;
    };
    struct GraphicEntry {
        Vell::Graphic* Graphic;
        std::uint32_t Index;
    };
    const std::vector<ObjectEntry>& GetObjectEntries() const { return m_objects; }
    const std::vector<GraphicEntry>& GetGraphicEntries() const { return m_graphics; }
    bool OwnsItems() const { return m_ownsItems; }

private:
    std::vector<ObjectEntry> m_objects;
    std::vector<GraphicEntry> m_graphics;
    Layer* m_layer;
    bool m_isCreate;
    bool m_ownsItems;
};

// Takes a level graphic out of its parent's children without deleting it; the caller owns it. A
// graphic without a parent is fatal ("Object not found").
void DetachLevelGraphic(Vell::Graphic& graphic);
