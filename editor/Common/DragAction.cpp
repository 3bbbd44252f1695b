/*
 * Records one drag for undo. The constructor stores each item's current position as both From and
 * To, StoreNewPositions later fills To, and Apply moves every item to one side and refreshes the
 * grid.
 */
#include "DragAction.h"

#include "EditorWindow.h"

#include "Graphic.h"

DragAction::DragAction(EditorWindow* window) : Action(window)
{
    // Only one list is ever filled: a set GraphicsLayer records the selected graphics and returns
    // before any game object is looked at.
    if (window->GraphicsLayer) {
        for (Vell::Graphic* graphic : window->SelectedGraphics)
            m_graphics.push_back({graphic, graphic->GetPosition(), graphic->GetPosition()});
        return;
    }
    for (GameObject* object : window->Objects)
        if (object->IsSelected())
            m_objects.push_back({object, object->GetPosition(), object->GetPosition()});
}

void DragAction::StoreNewPositions()
{
    for (Move<GameObject>& move : m_objects)
        move.To = move.Item->GetPosition();
    for (Move<Vell::Graphic>& move : m_graphics)
        move.To = move.Item->GetPosition();
}

void DragAction::Undo()
{
    Apply(true);
}

void DragAction::Redo()
{
    Apply(false);
}

void DragAction::Apply(bool undo)
{
    for (const Move<GameObject>& move : m_objects)
        move.Item->SetPosition(undo ? move.From : move.To);
    for (const Move<Vell::Graphic>& move : m_graphics)
        move.Item->SetPosition(undo ? move.From : move.To);
    RefreshPropertyGrid();
}
