// wxColorProperty: a Vell::Color (0xAARRGGBB) as one property-grid row: its text is the four
// channels "red; green; blue; alpha", its value cell shows a swatch (left half the colour without
// its alpha, right half over a black-and-white checkerboard), its button opens the colour dialog
// with alpha (through DesktopServices::ChooseColour), and its children "Red", "Green", "Blue" and
// "Alpha" step each channel from 0 to 255 with the "AdvSpinCtrl" editor.
#pragma once

#include "EngineVariantData.h"

#include <wx/propgrid/property.h>

class wxColorProperty : public wxPGProperty {
    wxDECLARE_DYNAMIC_CLASS(wxColorProperty);

public:
    wxColorProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                    const Vell::Color& colour = Vell::Color(0u));

    // "r; g; b; a" with each channel 0 to 255, in decimal, octal (leading 0) or hexadecimal
    // (leading 0x); blanks around the text and after each ';' are allowed. Any other text is
    // refused (false) and the value stays as it was.
    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    wxString ValueToString(wxVariant& value, int flags = 0) const override;
    wxSize OnMeasureImage(int item = -1) const override;
    bool OnEvent(wxPropertyGrid* grid, wxWindow* control, wxEvent& event) override;
    wxVariant ChildChanged(wxVariant& value, int childIndex, wxVariant& childValue) const override;
    const wxPGEditor* DoGetEditorClass() const override;
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) override;
    void RefreshChildren() override;

    // The colour text: parses it into colour; false when it is not four channels of 0 to 255.
    static bool ParseColour(const wxString& text, Vell::Color& colour);
};

// The row's swatch for colour inside rect, drawn opaque (the alpha shows through the checkerboard
// of 5 x 5 squares on the right half only), framed in black.
void PaintColourSwatch(wxDC& dc, const wxRect& rect, const Vell::Color& colour);
