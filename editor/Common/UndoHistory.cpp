/*
 * Keeps the actions in one vector, with Cursor counting the done ones. Push drops the undone tail
 * before appending. Undo steps back before undoing, and Redo redoes before stepping forward.
 */
#include "UndoHistory.h"

#include "Action.h"

UndoHistory::UndoHistory() = default;

UndoHistory::~UndoHistory()
{
    Clear();
}

void UndoHistory::Push(Action* action)
{
    DiscardRedo();
    Actions.emplace_back(action);
    ++Cursor;
    NotifyChange();
}

void UndoHistory::DiscardRedo()
{
    // A clean state that lies among the actions about to be discarded can never be reached again,
    // so its cursor is pushed past every possible cursor.
    if (CleanCursor > Cursor)
        CleanCursor = static_cast<std::size_t>(-1);
    while (Actions.size() > Cursor)
        Actions.pop_back();
}

void UndoHistory::Undo()
{
    if (Cursor == 0)
        return;
    --Cursor;
    Actions[Cursor]->Undo();
    NotifyChange();
}

void UndoHistory::Redo()
{
    if (Cursor == Actions.size())
        return;
    Actions[Cursor]->Redo();
    ++Cursor;
    NotifyChange();
}

void UndoHistory::Clear()
{
    Cursor = 0;
    CleanCursor = 0;
    while (!Actions.empty())
        Actions.pop_back();
}
