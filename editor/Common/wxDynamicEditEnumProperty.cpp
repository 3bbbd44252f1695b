#include "wxDynamicEditEnumProperty.h"

#include <wx/propgrid/propgrid.h>

// The editor registers first, then the row that names it.
wxIMPLEMENT_DYNAMIC_CLASS(wxDynamicComboBoxEditor, wxPGComboBoxEditor);
wxIMPLEMENT_DYNAMIC_CLASS(wxDynamicEditEnumProperty, wxEditEnumProperty);

wxDynamicEditEnumProperty::wxDynamicEditEnumProperty(const wxString& label, const wxString& name)
    : wxEditEnumProperty(label, name, wxArrayString(), wxArrayInt(), wxString())
{
    RegisterDynamicComboBoxEditor();
}

void wxDynamicEditEnumProperty::Refill()
{
    if (!m_fill)
        return;
    m_choices.Clear();
    m_fill(m_choices, m_fillData);
}

void wxDynamicEditEnumProperty::OnSetValue()
{
    if (m_value.GetType() == "long") {
        const long index = m_value.GetLong();
        if (index >= 0 && static_cast<unsigned long>(index) < m_choices.GetCount())
            m_value = m_choices.GetLabel(static_cast<unsigned int>(index));
    }
    if (!m_value.IsType("string")) {
        wxEditEnumProperty::OnSetValue();
        return;
    }
    // The text stays as it is; it marks the choice that spells it exactly, if any.
    int index = -1;
    const wxString text = m_value.GetString();
    for (unsigned int i = 0; i < m_choices.GetCount() && index < 0; ++i)
        if (m_choices.GetLabel(i) == text)
            index = static_cast<int>(i);
    SetIndex(index);
}

bool wxDynamicEditEnumProperty::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    if (variant.IsType("string") && variant.GetString() == text)
        return false;
    variant = text;
    return true;
}

bool wxDynamicEditEnumProperty::OnEvent(wxPropertyGrid*, wxWindow*, wxEvent&)
{
    return false;
}

const wxPGEditor* wxDynamicEditEnumProperty::DoGetEditorClass() const
{
    return RegisterDynamicComboBoxEditor();
}

wxString wxDynamicComboBoxEditor::GetName() const
{
    return "DynamicComboBox";
}

wxPGWindowList wxDynamicComboBoxEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property,
                                                       const wxPoint& position, const wxSize& size) const
{
    // Only the dynamic choice rows name this editor.
    static_cast<wxDynamicEditEnumProperty*>(property)->Refill();
    return wxPGComboBoxEditor::CreateControls(grid, property, position, size);
}

wxPGEditor* RegisterDynamicComboBoxEditor()
{
    // Looked up by name rather than kept: the registry deletes its editors with the toolkit.
    if (wxPGEditor* registered = wxPropertyGrid::GetEditorByName("DynamicComboBox"))
        return registered;
    return wxPropertyGrid::RegisterEditorClass(new wxDynamicComboBoxEditor());
}
