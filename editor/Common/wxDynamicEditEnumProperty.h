// wxDynamicEditEnumProperty: an editable choice row whose list may be rebuilt by a fill function
// each time the grid opens the row's editor, for lists that change while the editor runs.
// wxDynamicComboBoxEditor ("DynamicComboBox") is the combo-box editor that triggers the rebuild.
//
// Its value is always text, exactly as picked or typed: the toolkit's own editable choice turns a
// text that matches a choice in any letter case into that choice's number, which would store
// "crab1" as "Crab1". Names of the level are case-sensitive, so the choice rows of the property
// grid are made of this class.
#pragma once

#include <wx/propgrid/editors.h>
#include <wx/propgrid/props.h>

class wxDynamicEditEnumProperty : public wxEditEnumProperty {
    wxDECLARE_DYNAMIC_CLASS(wxDynamicEditEnumProperty);

public:
    // Refills the choices (they arrive emptied) with the data given to SetFiller.
    using FillFunction = void (*)(wxPGChoices& choices, void* data);

    wxDynamicEditEnumProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL);

    // Without a fill function the list is left as it is.
    void SetFiller(FillFunction fill, void* data)
    {
        m_fill = fill;
        m_fillData = data;
    }
    // Runs the fill function on an emptied list; nothing without one.
    void Refill();

    // A choice index (a long within the list) becomes the text of that choice; text stays text.
    void OnSetValue() override;
    // The text as it is.
    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    bool OnEvent(wxPropertyGrid* grid, wxWindow* control, wxEvent& event) override;
    const wxPGEditor* DoGetEditorClass() const override;

private:
    void* m_fillData = nullptr;
    FillFunction m_fill = nullptr;
};

class wxDynamicComboBoxEditor : public wxPGComboBoxEditor {
    wxDECLARE_DYNAMIC_CLASS(wxDynamicComboBoxEditor);

public:
    wxString GetName() const override;
    // Refills the row's list, then makes the combo box as the grid's own combo-box editor does.
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& position,
                                  const wxSize& size) const override;
};

// Registers the editor with the grid once; later calls only return it.
wxPGEditor* RegisterDynamicComboBoxEditor();
