// wxBetterColourDialog: the editor's modal colour picker with an alpha channel: a palette of 48
// basic and 16 custom colours, a preview swatch that shows the alpha over a checkerboard, and four
// vertical sliders that edit red, green, blue and alpha, or hue, saturation, lightness and alpha
// (the mode button switches; HSL first).
//
// Encoding of the working colour: in RGB mode its four bytes are R, G, B, A; in HSL mode H, S, L,
// A (ColourConversions.h). Slider i always edits byte i. Whatever is shown or handed back is RGB.
//
// Everything is drawn by the paint handler (GTK 3 draws nothing through a client DC): a change
// updates the state and asks for a repaint. PaintTo draws the same into any DC.
#pragma once

#include <wx/colourdata.h>
#include <wx/dialog.h>

#include "Color.h"

#include <functional>

class wxButton;
class wxStaticText;

class wxBetterColourDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(wxBetterColourDialog);

public:
    enum Mode { RgbMode = 1, HslMode = 2 };
    enum SelectionKind { BasicPalette = 1, CustomPalette = 2 };
    enum {
        AddToCustomId = 3000,
        FirstLabelId = 3001,
        ModeButtonId = 3005,
    };

    wxBetterColourDialog();
    // data: the colour to start from and the custom colours (may be null).
    wxBetterColourDialog(wxWindow* parent, const wxColourData* data);

    // False when the window cannot be made.
    bool Create(wxWindow* parent, const wxColourData* data);
    int ShowModal() override;

    // After wxID_OK: the chosen colour (RGB with alpha) and the custom colours.
    const wxColourData& GetColourData() const { return m_colourData; }

    Mode GetMode() const { return m_mode; }
    // In the current mode's encoding.
    const wxColour& GetWorkingColour() const { return m_workingColour; }
    int GetSelectionIndex() const { return m_selectionIndex; }
    SelectionKind GetSelectionKind() const { return m_selectionKind; }
    int GetNextCustomSlot() const { return m_nextCustomSlot; }
    wxString GetSliderLabel(int slider) const;

    // Draws palettes, preview, selection frames, slider markers and sliders, as the paint handler.
    void PaintTo(wxDC& dc);

    // Layout, in client pixels.
    wxRect GetBasicPaletteRect() const { return m_basicRect; }
    wxRect GetCustomPaletteRect() const { return m_customRect; }
    wxRect GetPreviewRect() const { return m_previewRect; }
    wxRect GetSliderRect(int slider) const;
    wxRect GetBarRect(int slider) const;
    // Cell k (row-major, 8 per row) of a palette whose rectangle starts at origin.
    wxRect GetCellRect(const wxRect& palette, int cell) const;

protected:
    virtual void ComputeLayout();
    virtual void CreateControls();
    virtual void LoadColours();
    virtual void DrawBasicColours(wxDC& dc);
    virtual void DrawCustomColours(wxDC& dc);
    virtual void DrawPreview(wxDC& dc);
    virtual void DrawSelection(wxDC& dc);
    virtual void DrawCustomSlot(wxDC& dc);
    virtual void DrawSliders(wxDC& dc);
    virtual void DrawSliderMarkers(wxDC& dc);
    virtual void SelectBasicColour(int index);
    virtual void SelectCustomColour(int index);

private:
    void Init();
    void UpdateSliderLabels();
    void SetChannel(int channel, int value);
    // An RGB colour in the encoding of the current mode, and back.
    wxColour ToModeEncoding(const wxColour& rgb) const;
    wxColour FromModeEncoding(const wxColour& colour) const;
    // The working colour as shown: RGB.
    wxColour GetShownColour() const;
    void DrawGradient(wxDC& dc, const wxRect& rect, const wxColour& bottom, const wxColour& top);
    void DrawSunkenFrame(wxDC& dc, const wxRect& rect);
    // The slider value under the client row y (clamped later by SetChannel).
    int SliderValueAt(int y) const;
    int CellAt(const wxRect& palette, const wxPoint& point) const;
    void RefreshSliders();

    void OnAddToCustom(wxCommandEvent& event);
    void OnToggleMode(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnClose(wxCloseEvent& event);

    wxColourData m_colourData;

    wxRect m_basicRect;
    wxRect m_customRect;
    wxRect m_previewRect;
    wxSize m_cellSize;
    int m_cellSpacing = 0;
    int m_sliderX[4] = {};
    int m_sliderY = 0;
    int m_sliderWidth = 0;
    int m_sliderHeight = 0;
    int m_markerWidth = 0;
    int m_markerGap = 0;
    int m_barWidth = 0;
    int m_margin = 0;

    wxColour m_basicColours[48];
    wxColour m_customColours[16];
    wxColour m_workingColour;
    int m_selectionIndex = -1;
    SelectionKind m_selectionKind = BasicPalette;
    Mode m_mode = HslMode;
    int m_nextCustomSlot = 0;
    bool m_dragging[4] = {};
    wxStaticText* m_sliderLabels[4] = {};
    wxButton* m_modeButton = nullptr;
};

// Shows the dialog on colour, with the custom colours that earlier confirmed dialogs of this run
// left; true with the chosen colour when the user confirms, false (nothing changed) otherwise.
// place, when given, says where the dialog of a size goes; without it the dialog is centred.
bool ChooseColourWithBetterDialog(wxWindow* parent, Vell::Color& colour,
                                  const std::function<wxPoint(const wxSize&)>& place = nullptr);
