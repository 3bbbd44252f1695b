// UndoHistory: the edits of one level, oldest first, with a cursor between the done and the undone
// ones. It owns every action it holds, done or undone; a push discards the undone ones for good.
// No length limit, no merging. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class Action;

class UndoHistory {
public:
    UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    // Takes ownership; the undone actions are deleted first.
    void Push(Action* action);
    void DiscardRedo();
    bool CanUndo() const { return Cursor != 0; }
    bool CanRedo() const { return Cursor < Actions.size(); }
    // Nothing at the start of the history.
    void Undo();
    // Nothing at its end.
    void Redo();
    // Deletes every action, newest first.
    void Clear();
    // Called after each change of the level that the history makes or is told of (a push, an undo,
    // a redo, an unrecorded change), whatever command or pane made it: the level's view shows it.
    void SetChangeListener(std::function<void()> listener) { ChangeListener = std::move(listener); }

    // The level as it is now is the one on disk (just opened or saved).
    void MarkClean()
    {
        CleanCursor = Cursor;
        ChangedOutside = false;
    }
    // The level changed in a way the file stores but no action records (a layer locked, tiles
    // repaired while opening): it differs from the one on disk until the next save, whatever is
    // undone or redone meanwhile.
    void MarkUnrecordedChange()
    {
        ChangedOutside = true;
        NotifyChange();
    }
    // Whether the level is the one on disk: undoing and redoing have come back to the marked state
    // and nothing unrecorded changed since. Once the actions that led there are discarded, it
    // cannot come back.
    bool IsClean() const { return CleanCursor == Cursor && !ChangedOutside; }

    std::size_t GetCount() const { return Actions.size(); }
    // The number of actions that are done.
    std::size_t GetCursor() const { return Cursor; }

private:
    void NotifyChange()
    {
        if (ChangeListener)
            ChangeListener();
    }

    std::vector<std::unique_ptr<Action>> Actions;
    std::size_t Cursor = 0;
    // The cursor of the marked state; past every cursor once it is unreachable.
    std::size_t CleanCursor = 0;
    bool ChangedOutside = false;
    std::function<void()> ChangeListener;
};
