// DragAction: the undo record of one drag of the selection: each moved item with its position
// before and after. Either game objects (Position, level units) or the level graphics of one
// layer (Position, that layer's coordinates) are recorded, by the rule the drag itself follows:
// the graphics when the view's GraphicsLayer is set, else the selected game objects. The items
// belong to the level.
#pragma once

#include "Action.h"

#include "Vector2.h"

#include <vector>

class GameObject;

namespace Vell {
class Graphic;
} // namespace Vell

class DragAction : public Action {
public:
    // Records the items the drag moves, each at its current position as both old and new.
    explicit DragAction(EditorWindow* window);

    // Takes each item's current position as its new position.
    void StoreNewPositions();
    void Undo() override;
    void Redo() override;

    template <class T>
    struct Move {
        T* Item;
        Vell::Vector2 From;
        Vell::Vector2 To;
    };
    const std::vector<Move<GameObject>>& GetObjectMoves() const { return m_objects; }
    const std::vector<Move<Vell::Graphic>>& GetGraphicMoves() const { return m_graphics; }

private:
    // Every item to its old (undo) or new (redo) position, then the grid follows.
    void Apply(bool undo);

    std::vector<Move<GameObject>> m_objects;
    std::vector<Move<Vell::Graphic>> m_graphics;
};
