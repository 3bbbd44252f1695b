// The editable choice row whose list a fill function rebuilds whenever its editor opens.
#include "EditorTestSupport.h"
#include "wxDynamicEditEnumProperty.h"

#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/propgrid/propgrid.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

void FillLetters(wxPGChoices& choices, void* data)
{
    ++*static_cast<int*>(data);
    for (const char* letter : {"a", "b", "c"})
        choices.Add(letter);
}

std::vector<wxString> Labels(const wxPGChoices& choices)
{
    std::vector<wxString> labels;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        labels.push_back(choices.GetLabel(i));
    return labels;
}

// Test that a choice index within the list becomes the choice's text, one outside stays a number,
// that text is kept exactly (letter case included), and that the row handles no event of its own.
TEST(DynamicEditEnumPropertyTest, IndexBecomesText)
{
    wxDynamicEditEnumProperty row("Target");
    int fills = 0;
    row.SetFiller(&FillLetters, &fills);
    row.Refill();
    row.SetValue(1L);
    EXPECT_EQ(row.GetValue().GetString(), "b");
    row.SetValue(5L);
    EXPECT_EQ(row.GetValue().GetType(), "long");
    EXPECT_EQ(row.GetValue().GetLong(), 5);
    wxVariant typed = row.GetValue();
    ASSERT_TRUE(row.StringToValue(typed, "B"));
    EXPECT_EQ(typed.GetString(), "B") << "not the choice b";
    row.SetValue(typed);
    EXPECT_EQ(row.GetValue().GetString(), "B");
    EXPECT_EQ(row.GetChoiceSelection(), -1);
    row.SetValue(wxString("c"));
    EXPECT_EQ(row.GetChoiceSelection(), 2);
    wxCommandEvent event(wxEVT_BUTTON);
    EXPECT_FALSE(row.OnEvent(nullptr, nullptr, event));
    EXPECT_EQ(row.GetEditorClass()->GetName(), "DynamicComboBox");

    wxDynamicEditEnumProperty plain("Plain");
    plain.Refill();
    EXPECT_EQ(plain.GetChoices().GetCount(), 0u) << "no fill function: the list is left alone";
}

// Test that each opening of the editor in a grid rebuilds the list from scratch, so the combo box
// lists exactly what the fill function gives.
TEST(DynamicEditEnumPropertyTest, EditorRefillsOnEachOpening)
{
    auto* grid = new wxPropertyGrid(EditorTest::TestFrame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    auto* row = new wxDynamicEditEnumProperty("Target");
    auto* other = new wxDynamicEditEnumProperty("Other");
    int fills = 0;
    row->SetFiller(&FillLetters, &fills);
    grid->Append(row);
    grid->Append(other);
    row->AddChoice("stale");

    for (int opening = 1; opening <= 2; ++opening) {
        ASSERT_TRUE(grid->SelectProperty(row));
        EditorTest::PumpEvents();
        EXPECT_EQ(fills, opening);
        EXPECT_EQ(Labels(row->GetChoices()), (std::vector<wxString>{"a", "b", "c"}));
        auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(grid->GetEditorControl());
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), 3u);
        ASSERT_TRUE(grid->SelectProperty(other));
        EditorTest::PumpEvents();
    }

    grid->Destroy();
    EditorTest::PumpEvents();
}

} // namespace
