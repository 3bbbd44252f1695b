// The colour dialog driven through its own controls: opening on a colour, the mode button, slider
// presses and drags, the palettes and the custom slots, its drawing read back from a bitmap, and
// the modal round through ChooseColourWithBetterDialog.
#include "ColourConversions.h"
#include "EditorTestSupport.h"
#include "wxBetterColourDialog.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using Rgba = std::array<int, 4>;

Rgba Bytes(const wxColour& c)
{
    return {c.Red(), c.Green(), c.Blue(), c.Alpha()};
}

class ColourDialogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        EditorTest::PumpEvents();
    }

    // Opens the dialog (shown, not modal: the mouse can be captured) on colour.
    void Open(const wxColour& colour)
    {
        wxColourData data;
        data.SetColour(colour);
        dialog = new wxBetterColourDialog(EditorTest::TestFrame(), &data);
        dialog->Show();
        EditorTest::PumpEvents();
    }

    void Mouse(wxEventType type, int x, int y, bool leftHeld)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = leftHeld;
        event.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    void Click(int x, int y)
    {
        Mouse(wxEVT_LEFT_DOWN, x, y, true);
        Mouse(wxEVT_LEFT_UP, x, y, false);
    }
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    Rgba Chosen() const { return Bytes(dialog->GetColourData().GetColour()); }

    // The dialog's drawing, as its paint handler makes it, on a bitmap of its size.
    wxImage Drawing()
    {
        wxBitmap bitmap(dialog->GetClientSize().x, dialog->GetClientSize().y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dialog->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }

    wxBetterColourDialog* dialog = nullptr;
};

// Test that the dialog opens on the caller's colour even when no palette cell holds it (no
// selection frame then), with its alpha marker at half height and the checkerboard of the preview
// showing through the colour.
TEST_F(ColourDialogTest, OpensOnAColourOutsideThePalette)
{
    const wxColour colour(20, 140, 90, 128);
    Open(colour);
    EXPECT_EQ(dialog->GetMode(), wxBetterColourDialog::HslMode);
    EXPECT_EQ(dialog->GetSelectionIndex(), -1);
    EXPECT_EQ(Bytes(dialog->GetWorkingColour()), Bytes(RgbToHsl(colour)));
    EXPECT_EQ(dialog->GetSliderLabel(3), "A: 128");

    const wxImage image = Drawing();
    const wxRect preview = dialog->GetPreviewRect();
    const double t = 128 / 255.0;
    const wxColour shown = HslToRgb(RgbToHsl(colour));
    const auto expect = [&](const wxColour& under, int x, int y) {
        const wxColour blend = Lerp(under, shown, t);
        EXPECT_EQ((std::array<int, 3>{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}),
                  (std::array<int, 3>{blend.Red(), blend.Green(), blend.Blue()}))
            << x << "," << y;
    };
    expect(*wxBLACK, preview.x + 8, preview.y + 8);
    expect(*wxWHITE, preview.x + 24, preview.y + 8);
    expect(*wxWHITE, preview.x + 8, preview.y + 24);

    // The alpha marker's tip points at the bar at half height: y + 256 - trunc(128 / 255 * 256).
    const wxRect slider = dialog->GetSliderRect(3);
    const int marker = slider.y + 256 - static_cast<int>(128 / 255.0 * 256);
    const wxColour fill(image.GetRed(slider.x + 8, marker), image.GetGreen(slider.x + 8, marker),
                        image.GetBlue(slider.x + 8, marker));
    EXPECT_EQ(Bytes(wxColour(fill.Red(), fill.Green(), fill.Blue(), 255)),
              Bytes(wxColour(shown.Red(), shown.Green(), shown.Blue(), 255)));
}

// Test that a colour held by a palette cell selects it: the basic cells first, then the custom ones.
TEST_F(ColourDialogTest, OpensOnAPaletteColour)
{
    Open(*wxRED);
    EXPECT_EQ(dialog->GetSelectionKind(), wxBetterColourDialog::BasicPalette);
    EXPECT_EQ(dialog->GetSelectionIndex(), 8) << "RED is the first cell of the second row";

    dialog->Destroy();
    wxColourData data;
    data.SetCustomColour(5, wxColour(1, 2, 3, 200));
    data.SetColour(wxColour(1, 2, 3, 200));
    dialog = new wxBetterColourDialog(EditorTest::TestFrame(), &data);
    EXPECT_EQ(dialog->GetSelectionKind(), wxBetterColourDialog::CustomPalette);
    EXPECT_EQ(dialog->GetSelectionIndex(), 5);
}

// Test the mode button: it converts the working colour, relabels itself and the sliders, and
// leaves the chosen colour alone.
TEST_F(ColourDialogTest, ModeButtonSwitchesEncodings)
{
    Open(wxColour(255, 0, 0, 255));
    const Rgba before = Chosen();
    Press(wxBetterColourDialog::ModeButtonId);
    EXPECT_EQ(dialog->GetMode(), wxBetterColourDialog::RgbMode);
    EXPECT_EQ(Bytes(dialog->GetWorkingColour()), (Rgba{254, 0, 0, 255})) << "HSL and back loses a step";
    EXPECT_EQ(static_cast<wxButton*>(dialog->FindWindow(wxBetterColourDialog::ModeButtonId))->GetLabel(),
              "Change to HSL");
    EXPECT_EQ(dialog->GetSliderLabel(0), "R: 254");
    EXPECT_EQ(Chosen(), before);

    Press(wxBetterColourDialog::ModeButtonId);
    EXPECT_EQ(dialog->GetMode(), wxBetterColourDialog::HslMode);
    EXPECT_EQ(dialog->GetSliderLabel(0), "H: 255");
}

// Test the sliders in RGB mode: a press on the top row of a bar sets 255, one on row y + 255 sets
// 0, and a drag beyond either end stays there; a release ends the drag.
TEST_F(ColourDialogTest, SlidersPressAndDrag)
{
    Open(wxColour(10, 20, 30, 40));
    Press(wxBetterColourDialog::ModeButtonId);
    const wxRect green = dialog->GetSliderRect(1);
    const int x = green.x + 30;

    Mouse(wxEVT_LEFT_DOWN, x, green.y, true);
    EXPECT_EQ(Chosen(), (Rgba{10, 255, 30, 40}));
    EXPECT_TRUE(dialog->HasCapture());
    Mouse(wxEVT_MOTION, x, green.y - 50, true);
    EXPECT_EQ(Chosen()[1], 255);
    Mouse(wxEVT_MOTION, x, green.y + 255, true);
    EXPECT_EQ(Chosen()[1], 0);
    Mouse(wxEVT_MOTION, x, green.y + 400, true);
    EXPECT_EQ(Chosen()[1], 0);
    Mouse(wxEVT_MOTION, x, green.y + 128, true);
    EXPECT_EQ(Chosen()[1], 127);
    Mouse(wxEVT_LEFT_UP, x, green.y + 128, false);
    EXPECT_FALSE(dialog->HasCapture());
    Mouse(wxEVT_MOTION, x, green.y, false);
    EXPECT_EQ(Chosen()[1], 127) << "no drag after the release";
    EXPECT_EQ(dialog->GetSliderLabel(1), "G: 127");
}

// Test the palettes: a basic cell brings its colour with full alpha, "Add to custom colours" fills
// the slots in turn and wraps after 16, and a right click picks the slot to fill next.
TEST_F(ColourDialogTest, PalettesAndCustomSlots)
{
    Open(wxColour(10, 20, 30, 40));
    const wxRect cell = dialog->GetCellRect(dialog->GetBasicPaletteRect(), 9);
    Click(cell.x + 5, cell.y + 5);
    EXPECT_EQ(dialog->GetSelectionIndex(), 9);
    EXPECT_EQ(Chosen(), Bytes(wxColour(255, 255, 0, 255))) << "YELLOW";

    for (int i = 0; i < 17; ++i)
        Press(wxBetterColourDialog::AddToCustomId);
    EXPECT_EQ(dialog->GetNextCustomSlot(), 1);
    // The working colour is kept in HSL: what it adds is the yellow after one round through HSL.
    const wxColour added = HslToRgb(RgbToHsl(wxColour(255, 255, 0, 255)));
    EXPECT_EQ(Bytes(dialog->GetColourData().GetCustomColour(15)), Bytes(added));

    const wxRect slot10 = dialog->GetCellRect(dialog->GetCustomPaletteRect(), 10);
    Mouse(wxEVT_RIGHT_DOWN, slot10.x + 3, slot10.y + 3, false);
    EXPECT_EQ(dialog->GetNextCustomSlot(), 10);
    const wxRect top = dialog->GetSliderRect(3);
    Mouse(wxEVT_LEFT_DOWN, top.x + 30, top.y + 255, true);
    Mouse(wxEVT_LEFT_UP, top.x + 30, top.y + 255, false);
    Press(wxBetterColourDialog::AddToCustomId);
    EXPECT_EQ(Bytes(dialog->GetColourData().GetCustomColour(10)), (Rgba{added.Red(), added.Green(), added.Blue(), 0}));
    EXPECT_EQ(dialog->GetNextCustomSlot(), 11);
    EXPECT_EQ(dialog->GetSelectionKind(), wxBetterColourDialog::CustomPalette);
    EXPECT_EQ(dialog->GetSelectionIndex(), 10);
}

// Test the modal round: OK hands back the colour and keeps the custom colours for the next dialog;
// Cancel changes neither.
TEST(ColourDialogModalTest, CustomColoursCarryOverOnlyWhenConfirmed)
{
    // Plays the user inside the modal loop: sets the alpha, adds it to the custom colours, answers.
    const auto answer = [](int button, int alpha) {
        wxTheApp->CallAfter([button, alpha] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* open = dynamic_cast<wxBetterColourDialog*>(window); open && open->IsModal()) {
                    wxCommandEvent toRgb(wxEVT_BUTTON, wxBetterColourDialog::ModeButtonId);
                    open->GetEventHandler()->ProcessEvent(toRgb);
                    const wxRect slider = open->GetSliderRect(3);
                    wxMouseEvent press(wxEVT_LEFT_DOWN);
                    press.SetPosition(wxPoint(slider.x + 30, slider.y + 256 - alpha));
                    press.m_leftDown = true;
                    open->GetEventHandler()->ProcessEvent(press);
                    wxMouseEvent release(wxEVT_LEFT_UP);
                    release.SetPosition(press.GetPosition());
                    open->GetEventHandler()->ProcessEvent(release);
                    wxCommandEvent add(wxEVT_BUTTON, wxBetterColourDialog::AddToCustomId);
                    open->GetEventHandler()->ProcessEvent(add);
                    open->EndModal(button);
                }
        });
    };

    // Made first: making it runs the pending calls, which must wait for the dialog.
    wxWindow* parent = EditorTest::TestFrame();
    Vell::Color colour(255, 255, 255, 255);
    answer(wxID_OK, 100);
    ASSERT_TRUE(ChooseColourWithBetterDialog(parent, colour));
    const int alpha = colour.GetAlpha();
    EXPECT_NEAR(alpha, 100 * 255 / 256, 1);
    EXPECT_EQ(colour.GetRed(), 255);

    Vell::Color cancelled(1, 2, 3, 4);
    answer(wxID_CANCEL, 200);
    EXPECT_FALSE(ChooseColourWithBetterDialog(parent, cancelled));
    EXPECT_EQ(cancelled, Vell::Color(1, 2, 3, 4));

    // The third dialog opens with the first one's custom colour in slot 0 and slot 1 next.
    wxTheApp->CallAfter([alpha] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* open = dynamic_cast<wxBetterColourDialog*>(window); open && open->IsModal()) {
                EXPECT_EQ(open->GetColourData().GetCustomColour(0).Alpha(), alpha);
                EXPECT_FALSE(open->GetColourData().GetCustomColour(1).IsOk());
                open->EndModal(wxID_CANCEL);
            }
    });
    EXPECT_FALSE(ChooseColourWithBetterDialog(parent, cancelled));
}

} // namespace
