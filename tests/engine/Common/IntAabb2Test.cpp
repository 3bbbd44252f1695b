/*
 * Checks the integer box: corners count inclusively, an axis whose maximum is below its minimum is
 * empty, and Include, Union, Intersect and the offset operators keep both rules.
 */
#include "IntAabb2.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Vell::IntAabb2;
using Vell::IntVector2;

TEST(IntAabb2, CornersAreInclusive)
{
    // The corners may come in either order and are sorted per axis, so (4, 7) and (1, 2) give (1,
    // 2)-(4, 7), 4 wide (1 to 4) and 6 high (2 to 7).
    const IntAabb2 box(IntVector2(4, 7), IntVector2(1, 2));
    EXPECT_EQ(box, IntAabb2(1, 2, 4, 7));
    EXPECT_EQ(box.GetWidth(), 4);
    EXPECT_EQ(box.GetHeight(), 6);
    EXPECT_FALSE(box.IsEmpty());

    const IntAabb2 point(3, 3, 3, 3);
    EXPECT_FALSE(point.IsEmpty());
    EXPECT_EQ(point.GetWidth(), 1);

    EXPECT_TRUE(IntAabb2::MakeEmpty().IsEmpty());
    EXPECT_TRUE(IntAabb2(0, 0, -1, 5).IsEmpty());
    EXPECT_EQ(IntAabb2(0, 0, -1, 5).GetWidth(), 0);
    EXPECT_EQ(IntAabb2(0, 0, -7, 5).GetWidth(), 0);
    // The true span here is 2^32, beyond int, so the width is expected to stop at INT_MAX.
    EXPECT_EQ(IntAabb2(INT_MIN, 0, INT_MAX, 0).GetWidth(), INT_MAX); // no overflow
}

TEST(IntAabb2, IncludeAndUnionFillEmptyAxes)
{
    IntAabb2 box = IntAabb2::MakeEmpty();
    box.Include(5, -2);
    EXPECT_EQ(box, IntAabb2(5, -2, 5, -2));
    box.Include(IntVector2(2, 0));
    EXPECT_EQ(box, IntAabb2(2, -2, 5, 0));

    struct Case {
        IntAabb2 box;
        IntAabb2 other;
        IntAabb2 result;
    };
    // In the second case the other box is empty along x only, so x keeps 0..2 while y still grows
    // to 0..9; in the third the box's own empty x takes 7..8.
    const Case cases[] = {
        {{0, 0, 2, 2}, {1, -1, 5, 1}, {0, -1, 5, 2}},
        {{0, 0, 2, 2}, {0, 4, -1, 9}, {0, 0, 2, 9}},
        {{0, 3, -1, 4}, {7, 0, 8, 1}, {7, 0, 8, 4}},
        {{0, 0, -1, -1}, {0, 0, -1, -1}, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        IntAabb2 united = c.box;
        united.Union(c.other);
        EXPECT_EQ(united, c.result);
    }
}

TEST(IntAabb2, IntersectionMayBeEmpty)
{
    const IntAabb2 box(0, 0, 9, 9);
    EXPECT_EQ(box.Intersect(IntAabb2(5, -3, 20, 4)), IntAabb2(5, 0, 9, 4));
    EXPECT_EQ(box.Intersect(IntAabb2(9, 9, 12, 12)), IntAabb2(9, 9, 9, 9));
    EXPECT_TRUE(box.Intersect(IntAabb2(10, 0, 12, 9)).IsEmpty());
    // The two-point form sorts its corners first, giving (3, -8)-(12, 4) before the cut.
    EXPECT_EQ(box.Intersect(IntVector2(12, 4), IntVector2(3, -8)), IntAabb2(3, 0, 9, 4));
}

TEST(IntAabb2, MovesByAnOffset)
{
    const IntAabb2 box(1, 2, 3, 4);
    EXPECT_EQ(box - IntVector2(1, -1), IntAabb2(0, 3, 2, 5));
    EXPECT_EQ(box + IntVector2(1, -1), IntAabb2(2, 1, 4, 3));
    EXPECT_NE(box, IntAabb2(1, 2, 3, 5));
}

} // namespace
