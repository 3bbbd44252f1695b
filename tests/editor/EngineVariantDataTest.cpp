// Engine values carried in the toolkit's variants: round trips, type checks, equality by value and
// copies that share nothing.
#include "EngineVariantData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Test that every type comes back bit for bit under its type name, and that no from-variant
// function accepts another type's variant or an empty one.
TEST(EngineVariantDataTest, RoundTripsAndTypeNames)
{
    Vell::SkinningWeights weights;
    weights.Pairs[2] = {7, 0.25f};
    const wxVariant variants[] = {
        Vector2ToVariant(Vell::Vector2(1.5f, -2.0f)),
        IntVector2ToVariant(Vell::IntVector2(-3, 4)),
        Aabb2ToVariant(Vell::Aabb2(0.5f, 1.0f, 2.0f, -1.0f)),
        IntAabb2ToVariant(Vell::IntAabb2(1, 2, 3, 4)),
        ColorToVariant(Vell::Color(0x80FF0010u)),
        RandomPairToVariant(Vell::RandomPair(3.0f, 0.5f)),
        RangeToVariant(Range(-1.0f, 1.0f)),
        Matrix32ToVariant(Vell::Matrix32({1, 2}, {3, 4}, {5, 6})),
        SkinningWeightsToVariant(weights),
    };
    const char* const names[] = {"Vector2", "IntVector2", "Aabb2", "IntAabb2", "Color",
                                 "RandomPair", "Range", "Matrix32", "SkinningWeights"};
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        EXPECT_EQ(variants[i].GetType(), names[i]);
        EXPECT_TRUE(variants[i].GetName().empty());
    }
    EXPECT_TRUE(SameBits(*Vector2FromVariant(variants[0]), Vell::Vector2(1.5f, -2.0f)));
    EXPECT_EQ(*IntVector2FromVariant(variants[1]), Vell::IntVector2(-3, 4));
    EXPECT_EQ(*Aabb2FromVariant(variants[2]), Vell::Aabb2(0.5f, 1.0f, 2.0f, -1.0f));
    EXPECT_EQ(*IntAabb2FromVariant(variants[3]), Vell::IntAabb2(1, 2, 3, 4));
    EXPECT_EQ(ColorFromVariant(variants[4])->Value, 0x80FF0010u);
    EXPECT_EQ(*RandomPairFromVariant(variants[5]), Vell::RandomPair(3.0f, 0.5f));
    EXPECT_EQ(*RangeFromVariant(variants[6]), Range(-1.0f, 1.0f));
    EXPECT_EQ(*Matrix32FromVariant(variants[7]), Vell::Matrix32({1, 2}, {3, 4}, {5, 6}));
    EXPECT_EQ(*SkinningWeightsFromVariant(variants[8]), weights);

    EXPECT_EQ(ColorFromVariant(variants[0]), nullptr);
    EXPECT_EQ(Vector2FromVariant(variants[1]), nullptr);
    EXPECT_EQ(RangeFromVariant(variants[5]), nullptr);
    EXPECT_EQ(Vector2FromVariant(wxVariant()), nullptr);
    EXPECT_EQ(Vector2FromVariant(wxVariant(2.0)), nullptr);
}

// Test that variants compare by value: two data objects with equal values are equal, different
// values or types are not.
TEST(EngineVariantDataTest, EqualityComparesValues)
{
    const wxVariant a = ColorToVariant(Vell::Color(0x11223344u));
    const wxVariant b = ColorToVariant(Vell::Color(0x11223344u));
    const wxVariant c = ColorToVariant(Vell::Color(0x11223345u));
    const wxVariant sharing = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == sharing);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(Vector2ToVariant(Vell::Vector2(1, 2)) == RangeToVariant(Range(1, 2)));
}

// Test that a clone carries the value, and that a copy taken for later (an undo's old value)
// keeps its value whatever happens to the variant it was copied from.
TEST(EngineVariantDataTest, ClonesAndCopiesOwnTheirValue)
{
    wxVariant row = Vector2ToVariant(Vell::Vector2(3, 4));
    wxVariantData* clone = row.GetData()->Clone();
    const wxVariant cloned(clone);
    EXPECT_EQ(*Vector2FromVariant(cloned), Vell::Vector2(3, 4));
    EXPECT_NE(cloned.GetData(), row.GetData());

    const wxVariant kept = CopyVariant(row);
    EXPECT_NE(kept.GetData(), row.GetData());
    row = Vector2ToVariant(Vell::Vector2(7, 8));
    EXPECT_EQ(*Vector2FromVariant(kept), Vell::Vector2(3, 4));

    // The grid's own types: a long changed in place (its data not shared) must not reach the copy.
    wxVariant number(5L);
    wxVariant text(wxString("abc"), "Name");
    const wxVariant keptNumber = CopyVariant(number);
    const wxVariant keptText = CopyVariant(text);
    number = 6L;
    text = wxString("xyz");
    EXPECT_EQ(keptNumber.GetLong(), 5);
    EXPECT_EQ(keptText.GetString(), "abc");
    EXPECT_EQ(keptText.GetName(), "Name");
    EXPECT_DOUBLE_EQ(CopyVariant(wxVariant(1.25)).GetDouble(), 1.25);
    EXPECT_TRUE(CopyVariant(wxVariant(true)).GetBool());
    EXPECT_TRUE(CopyVariant(wxVariant()).IsNull());
}

// Test that the default payload is zero for every type and that the types have no text form.
TEST(EngineVariantDataTest, DefaultsAndTextForm)
{
    EXPECT_EQ(wxRandomPairVariantData().GetValue(), Vell::RandomPair(0, 0));
    EXPECT_EQ(wxSkinningWeightsVariantData().GetValue(), Vell::SkinningWeights());
    EXPECT_EQ(wxVector2VariantData().GetValue(), Vell::Vector2(0, 0));
    EXPECT_EQ(wxColorVariantData().GetValue(), Vell::Color(0u));

    wxVariant range = RangeToVariant(Range(1, 2));
    wxString text = "kept";
    EXPECT_TRUE(range.GetData()->Write(text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(range.GetData()->Read(text));
}

} // namespace
