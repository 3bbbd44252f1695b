// Action: one undoable edit of a level, recorded in the level's UndoHistory.
//
// The code that performs an edit changes the level first, then creates the action with the state
// before and after (or the means to recompute it) and pushes it. Undo and Redo only re-apply that
// state; they never push, and they rebuild the property grid for what it shows. An action that
// holds level content currently out of the level (a deleted layer, deleted objects) owns that
// content and its destructor deletes it; everything else it points to is the level's.
#pragma once

class EditorWindow;
class PropertyDisplay;

class Action {
public:
    // Takes the main frame's property grid as it is now (null without a main frame).
    explicit Action(EditorWindow* window);
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    virtual ~Action();

    virtual void Undo() = 0;
    virtual void Redo() = 0;

    EditorWindow* GetWindow() const { return Window; }

protected:
    // Rebuilds the property grid for the object it shows, after the level changed under it.
    void RefreshPropertyGrid() const;

    EditorWindow* Window;
    PropertyDisplay* Editor;
};
