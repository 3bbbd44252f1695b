/*
 * Converts a colour row's value, a variant holding a Vell::Color word 0xAARRGGBB, into text, a
 * painted swatch and four channel children, and converts text and child edits back into that
 * value. The constructor and RefreshChildren copy bytes out of the word into the Red, Green, Blue
 * and Alpha children. ChildChanged writes one child's byte back into the word. Typed text goes
 * through ParseColour, and the row's button opens the desktop colour dialog from OnEvent.
 */
#include "wxColorProperty.h"

#include "ColourConversions.h"
#include "DesktopServices.h"
#include "PassThroughValidator.h"
#include "wxAdvSpinCtrlEditor.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <cstdint>
#include <cstdio>

wxIMPLEMENT_DYNAMIC_CLASS(wxColorProperty, wxPGProperty);

namespace {

// Child index to the shift of its channel in 0xAARRGGBB.
const int kChannelShift[4] = {16, 8, 0, 24};
const char* const kChannelLabels[4] = {"Red", "Green", "Blue", "Alpha"};

// A variant that holds no colour reads as Color(0u), so each caller below always gets a word to
// shift.
Vell::Color ColourOf(const wxVariant& value)
{
    const Vell::Color* colour = ColorFromVariant(value);
    return colour ? *colour : Vell::Color(0u);
}

} // namespace

wxColorProperty::wxColorProperty(const wxString& label, const wxString& name, const Vell::Color& colour)
    : wxPGProperty(label, name)
{
    SetValue(ColorToVariant(colour));
    RegisterAdvSpinCtrlEditor();
    for (int i = 0; i < 4; ++i) {
        // Each child starts with its byte of the word: for 0x80FF4020, Red gets 0xFF, Green 0x40,
        // Blue 0x20 and Alpha 0x80.
        auto* child = new wxIntProperty(kChannelLabels[i], wxPG_LABEL, (colour.Value >> kChannelShift[i]) & 0xFF);
        child->SetAttribute(wxPG_ATTR_MIN, 0L);
        child->SetAttribute(wxPG_ATTR_MAX, 255L);
        child->SetEditor("AdvSpinCtrl");
        PassThroughValidator::Install(*child);
        AddPrivateChild(child);
    }
}

bool wxColorProperty::ParseColour(const wxString& text, Vell::Color& colour)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    // Fields that sscanf leaves unfilled keep -1. The unsigned cast below turns -1 and any
    // negative number into a value above 255, so both "10;20;30" and "10;-1;0;0" are refused.
    int channels[4] = {-1, -1, -1, -1};
    std::sscanf(trimmed.utf8_str().data(), "%i;%i;%i;%i", &channels[0], &channels[1], &channels[2], &channels[3]);
    for (const int channel : channels)
        if (static_cast<unsigned>(channel) > 255)
            return false;
    colour = Vell::Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool wxColorProperty::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    Vell::Color colour;
    if (!ParseColour(text, colour))
        return false;
    variant = ColorToVariant(colour);
    return true;
}

wxString wxColorProperty::ValueToString(wxVariant& value, int) const
{
    const Vell::Color colour = ColourOf(value);
    // %i skips the blank after each ';' again when parsing, so this text parses back to the same
    // colour.
    return wxString::Format("%i; %i; %i; %i", colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha());
}

wxSize wxColorProperty::OnMeasureImage(int) const
{
    return wxPG_DEFAULT_IMAGE_SIZE;
}

bool wxColorProperty::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event)
{
    // A value set in the event is taken only while the grid is handling an editor event of this
    // row; outside of one a confirmed dialog would change nothing, so none is shown.
    if (!grid->IsMainButtonEvent(event) || !grid->HasInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT))
        return false;
    Vell::Color colour = ColourOf(GetValue());
    // The dialog starts from the current colour; if it is cancelled, the method returns false and
    // the value stays as it was.
    if (!GetDesktop().ChooseColour(grid, colour))
        return false;
    SetValueInEvent(ColorToVariant(colour));
    return true;
}

wxVariant wxColorProperty::ChildChanged(wxVariant& value, int childIndex, wxVariant& childValue) const
{
    if (childIndex < 0 || childIndex > 3)
        return value;
    long channel;
    // A child value that cannot convert to long writes 0 into the channel.
    if (!childValue.Convert(&channel))
        channel = 0;
    const int shift = kChannelShift[childIndex];
    const std::uint32_t word = ColourOf(value).Value;
    // Clears the channel's byte, then ORs in the low 8 bits of the new value. Setting Green (shift
    // 8) to 0x99 on 0x80FF4020 gives 0x80FF9920, and a value of 300 would be stored as 44.
    return ColorToVariant(Vell::Color((word & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(channel) & 0xFF) << shift));
}

const wxPGEditor* wxColorProperty::DoGetEditorClass() const
{
    return wxPGEditor_TextCtrlAndButton;
}

void wxColorProperty::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData&)
{
    PaintColourSwatch(dc, rect, ColourOf(GetValue()));
}

void wxColorProperty::RefreshChildren()
{
    // Item(i) reads children 0 to 3, so with fewer than four children nothing is done.
    if (GetChildCount() < 4)
        return;
    const Vell::Color colour = ColourOf(GetValue());
    for (int i = 0; i < 4; ++i)
        Item(i)->SetValue(static_cast<long>((colour.Value >> kChannelShift[i]) & 0xFF));
}

void PaintColourSwatch(wxDC& dc, const wxRect& rect, const Vell::Color& colour)
{
    // Square pixels, as the checkerboard is meant: no blended edges.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    const wxColour opaque(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), 255);
    const double t = colour.GetAlpha() * 0.00392156862745098;
    // t is alpha / 255. Both checker shades are blended from black and white toward the opaque
    // colour by t, so at alpha 255 both equal the colour and the checker disappears.
    const wxColour dark = Lerp(*wxBLACK, opaque, t);
    const wxColour light = Lerp(*wxWHITE, opaque, t);
    {
        wxDCClipper clip(dc, rect);
        // The <= draws one extra square per axis to cover a remainder. A width of 22 gives squares
        // at 0, 5, 10, 15 and 20, and the clipper cuts the last one to 2 pixels.
        for (int i = 0; i <= rect.width / 5; ++i)
            for (int j = 0; j <= rect.height / 5; ++j) {
                const wxColour& square = (i + j) % 2 == 0 ? dark : light;
                dc.SetPen(wxPen(square));
                dc.SetBrush(wxBrush(square));
                dc.DrawRectangle(rect.x + 5 * i, rect.y + 5 * j, 5, 5);
            }
    }
    dc.SetPen(wxPen(opaque));
    dc.SetBrush(wxBrush(opaque));
    // Overpaints the left half (width / 2) at full opacity, leaving the checker visible only on
    // the right.
    dc.DrawRectangle(rect.x, rect.y, rect.width / 2, rect.height);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}
