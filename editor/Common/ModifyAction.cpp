/*
 * Undo and Redo each apply the row's value first and then the matching snapshot, so the snapshot
 * has the last word over whatever applying the value also touched; the grid is then rebuilt from
 * the object's new state.
 */
#include "ModifyAction.h"

#include "ApplyPropertyValue.h"
#include "EngineVariantData.h"

ModifyAction::ModifyAction(EditorWindow* window, Vell::Object* object, const std::string& label,
                           const wxVariant& oldValue, const wxVariant& newValue, PropertySnapshot before,
                           PropertySnapshot after)
    : Action(window), m_object(object), m_label(label), m_oldValue(CopyVariant(oldValue)),
      m_newValue(CopyVariant(newValue)), m_before(std::move(before)), m_after(std::move(after))
{
}

void ModifyAction::Undo()
{
    ApplyPropertyValue(m_object, m_label, m_oldValue, Window);
    m_before.Restore(*m_object);
    RefreshPropertyGrid();
}

void ModifyAction::Redo()
{
    ApplyPropertyValue(m_object, m_label, m_newValue, Window);
    m_after.Restore(*m_object);
    RefreshPropertyGrid();
}
