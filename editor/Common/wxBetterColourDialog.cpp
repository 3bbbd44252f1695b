/*
 * Implements a modal colour dialog that paints its own controls: 48 basic cells, 16 custom cells,
 * a checkerboard preview that shows alpha, and four vertical channel bars with arrow markers.
 * m_workingColour holds the colour as four bytes in the current mode's encoding (R,G,B,A or
 * H,S,L,A), and m_colourData holds the RGB result handed back on OK. Create must run LoadColours,
 * ComputeLayout, CreateControls and UpdateSliderLabels in that order, because the labels use the
 * layout and the label text needs the labels. Mouse input selects cells or drags bars, and every
 * change ends in a full repaint. ChooseColourWithBetterDialog keeps one process-wide wxColourData,
 * so custom colours carry over from one dialog to the next.
 */
#include "wxBetterColourDialog.h"

#include "ColourConversions.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(wxBetterColourDialog, wxDialog);

namespace {

// Names looked up in the toolkit colour database, filling 8 columns by 6 rows. Repeated names give
// two cells of the same colour, and a name the database lacks gives an opaque black cell.
const char* const kBasicColourNames[48] = {
    "ORANGE",      "GOLDENROD",           "WHEAT",         "SPRING GREEN", "SKY BLUE",    "SLATE BLUE",
    "MEDIUM VIOLET RED", "PURPLE",        "RED",           "YELLOW",       "MEDIUM SPRING GREEN", "PALE GREEN",
    "CYAN",        "LIGHT STEEL BLUE",    "ORCHID",        "LIGHT MAGENTA", "BROWN",     "YELLOW",
    "GREEN",       "CADET BLUE",          "MEDIUM BLUE",   "MAGENTA",      "MAROON",      "ORANGE RED",
    "FIREBRICK",   "CORAL",               "FOREST GREEN",  "AQUAMARINE",   "BLUE",        "NAVY",
    "THISTLE",     "MEDIUM VIOLET RED",   "INDIAN RED",    "GOLD",         "MEDIUM SEA GREEN", "MEDIUM BLUE",
    "MIDNIGHT BLUE", "GREY",              "PURPLE",        "KHAKI",        "BLACK",       "MEDIUM FOREST GREEN",
    "KHAKI",       "DARK GREY",           "SEA GREEN",     "LIGHT GREY",   "MEDIUM SLATE BLUE", "WHITE",
};

// With 18×14 cells and 6 px spacing, 8 columns span 8×24−6 = 186 px, the 48 basic cells fill 6
// rows (6×20−6 = 114 px) and the 16 custom cells fill 2 rows (34 px), matching the rects in
// ComputeLayout.
const int kPaletteColumns = 8;

// Alpha counts, so a caller's translucent colour never matches a basic cell, since those are all
// opaque.
bool SameChannels(const wxColour& a, const wxColour& b)
{
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha();
}

// Drawn as the platform's device context of the original would: without alpha.
wxColour Opaque(const wxColour& colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), 255);
}

// The index follows the slider order: 0..3 are the first three encoded bytes and alpha.
wxColour ReplaceByte(const wxColour& colour, int index, unsigned char value)
{
    unsigned char bytes[4] = {colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()};
    bytes[index] = value;
    return wxColour(bytes[0], bytes[1], bytes[2], bytes[3]);
}

unsigned char ByteOf(const wxColour& colour, int index)
{
    const unsigned char bytes[4] = {colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()};
    return bytes[index];
}

wxColour System(wxSystemColour which)
{
    return wxSystemSettings::GetColour(which);
}

// A function-local static, so the last colour and the custom colours outlive each dialog for the
// rest of the process.
wxColourData& SharedColourData()
{
    static wxColourData data;
    return data;
}

} // namespace

wxBetterColourDialog::wxBetterColourDialog()
{
    Init();
}

// The default constructor leaves the window uncreated; this one does both steps.
wxBetterColourDialog::wxBetterColourDialog(wxWindow* parent, const wxColourData* data)
{
    Init();
    Create(parent, data);
}

// Every mouse event type goes to OnMouse, which skips the ones it does not use.
void wxBetterColourDialog::Init()
{
    Bind(wxEVT_BUTTON, &wxBetterColourDialog::OnAddToCustom, this, AddToCustomId);
    Bind(wxEVT_BUTTON, &wxBetterColourDialog::OnToggleMode, this, ModeButtonId);
    Bind(wxEVT_PAINT, &wxBetterColourDialog::OnPaint, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN,
                                   wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                                   wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
                                   wxEVT_MOUSEWHEEL})
        Bind(type, &wxBetterColourDialog::OnMouse, this);
    // Nothing is held across a lost capture: the next event without the button ends the drag.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_CLOSE_WINDOW, &wxBetterColourDialog::OnClose, this);
}

// The 900×900 size is temporary: CreateControls fits the dialog to its sizer. Without data,
// m_colourData keeps its default contents.
bool wxBetterColourDialog::Create(wxWindow* parent, const wxColourData* data)
{
    if (!wxDialog::Create(parent, wxID_ANY, wxGetTranslation("Select a color"), wxPoint(0, 0), wxSize(900, 900),
                          wxDEFAULT_DIALOG_STYLE))
        return false;
    if (data)
        m_colourData = *data;
    LoadColours();
    ComputeLayout();
    CreateControls();
    UpdateSliderLabels();
    return true;
}

int wxBetterColourDialog::ShowModal()
{
    return wxDialog::ShowModal();
}

// The 48 named colours become opaque, and the custom colours are copied from the colour data.
void wxBetterColourDialog::LoadColours()
{
    for (int k = 0; k < 48; ++k) {
        const wxColour named = wxTheColourDatabase->Find(kBasicColourNames[k]);
        m_basicColours[k] = named.IsOk() ? Opaque(named) : wxColour(0, 0, 0, 255);
    }
    for (int j = 0; j < 16; ++j)
        m_customColours[j] = m_colourData.GetCustomColour(j);

    wxColour colour = m_colourData.GetColour();
    // With no valid colour the first basic cell is marked and the working bytes are all zero in
    // whatever mode is active.
    if (!colour.IsOk()) {
        m_selectionKind = BasicPalette;
        m_selectionIndex = 0;
        m_workingColour = wxColour(0, 0, 0, 0);
        return;
    }
    // Comparisons below use the mode encoding on both sides, so a palette colour matches when its
    // encoded bytes equal the caller's.
    colour = ToModeEncoding(colour);
    // The dialog always opens on the caller's colour; a palette cell that holds it is marked.
    m_workingColour = colour;
    // -1 means no cell is marked. The basic palette is searched first and the first match wins;
    // the custom palette is searched only when no basic cell matched.
    m_selectionIndex = -1;
    for (int k = 0; k < 48 && m_selectionIndex < 0; ++k)
        if (SameChannels(ToModeEncoding(m_basicColours[k]), colour)) {
            m_selectionKind = BasicPalette;
            m_selectionIndex = k;
        }
    for (int j = 0; j < 16 && m_selectionIndex < 0; ++j)
        if (m_customColours[j].IsOk() && SameChannels(ToModeEncoding(m_customColours[j]), colour)) {
            m_selectionKind = CustomPalette;
            m_selectionIndex = j;
        }
}

// Each bar column is 53 px apart: a 16 px marker strip, a 4 px gap, a 25 px bar and an 8 px
// margin. For example, 211 + 53 = 264.
void wxBetterColourDialog::ComputeLayout()
{
    m_basicRect = wxRect(10, 15, 186, 114);
    m_customRect = wxRect(10, 149, 186, 34);
    m_previewRect = wxRect(10, 203, 186, 78);
    m_cellSize = wxSize(18, 14);
    m_cellSpacing = 6;
    const int sliderX[4] = {211, 264, 317, 370};
    std::copy(std::begin(sliderX), std::end(sliderX), m_sliderX);
    m_sliderY = 25;
    m_sliderWidth = 45;
    m_sliderHeight = 256;
    m_markerWidth = 16;
    m_markerGap = 4;
    m_barWidth = 25;
    m_margin = 8;
}

void wxBetterColourDialog::CreateControls()
{
    wxBusyCursor busy;
    auto* box = new wxBoxSizer(wxVERTICAL);
    const char* const labels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i)
        m_sliderLabels[i] = new wxStaticText(this, FirstLabelId + i, wxGetTranslation(labels[i]),
                                             wxPoint(m_sliderX[i] + m_markerWidth + m_markerGap, 5));
    // The painted parts are not child windows, so a spacer reserves their room:
    // 211+16+100+64+16+35 = 442 px wide and 256+25 = 281 px high.
    const int spacerWidth = 211 + 4 * m_markerGap + 4 * m_barWidth + 4 * m_markerWidth + 2 * m_margin + 35;
    box->Add(spacerWidth, m_sliderHeight + 25);

    wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    buttons->Add(new wxButton(this, AddToCustomId, wxGetTranslation("Add to custom colours")), 0,
                 wxLEFT | wxRIGHT, 10);
    m_modeButton = new wxButton(this, ModeButtonId, wxGetTranslation("Change to RGB"));
    buttons->Add(m_modeButton, 0, wxLEFT | wxRIGHT, 10);
    box->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);

    // Fitting to the spacer and the button row replaces the provisional 900×900 size given in
    // Create.
    SetAutoLayout(true);
    SetSizer(box);
    box->SetSizeHints(this);
    box->Fit(this);
    Centre(wxBOTH);
}

// Shows each working byte under the current mode's letter; for example, in HSL mode a hue byte of
// 128 reads "H: 128". Labels that do not exist yet are skipped.
void wxBetterColourDialog::UpdateSliderLabels()
{
    const char* const rgb[4] = {"R: %d", "G: %d", "B: %d", "A: %d"};
    const char* const hsl[4] = {"H: %d", "S: %d", "L: %d", "A: %d"};
    for (int i = 0; i < 4; ++i)
        if (m_sliderLabels[i])
            m_sliderLabels[i]->SetLabel(
                wxString::Format(wxGetTranslation(m_mode == RgbMode ? rgb[i] : hsl[i]), ByteOf(m_workingColour, i)));
}

wxString wxBetterColourDialog::GetSliderLabel(int slider) const
{
    return m_sliderLabels[slider] ? m_sliderLabels[slider]->GetLabel() : wxString();
}

// HSL mode stores the working colour converted by RgbToHsl; RGB mode stores it unchanged.
wxColour wxBetterColourDialog::ToModeEncoding(const wxColour& rgb) const
{
    return m_mode == HslMode ? RgbToHsl(rgb) : rgb;
}

wxColour wxBetterColourDialog::FromModeEncoding(const wxColour& colour) const
{
    return m_mode == HslMode ? HslToRgb(colour) : colour;
}

// The working colour converted back to RGB, which is what the preview, the markers and the colour
// data use.
wxColour wxBetterColourDialog::GetShownColour() const
{
    return FromModeEncoding(m_workingColour);
}

// Covers the marker strip and the bar, 16+4+25 = 45 px wide, so a press on either starts a drag.
wxRect wxBetterColourDialog::GetSliderRect(int slider) const
{
    return wxRect(m_sliderX[slider], m_sliderY, m_sliderWidth, m_sliderHeight);
}

wxRect wxBetterColourDialog::GetBarRect(int slider) const
{
    return wxRect(m_sliderX[slider] + m_markerWidth + m_markerGap, m_sliderY, m_barWidth, m_sliderHeight);
}

// Row-major by kPaletteColumns; for example, cell 13 is column 5, row 1, at palette.x+120,
// palette.y+20.
wxRect wxBetterColourDialog::GetCellRect(const wxRect& palette, int cell) const
{
    const int step = m_cellSize.x + m_cellSpacing;
    const int rowStep = m_cellSize.y + m_cellSpacing;
    return wxRect(palette.x + (cell % kPaletteColumns) * step, palette.y + (cell / kPaletteColumns) * rowStep,
                  m_cellSize.x, m_cellSize.y);
}

// Inverse of GetCellRect by integer division, so a point in the gap after a cell counts for that
// cell. Callers clamp the result.
int wxBetterColourDialog::CellAt(const wxRect& palette, const wxPoint& point) const
{
    return (point.x - palette.x) / (m_cellSize.x + m_cellSpacing) +
           (point.y - palette.y) / (m_cellSize.y + m_cellSpacing) * kPaletteColumns;
}

// ---- drawing ---------------------------------------------------------------------------------

void wxBetterColourDialog::PaintTo(wxDC& dc)
{
    // Cells, frames and gradient rows on whole pixels: no blended edges.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    DrawBasicColours(dc);
    DrawCustomColours(dc);
    DrawPreview(dc);
    DrawSelection(dc);
    DrawCustomSlot(dc);
    DrawSliderMarkers(dc);
    DrawSliders(dc);
}

void wxBetterColourDialog::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintTo(dc);
}

// Dark lines on the top and left, light on the bottom and right, inside the rect. DrawLine leaves
// out its end point, so the last line runs to rect.x − 1 to reach the corner.
void wxBetterColourDialog::DrawSunkenFrame(wxDC& dc, const wxRect& rect)
{
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    dc.SetPen(wxPen(System(wxSYS_COLOUR_3DDKSHADOW), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(rect.x, bottom, rect.x, rect.y);
    dc.DrawLine(rect.x, rect.y, right, rect.y);
    dc.SetPen(wxPen(System(wxSYS_COLOUR_BTNHIGHLIGHT), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(right, rect.y, right, bottom);
    dc.DrawLine(right, bottom, rect.x - 1, bottom);
}

void wxBetterColourDialog::DrawBasicColours(wxDC& dc)
{
    for (int k = 0; k < 48; ++k) {
        const wxRect cell = GetCellRect(m_basicRect, k);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Opaque(m_basicColours[k])));
        dc.DrawRectangle(cell);
        DrawSunkenFrame(dc, cell);
    }
}

void wxBetterColourDialog::DrawCustomColours(wxDC& dc)
{
    for (int j = 0; j < 16; ++j) {
        const wxRect cell = GetCellRect(m_customRect, j);
        dc.SetPen(*wxTRANSPARENT_PEN);
        // An empty custom slot (invalid colour) is drawn white.
        dc.SetBrush(wxBrush(m_customColours[j].IsOk() ? Opaque(m_customColours[j]) : *wxWHITE));
        dc.DrawRectangle(cell);
        DrawSunkenFrame(dc, cell);
    }
}

// Each square is the colour blended by Lerp with black or white, using its alpha as weight, so the
// pattern's contrast shows how translucent it is. Squares are 16 px: 12 columns and 5 rows cover
// 186×78, and the clip trims the last ones to 10 and 14 px.
void wxBetterColourDialog::DrawPreview(wxDC& dc)
{
    const wxColour colour = GetShownColour();
    const double alpha = colour.Alpha() / 255.0;
    const wxColour dark = Lerp(*wxBLACK, colour, alpha);
    const wxColour light = Lerp(*wxWHITE, colour, alpha);
    dc.SetClippingRegion(m_previewRect);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int j = 0; j * 16 < m_previewRect.height; ++j)
        for (int i = 0; i * 16 < m_previewRect.width; ++i) {
            dc.SetBrush(wxBrush((i + j) % 2 == 0 ? dark : light));
            dc.DrawRectangle(m_previewRect.x + i * 16, m_previewRect.y + j * 16, 16, 16);
        }
    dc.DestroyClippingRegion();
    DrawSunkenFrame(dc, m_previewRect);
}

void wxBetterColourDialog::DrawSelection(wxDC& dc)
{
    if (m_selectionIndex < 0)
        return;
    const wxRect palette = m_selectionKind == BasicPalette ? m_basicRect : m_customRect;
    const wxRect cell = GetCellRect(palette, m_selectionIndex);
    dc.SetPen(wxPen(System(wxSYS_COLOUR_WINDOWFRAME), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // A 22×18 frame is the 18×14 cell plus 2 px on every side.
    dc.DrawRectangle(cell.x - 2, cell.y - 2, 22, 18);
}

// The dotted frame, 1 px outside the selection frame, marks where "Add to custom colours" will
// write.
void wxBetterColourDialog::DrawCustomSlot(wxDC& dc)
{
    const wxRect cell = GetCellRect(m_customRect, m_nextCustomSlot);
    dc.SetPen(wxPen(System(wxSYS_COLOUR_WINDOWFRAME), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(cell.x - 3, cell.y - 3, 24, 20);
}

// Inside the frame each pixel row is interpolated from top at row 0 toward bottom and decoded to
// RGB. With 254 rows, a channel going from 255 to 0 gives 127 at row 127 and 1 at the last row.
void wxBetterColourDialog::DrawGradient(wxDC& dc, const wxRect& rect, const wxColour& bottom, const wxColour& top)
{
    wxRect inner = rect;
    inner.Deflate(1);
    const int rows = inner.height;
    const auto channel = [rows](unsigned char from, unsigned char to, int row) {
        return static_cast<unsigned char>(static_cast<int>(from + row * (to - from) / static_cast<double>(rows)));
    };
    for (int i = 0; i < rows; ++i) {
        const wxColour row = FromModeEncoding(
            wxColour(channel(top.Red(), bottom.Red(), i), channel(top.Green(), bottom.Green(), i),
                     channel(top.Blue(), bottom.Blue(), i), channel(top.Alpha(), bottom.Alpha(), i)));
        dc.SetPen(wxPen(Opaque(row), 1, wxPENSTYLE_SOLID));
        dc.DrawLine(inner.x, inner.y + i, inner.x + inner.width, inner.y + i);
    }
    DrawSunkenFrame(dc, rect);
}

// The first three bars vary their own byte from 0 at the bottom to 255 at the top and hold the
// others at the working values, showing what a drag would give. The alpha bar ramps from encoded
// black to encoded white, whatever the working colour.
void wxBetterColourDialog::DrawSliders(wxDC& dc)
{
    const unsigned char b0 = m_workingColour.Red();
    const unsigned char b1 = m_workingColour.Green();
    const unsigned char b2 = m_workingColour.Blue();
    DrawGradient(dc, GetBarRect(0), wxColour(0, b1, b2, 255), wxColour(255, b1, b2, 255));
    DrawGradient(dc, GetBarRect(1), wxColour(b0, 0, b2, 255), wxColour(b0, 255, b2, 255));
    DrawGradient(dc, GetBarRect(2), wxColour(b0, b1, 0, 255), wxColour(b0, b1, 255, 255));
    const wxColour white(255, 255, 255, 255);
    DrawGradient(dc, GetBarRect(3), wxColour(0, 0, 0, 255), ToModeEncoding(white));
}

void wxBetterColourDialog::DrawSliderMarkers(wxDC& dc)
{
    const wxColour shown = Opaque(GetShownColour());
    for (int i = 0; i < 4; ++i) {
        const int x = m_sliderX[i];
        const int y = m_sliderY;
        // The marker height is the inverse of SliderValueAt: 255 puts it at the bar's top (25), 0
        // at 281, and 128 at 25+256−128 = 153.
        const int m = y + m_sliderHeight - static_cast<int>(ByteOf(m_workingColour, i) / 255.0 * m_sliderHeight);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(System(wxSYS_COLOUR_BTNFACE)));
        // Repaints the marker strip, 4 px above and 5 px below the bar, so the arrow tips fit and
        // the previous arrow is covered.
        dc.DrawRectangle(x, y - 4, m_markerWidth, m_sliderHeight + 9);

        const wxPoint arrow[5] = {{x + 2, m - 4}, {x + 10, m - 4}, {x + 14, m}, {x + 10, m + 4}, {x + 2, m + 4}};
        dc.SetBrush(wxBrush(shown));
        dc.DrawPolygon(5, arrow);
        const wxPen light(System(wxSYS_COLOUR_BTNHIGHLIGHT), 1, wxPENSTYLE_SOLID);
        const wxPen dark(System(wxSYS_COLOUR_3DDKSHADOW), 1, wxPENSTYLE_SOLID);
        for (int edge = 0; edge < 5; ++edge) {
            // The top and left edges are light and the rest dark, giving a raised arrow pointing
            // at the bar.
            dc.SetPen(edge == 0 || edge == 4 ? light : dark);
            const wxPoint& from = arrow[edge];
            const wxPoint& to = arrow[(edge + 1) % 5];
            dc.DrawLine(from, to);
        }
    }
}

void wxBetterColourDialog::RefreshSliders()
{
    UpdateSliderLabels();
    // No background erase: every pixel of the painted area is drawn over by PaintTo.
    Refresh(false);
}

// ---- input -----------------------------------------------------------------------------------

int wxBetterColourDialog::SliderValueAt(int y) const
{
    // y 25 gives 255, y 281 gives 0, and y 153 gives 127 after truncation. Points above or below
    // the bar fall outside 0..255, which SetChannel clamps.
    return static_cast<int>(static_cast<double>(m_sliderY + m_sliderHeight - y) / m_sliderHeight * 255.0);
}

// The shown RGB colour goes into the colour data at once, so OK returns the last dragged value.
void wxBetterColourDialog::SetChannel(int channel, int value)
{
    value = std::clamp(value, 0, 255);
    m_workingColour = ReplaceByte(m_workingColour, channel, static_cast<unsigned char>(value));
    m_colourData.SetColour(GetShownColour());
    RefreshSliders();
}

void wxBetterColourDialog::SelectBasicColour(int index)
{
    m_selectionKind = BasicPalette;
    m_selectionIndex = index;
    const wxColour colour = m_basicColours[index];
    m_colourData.SetColour(colour);
    m_workingColour = ToModeEncoding(colour);
    RefreshSliders();
}

// Also moves the next custom slot to the clicked cell, so "Add to custom colours" overwrites it.
void wxBetterColourDialog::SelectCustomColour(int index)
{
    m_selectionKind = CustomPalette;
    m_selectionIndex = index;
    m_nextCustomSlot = index;
    const wxColour colour = m_customColours[index].IsOk() ? m_customColours[index] : *wxWHITE;
    m_colourData.SetColour(colour);
    m_workingColour = ToModeEncoding(colour);
    RefreshSliders();
}

void wxBetterColourDialog::OnMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    // Capturing on the press keeps motion and release arriving while a drag leaves the window.
    if (event.LeftDown() && !HasCapture())
        CaptureMouse();
    else if (event.LeftUp() && HasCapture())
        ReleaseMouse();
    // Any event without the left button held, such as motion after a lost capture, ends every
    // drag.
    const bool leftHeld = event.LeftDown() || (event.LeftIsDown() && !event.LeftUp());
    if (!leftHeld)
        std::fill(std::begin(m_dragging), std::end(m_dragging), false);

    // During a drag only the pointer's y matters, and every event sets that bar's channel.
    for (int i = 0; i < 4; ++i)
        if (m_dragging[i]) {
            const int value = SliderValueAt(point.y);
            if (value != ByteOf(m_workingColour, i))
                SetChannel(i, value);
            return;
        }

    if (!event.LeftDown()) {
        // A right click on the custom palette only moves the next slot and leaves the colour and
        // selection as they are.
        if (event.RightDown() && m_customRect.Contains(point)) {
            m_nextCustomSlot = std::clamp(CellAt(m_customRect, point), 0, 15);
            Refresh(false);
        } else {
            event.Skip();
        }
        return;
    }

    if (m_basicRect.Contains(point)) {
        SelectBasicColour(std::clamp(CellAt(m_basicRect, point), 0, 47));
        return;
    }
    if (m_customRect.Contains(point)) {
        SelectCustomColour(std::clamp(CellAt(m_customRect, point), 0, 15));
        return;
    }
    // A press outside both palettes tries the bars, marker strip included, and starts dragging the
    // first one hit.
    for (int i = 0; i < 4; ++i)
        if (GetSliderRect(i).Contains(point)) {
            m_dragging[i] = true;
            const int value = SliderValueAt(point.y);
            if (value != ByteOf(m_workingColour, i))
                SetChannel(i, value);
            return;
        }
    event.Skip();
}

// Stores the shown RGB colour in the next slot, marks it, and advances the slot cyclically, so
// after slot 15 comes slot 0.
void wxBetterColourDialog::OnAddToCustom(wxCommandEvent&)
{
    m_selectionKind = CustomPalette;
    m_selectionIndex = m_nextCustomSlot;
    const wxColour colour = GetShownColour();
    m_customColours[m_nextCustomSlot] = colour;
    m_colourData.SetColour(colour);
    m_colourData.SetCustomColour(m_nextCustomSlot, colour);
    m_nextCustomSlot = (m_nextCustomSlot + 1) % 16;
    Refresh(false);
}

void wxBetterColourDialog::OnToggleMode(wxCommandEvent&)
{
    if (m_mode == RgbMode) {
        m_mode = HslMode;
        // Converting the working bytes keeps the shown colour, within the conversions' rounding,
        // while the bars and labels switch meaning. The button names the mode it would switch to.
        m_workingColour = RgbToHsl(m_workingColour);
        m_modeButton->SetLabel(wxGetTranslation("Change to RGB"));
    } else {
        m_mode = RgbMode;
        m_workingColour = HslToRgb(m_workingColour);
        m_modeButton->SetLabel(wxGetTranslation("Change to HSL"));
    }
    RefreshSliders();
}

void wxBetterColourDialog::OnClose(wxCloseEvent& event)
{
    // Closing from the title bar during a modal run ends it as Cancel.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        event.Skip();
}

// place receives the fitted dialog size and returns its position.
bool ChooseColourWithBetterDialog(wxWindow* parent, Vell::Color& colour,
                                  const std::function<wxPoint(const wxSize&)>& place)
{
    wxColourData& shared = SharedColourData();
    shared.SetChooseFull(true);
    // Alpha is passed through, so the dialog opens on the caller's colour including its
    // translucency.
    shared.SetColour(wxColour(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()));
    wxBetterColourDialog dialog(parent, &shared);
    if (place)
        dialog.Move(place(dialog.GetSize()));
    // On cancel colour is left untouched and the shared data keeps its previous custom colours,
    // since the dialog edited its own copy.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // On OK the whole data, custom colours included, is kept for the next call.
    shared = dialog.GetColourData();
    const wxColour chosen = shared.GetColour();
    colour = Vell::Color(chosen.Red(), chosen.Green(), chosen.Blue(), chosen.Alpha());
    return true;
}
