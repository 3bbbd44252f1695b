// Composite rows: each child edit replaces exactly its component of the parent's value, setting the
// parent's value sets the children, and the children carry their spin steps.
#include "CompositeProperties.h"

#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The parent's value after the child at index took value, through the grid's hook.
template <typename T>
T AfterChildEdit(wxPGProperty& parent, int index, wxVariant value)
{
    wxVariant parentValue = parent.GetValue();
    const wxVariant changed = parent.ChildChanged(parentValue, index, value);
    const T* result = ValueFromVariant<T>(changed);
    EXPECT_NE(result, nullptr);
    return result ? *result : T();
}

// Test that each child index of each composite type changes only its own component, that floats
// are narrowed to single precision and integers to 32 bits, and that an index out of range
// changes nothing.
TEST(CompositePropertiesTest, ChildEditsReplaceOneComponent)
{
    wxVector2Property vector("Position", wxPG_LABEL, Vell::Vector2(1.5f, 2.0f));
    EXPECT_EQ(AfterChildEdit<Vell::Vector2>(vector, 1, 7.0), Vell::Vector2(1.5f, 7.0f));
    EXPECT_EQ(AfterChildEdit<Vell::Vector2>(vector, 0, 0.1), Vell::Vector2(0.1f, 2.0f));
    EXPECT_EQ(AfterChildEdit<Vell::Vector2>(vector, 2, 9.0), Vell::Vector2(1.5f, 2.0f));

    wxIntVector2Property intVector("Cell", wxPG_LABEL, Vell::IntVector2(1, 2));
    EXPECT_EQ(AfterChildEdit<Vell::IntVector2>(intVector, 0, 9L), Vell::IntVector2(9, 2));

    wxAabb2Property rect("Bounds", wxPG_LABEL, Vell::Aabb2(0, 0, 10, 5));
    const float rectCases[4][4] = {{-1, 0, 10, 5}, {0, -1, 10, 5}, {0, 0, -1, 5}, {0, 0, 10, -1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(AfterChildEdit<Vell::Aabb2>(rect, i, -1.0),
                  Vell::Aabb2(rectCases[i][0], rectCases[i][1], rectCases[i][2], rectCases[i][3]))
            << "child " << i << " (no reordering)";

    wxIntAabb2Property cells("Tile layer size", wxPG_LABEL, Vell::IntAabb2(0, 0, 10, 5));
    EXPECT_EQ(AfterChildEdit<Vell::IntAabb2>(cells, 3, 100L), Vell::IntAabb2(0, 0, 10, 100));
    EXPECT_EQ(AfterChildEdit<Vell::IntAabb2>(cells, 2, wxVariant("junk")), Vell::IntAabb2(0, 0, 0, 5))
        << "a child value that does not convert counts as 0";

    wxRandomPairProperty pair("Speed", wxPG_LABEL, Vell::RandomPair(3, 1));
    EXPECT_EQ(AfterChildEdit<Vell::RandomPair>(pair, 1, 0.5), Vell::RandomPair(3, 0.5f));

    wxRangeProperty range("Alpha", wxPG_LABEL, Range(0.25f, 1));
    EXPECT_EQ(AfterChildEdit<Range>(range, 0, 0.5), Range(0.5f, 1));
    EXPECT_EQ(AfterChildEdit<Range>(range, 1, 2L), Range(0.25f, 2));

    wxMatrix32Property matrix("Transform", wxPG_LABEL, Vell::Matrix32({1, 2}, {3, 4}, {5, 6}));
    for (int i = 0; i < 6; ++i) {
        float expected[6] = {1, 2, 3, 4, 5, 6};
        expected[i] = -9;
        EXPECT_EQ(AfterChildEdit<Vell::Matrix32>(matrix, i, -9.0),
                  Vell::Matrix32({expected[0], expected[1]}, {expected[2], expected[3]}, {expected[4], expected[5]}))
            << "child " << i;
    }

    Vell::SkinningWeights weights;
    weights.Pairs[0] = {1, 0.5f};
    weights.Pairs[2] = {2, 0.5f};
    wxSkinningWeightsProperty skin("Weights", wxPG_LABEL, weights);
    Vell::SkinningWeights expected = weights;
    expected.Pairs[2].Weight = 0.25f;
    EXPECT_EQ(AfterChildEdit<Vell::SkinningWeights>(skin, 6, 0.25), expected) << "Weight C";
    expected = weights;
    expected.Pairs[0].Bone = 3;
    EXPECT_EQ(AfterChildEdit<Vell::SkinningWeights>(skin, 0, 3L), expected) << "Bone A";
}

// Test that the parent's old value is never changed by a child edit: the grid, the pending edit and
// an undo may all hold it.
TEST(CompositePropertiesTest, ChildEditLeavesTheOldValueAlone)
{
    wxVector2Property vector("Position", wxPG_LABEL, Vell::Vector2(1, 2));
    const wxVariant old = vector.GetValue();
    wxVariant parentValue = vector.GetValue();
    wxVariant child(5.0);
    vector.ChildChanged(parentValue, 0, child);
    EXPECT_EQ(*Vector2FromVariant(old), Vell::Vector2(1, 2));
    EXPECT_EQ(*Vector2FromVariant(parentValue), Vell::Vector2(1, 2));
}

// Test that the children show the components in order, labelled, and follow a new parent value.
TEST(CompositePropertiesTest, ChildrenFollowTheValue)
{
    wxVector2Property vector("Position", wxPG_LABEL, Vell::Vector2(1.5f, 2.0f));
    ASSERT_EQ(vector.GetChildCount(), 2u);
    EXPECT_EQ(vector.Item(0)->GetLabel(), "X");
    EXPECT_DOUBLE_EQ(vector.Item(0)->GetValue().GetDouble(), 1.5);
    EXPECT_DOUBLE_EQ(vector.Item(1)->GetValue().GetDouble(), 2.0);

    wxIntAabb2Property cells("Tile layer size", wxPG_LABEL, Vell::IntAabb2(1, 1, 1, 1));
    cells.SetValue(IntAabb2ToVariant(Vell::IntAabb2(0, 0, 10, 5)));
    const char* const labels[] = {"Left", "Top", "Right", "Bottom"};
    const long sides[] = {0, 0, 10, 5};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(cells.Item(i)->GetLabel(), labels[i]);
        EXPECT_EQ(cells.Item(i)->GetValue().GetLong(), sides[i]);
    }

    wxSkinningWeightsProperty skin("Weights");
    ASSERT_EQ(skin.GetChildCount(), 8u);
    EXPECT_EQ(skin.Item(0)->GetLabel(), "Bone A");
    EXPECT_EQ(skin.Item(7)->GetLabel(), "Weight D");

    wxMatrix32Property matrix("Transform");
    EXPECT_EQ(matrix.Item(5)->GetLabel(), "Translation.Y");
}

// Test the spin attributes: steps by type, motion spinning and the grid's spin editor on every
// child, and the parent's own step variant for the two-button rows.
TEST(CompositePropertiesTest, StepsAndEditors)
{
    wxVector2Property vector("Position");
    vector.SetStep(Vell::Vector2(0.5f, 0.25f));
    EXPECT_EQ(vector.GetAttribute("Step").GetType(), "Vector2");
    EXPECT_EQ(*Vector2FromVariant(vector.GetAttribute("Step")), Vell::Vector2(0.5f, 0.25f));
    EXPECT_DOUBLE_EQ(vector.Item(1)->GetAttribute("Step").GetDouble(), 0.25);
    EXPECT_EQ(vector.GetEditorClass()->GetName(), "AdvSpinCtrl");

    wxIntVector2Property intVector("Cell");
    EXPECT_EQ(intVector.Item(0)->GetAttribute("Step").GetType(), "long");
    EXPECT_EQ(intVector.Item(0)->GetAttribute("Step").GetLong(), 1);

    wxSkinningWeightsProperty skin("Weights");
    EXPECT_TRUE(skin.Item(0)->GetAttribute("Step").IsNull()) << "bones have no step";
    EXPECT_DOUBLE_EQ(skin.Item(4)->GetAttribute("Step").GetDouble(), static_cast<double>(0.1f));

    wxMatrix32Property matrix("Transform");
    EXPECT_TRUE(matrix.Item(0)->GetAttribute("Step").IsNull());
    EXPECT_EQ(matrix.GetEditorClass()->GetName(), "TextCtrl");

    for (wxPGProperty* child : {vector.Item(0), matrix.Item(3), skin.Item(6)}) {
        EXPECT_EQ(child->GetAttributeAsLong("MotionSpin", 0), 1);
        EXPECT_EQ(child->GetEditorClass()->GetName(), "SpinCtrl");
    }
    wxRangeProperty range("Speed");
    EXPECT_EQ(range.GetAttribute("Step").GetType(), "Range");
    EXPECT_EQ(range.GetEditorClass()->GetName(), "AdvSpinCtrl");
}

} // namespace
