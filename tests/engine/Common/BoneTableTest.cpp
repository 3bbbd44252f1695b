#include "BoneTable.h"

#include "AnimationTestClasses.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vell;
using AnimationTest::ReadErrorOf;

namespace {

SkinningWeights Weights(std::initializer_list<SkinningWeights::Pair> pairs)
{
    SkinningWeights weights;
    int i = 0;
    for (const SkinningWeights::Pair& pair : pairs)
        weights.Pairs[i++] = pair;
    return weights;
}

// Test that the table grows on demand with default (identity) states and refuses index 0 and
// indices outside 1..MaxIndex before it allocates anything.
TEST(BoneTable, GrowsOnDemandAndRefusesImpossibleIndices)
{
    BoneTable table;
    EXPECT_EQ(table.GetCount(), 0);
    BoneState& third = table.GetBone(3);
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(third.SkinTransform, Matrix32::Identity());
    EXPECT_EQ(third.Length, 0.0f);
    EXPECT_EQ(&table.GetBone(3), &table.GetBone(3));

    EXPECT_EQ(ReadErrorOf([&] { table.GetBone(0); }), "Attempt to obtain bone with zero index (Common/Skinning:24)");
    for (int index : {-1, -2147483647 - 1, BoneTable::MaxIndex + 1, 2147483647}) {
        EXPECT_EQ(ReadErrorOf([&] { table.GetBone(index); }),
                  "Bone index " + std::to_string(index) + " is out of range 0..65535 (Common/Skinning:31)");
    }
    EXPECT_EQ(table.GetCount(), 4);
    table.GetBone(BoneTable::MaxIndex);
    EXPECT_EQ(table.GetCount(), BoneTable::MaxIndex + 1);
}

// Test that a point moves by its weighted bones: the weights' share of each bone's result, the
// rest of a total below 1 staying in place, a total from 1 on averaging, a negative total and
// pairs naming no bone of the table leaving the point alone.
TEST(BoneTable, SkinningBlendsTheWeightedBones)
{
    BoneTable table;
    table.GetBone(1).SkinTransform = Matrix32::MakeTranslation(Vector2(10.0f, 0.0f));
    table.GetBone(2).SkinTransform = Matrix32::MakeTranslation(Vector2(0.0f, 20.0f));
    const Vector2 p(2.0f, 4.0f);
    struct Case {
        const char* what;
        SkinningWeights weights;
        Vector2 result;
    } cases[] = {
        {"half of bone 1", Weights({{1, 0.5f}}), {7.0f, 4.0f}},
        {"all of bone 1", Weights({{1, 1.0f}}), {12.0f, 4.0f}},
        {"the mean of bones 1 and 2", Weights({{1, 1.0f}, {2, 1.0f}}), {7.0f, 14.0f}},
        {"a total above 1 is divided out", Weights({{1, 3.0f}, {2, 1.0f}}), {9.5f, 9.0f}},
        {"a negative total", Weights({{1, -0.5f}}), {2.0f, 4.0f}},
        {"no weights", Weights({}), {2.0f, 4.0f}},
        {"a bone beyond the table", Weights({{3, 1.0f}, {1, 0.5f}}), {7.0f, 4.0f}},
        {"a negative bone", Weights({{-1, 1.0f}}), {2.0f, 4.0f}},
        {"a pair after index 0", Weights({{0, 1.0f}, {2, 1.0f}}), {2.0f, 24.0f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.Skin(p, c.weights), c.result) << c.what;

    // An entry no bone wrote keeps the identity: weights naming it leave the point in place.
    table.GetBone(5);
    EXPECT_EQ(table.Skin(p, Weights({{4, 1.0f}})), p);
}

} // namespace
