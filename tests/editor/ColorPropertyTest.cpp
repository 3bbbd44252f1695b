// The colour row: its text both ways, its channel children, its swatch and its dialog button.
#include "EditorTestSupport.h"
#include "WxDesktop.h"
#include "wxBetterColourDialog.h"
#include "wxColorProperty.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

Vell::Color ColourOf(const wxPGProperty& property)
{
    const Vell::Color* colour = ColorFromVariant(property.GetValue());
    return colour ? *colour : Vell::Color(0xDEADBEEFu);
}

// Test the channel text: red, green, blue, alpha in that order, read back in decimal, octal or
// hexadecimal, and every malformed text refused instead of becoming transparent black.
TEST(ColorPropertyTest, TextBothWays)
{
    wxColorProperty row("Color", wxPG_LABEL, Vell::Color(255, 0, 0, 128));
    wxVariant value = row.GetValue();
    EXPECT_EQ(row.ValueToString(value), "255; 0; 0; 128");

    struct Case {
        const char* text;
        std::optional<Vell::Color> colour;
    };
    const Case cases[] = {
        {"255;0;0;128", Vell::Color(255, 0, 0, 128)},
        {"0x10; 0x20; 0x30; 0x40", Vell::Color(16, 32, 48, 64)},
        {"  1; 2; 3; 4  ", Vell::Color(1, 2, 3, 4)},
        {"010;0;0;255", Vell::Color(8, 0, 0, 255)},
        {"1; 2; 3", std::nullopt},
        {"1; 2; 3; 256", std::nullopt},
        {"-1; 2; 3; 4", std::nullopt},
        {"1 ;2;3;4", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        wxVariant parsed = ColorToVariant(Vell::Color(0x12345678u));
        const bool ok = row.StringToValue(parsed, c.text);
        EXPECT_EQ(ok, c.colour.has_value()) << '"' << c.text << '"';
        if (c.colour) {
            EXPECT_EQ(ColorFromVariant(parsed)->Value, c.colour->Value) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(ColorFromVariant(parsed)->Value, 0x12345678u) << "refused text keeps the value";
        }
    }
}

// Test that a channel child replaces only its own byte and that the children follow the value.
TEST(ColorPropertyTest, Channels)
{
    wxColorProperty row("Color", wxPG_LABEL, Vell::Color(0xFFFFFFFFu));
    ASSERT_EQ(row.GetChildCount(), 4u);
    const char* const labels[] = {"Red", "Green", "Blue", "Alpha"};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(row.Item(i)->GetLabel(), labels[i]);
        EXPECT_EQ(row.Item(i)->GetAttribute("Min").GetLong(), 0);
        EXPECT_EQ(row.Item(i)->GetAttribute("Max").GetLong(), 255);
        EXPECT_EQ(row.Item(i)->GetEditorClass()->GetName(), "AdvSpinCtrl");
    }
    wxVariant value = row.GetValue();
    wxVariant alpha(64L);
    EXPECT_EQ(ColorFromVariant(row.ChildChanged(value, 3, alpha))->Value, 0x40FFFFFFu);
    wxVariant green(0x1234L);
    EXPECT_EQ(ColorFromVariant(row.ChildChanged(value, 1, green))->Value, 0xFFFF34FFu) << "low 8 bits only";

    row.SetValue(ColorToVariant(Vell::Color(10, 20, 30, 40)));
    const long channels[] = {10, 20, 30, 40};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(row.Item(i)->GetValue().GetLong(), channels[i]);
}

class SwatchTest : public ::testing::Test {
protected:
    // Paints the swatch at (2, 2) in a 22 x 12 rectangle on grey and reads the pixels back.
    wxImage Paint(const Vell::Color& colour)
    {
        wxBitmap bitmap(30, 20, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
            dc.Clear();
            PaintColourSwatch(dc, wxRect(2, 2, 22, 12), colour);
        }
        return bitmap.ConvertToImage();
    }
    using Rgb = std::array<int, 3>;
    static Rgb At(const wxImage& image, int x, int y)
    {
        return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }
};

// Test the swatch: the left half in the colour without its alpha, the right half a checkerboard of
// 5-pixel squares blended by the alpha (pure black and white when transparent), the last column of
// squares cut to 2 pixels, and a black frame.
TEST_F(SwatchTest, HalvesAndCheckerboard)
{
    const wxImage clear = Paint(Vell::Color(200, 100, 50, 0));
    EXPECT_EQ(At(clear, 5, 5), (Rgb{200, 100, 50})) << "left half ignores the alpha";
    EXPECT_EQ(At(clear, 14, 5), (Rgb{0, 0, 0})) << "square (2, 0)";
    EXPECT_EQ(At(clear, 19, 5), (Rgb{255, 255, 255})) << "square (3, 0)";
    EXPECT_EQ(At(clear, 19, 9), (Rgb{0, 0, 0})) << "square (3, 1)";
    EXPECT_EQ(At(clear, 22, 5), (Rgb{0, 0, 0})) << "square (4, 0), 2 pixels wide";
    EXPECT_EQ(At(clear, 2, 6), (Rgb{0, 0, 0})) << "frame";
    EXPECT_EQ(At(clear, 12, 13), (Rgb{0, 0, 0})) << "frame";
    EXPECT_EQ(At(clear, 25, 5), (Rgb{128, 128, 128})) << "nothing outside";

    const wxImage opaque = Paint(Vell::Color(200, 100, 50, 255));
    EXPECT_EQ(At(opaque, 14, 5), (Rgb{200, 100, 50}));
    EXPECT_EQ(At(opaque, 19, 5), (Rgb{200, 100, 50}));

    const wxImage half = Paint(Vell::Color(200, 100, 50, 128));
    const double t = 128 / 255.0;
    EXPECT_EQ(At(half, 14, 5), (Rgb{static_cast<int>(200 * t), static_cast<int>(100 * t), static_cast<int>(50 * t)}));
}

// Test the row's button in a grid: a confirmed colour becomes the row's value, a cancelled dialog
// changes nothing, and the button opens the dialog only through the grid.
TEST(ColorPropertyGridTest, ButtonOpensTheColourDialog)
{
    EditorTest::ScriptedDesktop desktop;
    auto* grid = new wxPropertyGrid(EditorTest::TestFrame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    auto* row = new wxColorProperty("Color", wxPG_LABEL, Vell::Color(1, 2, 3, 4));
    grid->Append(row);
    ASSERT_TRUE(grid->SelectProperty(row));
    EditorTest::PumpEvents();
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);

    const auto click = [&] {
        EditorTest::ClickButton(*button);
    };
    desktop.colourAnswers.push_back(std::nullopt);
    click();
    EXPECT_EQ(ColourOf(*row).Value, Vell::Color(1, 2, 3, 4).Value);
    desktop.colourAnswers.push_back(Vell::Color(9, 8, 7, 6));
    click();
    EXPECT_EQ(ColourOf(*row).Value, Vell::Color(9, 8, 7, 6).Value);
    EXPECT_EQ(row->Item(3)->GetValue().GetLong(), 6);

    // The same click handed to the row outside of the grid's handling of an editor event: the
    // grid would not take a value set in it, so no dialog opens.
    desktop.colourAnswers.push_back(Vell::Color(5, 5, 5, 5));
    wxCommandEvent direct(wxEVT_BUTTON, button->GetId());
    direct.SetEventObject(button);
    EXPECT_FALSE(row->OnEvent(grid, grid->GetEditorControl(), direct));
    EXPECT_EQ(desktop.colourAnswers.size(), 1u) << "no dialog";
    EXPECT_EQ(ColourOf(*row).Value, Vell::Color(9, 8, 7, 6).Value);
    desktop.colourAnswers.clear();

    grid->Destroy();
    EditorTest::PumpEvents();
}

// Test that the real colour dialog, asked for a grid's row, opens beside that row where the grid
// puts its editor dialogs, not centred on the grid.
TEST(ColorPropertyGridTest, DialogStandsBesideTheRow)
{
    auto* grid = new wxPropertyGrid(EditorTest::TestFrame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    for (int i = 0; i < 8; ++i)
        grid->Append(new wxColorProperty(wxString::Format("Color %d", i), wxPG_LABEL, Vell::Color(1, 2, 3, 4)));
    wxPGProperty* row = grid->GetProperty("Color 6");
    ASSERT_TRUE(grid->SelectProperty(row));
    EditorTest::PumpEvents();
    // Where the row's value starts: the grid would otherwise move its splitter once it has laid out
    // its labels, which may fall between the dialog's placing and the check.
    grid->SetSplitterPosition(120);
    EditorTest::PumpEvents();

    bool seen = false;
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* open = dynamic_cast<wxBetterColourDialog*>(window); open && open->IsModal()) {
                seen = true;
                EXPECT_EQ(open->GetPosition(), grid->GetGoodEditorDialogPosition(row, open->GetSize()));
                open->EndModal(wxID_CANCEL);
            }
    });
    WxDesktop real;
    Vell::Color colour(1, 2, 3, 4);
    EXPECT_FALSE(real.ChooseColour(grid, colour));
    EXPECT_TRUE(seen);

    grid->Destroy();
    EditorTest::PumpEvents();
}

} // namespace
