/*
 * Keeps an action's window and the main property grid, and repopulates that grid for whatever
 * object it currently shows.
 */
#include "Action.h"

#include "MainFrameServices.h"

Action::Action(EditorWindow* window) : Window(window), Editor(GetMainPropertyDisplay())
{
}

Action::~Action() = default;

void Action::RefreshPropertyGrid() const
{
    if (Editor)
        Editor->Populate(Editor->GetCurrentObject());
}
