// wxAdvSpinCtrlEditor: the property-grid editor "AdvSpinCtrl", a text control with one or two
// small spin buttons to its right.
//
// A click on an arrow steps the value by the row's "Step" attribute; holding the left button on a
// button and dragging the mouse up or down steps once per 10 pixels (SpinDrag), with Shift every
// step counts ten. Values of type "Vector2", "RandomPair" and "Range" get two buttons, one per
// component, with the step taken from a "Step" attribute of the row's own type; "double" values
// step as floats and every other type as a 64-bit integer, both kept within the row's "Min" and
// "Max" (saturated, or wrapped when "Wrap" is set).
//
// On GTK 3 a spin button is a horizontal "−" and "+" pair rather than a column of two arrows; the
// editor's buttons are drawn compact (CompactSpinButtons.h), so that a row's text keeps its room.
// In a cell too narrow for the text and every button, the text keeps the width its value needs
// and the buttons that do not fit are hidden (SpinEditorLayout.h).
//
// One instance per process, owned by the grid's editor registry once registered.
#pragma once

#include <wx/propgrid/editors.h>

class wxAdvSpinCtrlEditor : public wxPGTextCtrlEditor {
    wxDECLARE_DYNAMIC_CLASS(wxAdvSpinCtrlEditor);

public:
    // Ids of the first and second spin buttons.
    static constexpr int FirstButtonId = 13;
    // Width of one spin button where the platform lets it be narrowed.
    static constexpr int ButtonWidth = 18;

    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& position,
                                  const wxSize& size) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control, wxEvent& event) const override;

    // The text of the property stepped by steps (negative: down) of the component (0 or 1), from
    // the text now in its editor (scalar types) or from its value (two-component types). False
    // when the text is no number.
    static bool StepText(const wxPGProperty& property, const wxString& text, int component, long steps,
                         wxString& result);
};

// Registers the editor with the grid (with the grid's own editors, "SpinCtrl" among them) once;
// later calls only return it.
wxPGEditor* RegisterAdvSpinCtrlEditor();
