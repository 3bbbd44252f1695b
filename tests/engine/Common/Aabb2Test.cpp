/*
 * Checks the two-dimensional box type through small tables of cases: corner order, growing from
 * empty, union, inflation, size and centre, overlap and near equality. An axis is empty when its
 * low edge lies above its high edge, as in [4, 3]. Most tables mix full and empty axes to show
 * that an empty axis is restarted or skipped, never merged as if it held points. Boxes are written
 * as (low X, low Y, high X, high Y).
 */
#include "Aabb2.h"

#include <gtest/gtest.h>

namespace {

using Vell::Aabb2;
using Vell::Vector2;

constexpr float kEmpty = -1.0f; // marks an empty axis in the tables: [0, -1]

// Each axis is sorted on its own: X from 5 and 2 becomes [2, 5], Y from -1 and 3 becomes [-1, 3].
TEST(Aabb2, CornersMayComeInAnyOrder)
{
    EXPECT_EQ(Aabb2(Vector2(5.0f, -1.0f), Vector2(2.0f, 3.0f)), Aabb2(2.0f, -1.0f, 5.0f, 3.0f));
}

TEST(Aabb2, IncludeStartsAnEmptyAxisAtTheValue)
{
    // The first Include sets both axes to the point itself rather than stretching from whatever
    // values the empty box held.
    Aabb2 box = Aabb2::MakeEmpty();
    EXPECT_TRUE(box.IsEmpty());
    box.Include(3.0f, -2.0f);
    EXPECT_EQ(box, Aabb2(3.0f, -2.0f, 3.0f, -2.0f));
    box.Include(Vector2(1.0f, 4.0f));
    EXPECT_EQ(box, Aabb2(1.0f, -2.0f, 3.0f, 4.0f));

    // Only X is empty here, so X restarts at 9 while the full Y axis [5, 6] stretches down to take
    // in 0, giving [0, 6].
    Aabb2 halfEmpty(0.0f, 5.0f, kEmpty, 6.0f);
    halfEmpty.Include(9.0f, 0.0f);
    EXPECT_EQ(halfEmpty, Aabb2(9.0f, 0.0f, 9.0f, 6.0f));
}

TEST(Aabb2, UnionIgnoresEmptyAxesOfTheOtherAndFillsItsOwn)
{
    struct Case {
        Aabb2 box;
        Aabb2 other;
        Aabb2 result;
    };
    // The fourth row shows the rule: own X is empty and is taken whole from the other as [7, 8],
    // while both Y axes are full and join to [0, 4].
    const Case cases[] = {
        {{0, 0, 2, 2}, {1, -1, 5, 1}, {0, -1, 5, 2}},
        {{0, 0, 2, 2}, {0, 4, kEmpty, 9}, {0, 0, 2, 9}},              // other's X empty
        {{0, 0, 2, 2}, {0, 0, kEmpty, kEmpty}, {0, 0, 2, 2}},         // other all empty
        {{0, 3, kEmpty, 4}, {7, 0, 8, 1}, {7, 0, 8, 4}},              // own X empty
        {{0, 0, kEmpty, kEmpty}, {7, 6, 8, 9}, {7, 6, 8, 9}},         // own all empty
        {{0, 0, kEmpty, kEmpty}, {0, 0, kEmpty, kEmpty}, {0, 0, kEmpty, kEmpty}},
    };
    for (const Case& c : cases) {
        Aabb2 box = c.box;
        box.Union(c.other);
        EXPECT_EQ(box, c.result);
    }
}

TEST(Aabb2, InflateGrowsShrinksOrCollapsesEachAxis)
{
    struct Case {
        float low;
        float high;
        float amount;
        float newLow;
        float newHigh;
    };
    // Each row applies the same amount to both axes. For example, -6 on [0, 10] would cross the
    // edges, so the axis collapses to its centre 5 and is expected to read [5, 4.9], which is
    // still empty.
    const Case cases[] = {
        {0, 10, 2, -2, 12},
        {0, 10, -3, 3, 7},
        {0, 10, -5, 5, 5},         // exactly twice the amount wide: shrinks to a point
        {0, 10, -6, 5, 4.9f},      // too narrow: collapses to its centre, empty
        {0, 10, 0, 0, 10},
        {4, 3, 2, 2, 6},           // an empty axis grows around its minimum
        {4, 3, -1, 4, 3},          // and does not shrink
    };
    for (const Case& c : cases) {
        Aabb2 box(c.low, c.low, c.high, c.high);
        box.Inflate(Vector2(c.amount, c.amount));
        EXPECT_EQ(box, Aabb2(c.newLow, c.newLow, c.newHigh, c.newHigh))
            << c.low << ".." << c.high << " by " << c.amount;
    }
    // The two amounts act independently: X grows by 1 to [-1, 11] while Y collapses as in the
    // table.
    Aabb2 box(0, 0, 10, 10);
    box.Inflate(Vector2(1.0f, -6.0f));
    EXPECT_EQ(box, Aabb2(-1.0f, 5.0f, 11.0f, 4.9f));
    EXPECT_TRUE(box.IsYEmpty());
}

TEST(Aabb2, SizeAndCenterTreatEmptyAxes)
{
    struct Case {
        Aabb2 box;
        Vector2 size;
        Vector2 center;
    };
    // A fully empty box has size zero and its centre is its minimum corner (3, 9), not the
    // midpoint of the inverted edges.
    const Case cases[] = {
        {{1, 2, 5, 8}, {4, 6}, {3, 5}},
        {{3, 2, 3, 8}, {0, 6}, {3, 5}},     // Left = Right
        {{3, 9, 1, 8}, {0, 0}, {3, 9}},     // both empty: the minimum
        {{1, 4, 5, 4}, {4, 0}, {3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box.GetSize(), c.size);
        EXPECT_EQ(c.box.GetWidth(), c.size.X);
        EXPECT_EQ(c.box.GetHeight(), c.size.Y);
        EXPECT_EQ(c.box.GetCenter(), c.center);
    }
}

TEST(Aabb2, TouchingRectanglesIntersect)
{
    const Aabb2 box(0, 0, 2, 2);
    struct Case {
        Aabb2 other;
        bool intersects;
    };
    // Edges are inclusive, so boxes that share only the line x = 2 or the corner (2, 2) intersect,
    // while a gap of 0.01 does not.
    const Case cases[] = {
        {{1, 1, 3, 3}, true},   {{2, 0, 4, 2}, true},     {{2, 2, 3, 3}, true},  {{2.01f, 0, 4, 2}, false},
        {{0, -3, 2, -0.5f}, false}, {{-1, -1, 5, 5}, true}, {{0.5f, 0.5f, 1, 1}, true},
    };
    // Both directions are checked, so the overlap test must be symmetric.
    for (const Case& c : cases) {
        EXPECT_EQ(box.Intersects(c.other), c.intersects);
        EXPECT_EQ(c.other.Intersects(box), c.intersects);
    }
}

TEST(Aabb2, NearlyEqualIsStrict)
{
    // The tolerance is strict: a difference of 0.05 under 0.1 passes, a difference exactly equal
    // to 0.5 fails, and with zero tolerance even identical boxes fail.
    const Aabb2 a(0, 0, 1, 1);
    EXPECT_TRUE(Aabb2::IsNearlyEqual(a, Aabb2(0.05f, 0, 1, 1), 0.1f));
    EXPECT_FALSE(Aabb2::IsNearlyEqual(a, Aabb2(0, 0, 1, 1.5f), 0.5f));
    EXPECT_FALSE(Aabb2::IsNearlyEqual(a, a, 0.0f));
    EXPECT_TRUE(a.IsNearlyEqual(Aabb2(0, 0, 1.01f, 1), 0.1f));
    EXPECT_FALSE(a.IsNearlyEqual(Aabb2(0, -0.2f, 1, 1), 0.1f));
}

} // namespace
