// ModifyAction: one edit made in the property grid, undone and redone by applying the row's old
// or new value to the object again (ApplyPropertyValue), then restoring exactly what the edit
// changed beyond that value (PropertySnapshot).
//
// It lives on the undo history of the level that holds the object; objects outside a level (the
// prototype a placement state shows) are edited without an action. The object is the level's:
// while the history keeps the action, the actions that delete objects or layers keep them alive.
#pragma once

#include "Action.h"
#include "PropertySnapshot.h"

#include <wx/variant.h>

#include <string>

namespace Vell {
class Object;
} // namespace Vell

class ModifyAction : public Action {
public:
    // The values are copied: the action shares no variant data with the grid. before and after are
    // the object's snapshots around the edit.
    ModifyAction(EditorWindow* window, Vell::Object* object, const std::string& label, const wxVariant& oldValue,
                 const wxVariant& newValue, PropertySnapshot before, PropertySnapshot after);

    // The old value, then whatever else the edit changed; the grid is rebuilt for what it shows.
    void Undo() override;
    // The new value, then the state the edit left.
    void Redo() override;

    Vell::Object* GetObject() const { return m_object; }
    const std::string& GetLabel() const { return m_label; }
    const wxVariant& GetOldValue() const { return m_oldValue; }
    const wxVariant& GetNewValue() const { return m_newValue; }

private:
    Vell::Object* m_object;
    std::string m_label;
    wxVariant m_oldValue;
    wxVariant m_newValue;
    PropertySnapshot m_before;
    PropertySnapshot m_after;
};
