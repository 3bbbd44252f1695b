// The view maths of the render windows as tables: clamping to the world and its margins, zooming
// about the mouse, scroll-bar layout and scroll steps, and a window without a size.
#include "ViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VellStudio::ScrollStep;
using VellStudio::ViewGeometry;

ViewGeometry Make(Vell::Aabb2 world, Vell::Vector2 margin, Vell::IntVector2 client, int zoomIndex)
{
    ViewGeometry view;
    view.WorldRect = world;
    view.Margin = margin;
    view.ClientSize = client;
    view.ZoomIndex = zoomIndex;
    return view;
}

// Test that the origin stays within the world widened by its margins, and that a view larger than
// that area is centred on the world.
TEST(ViewGeometryTest, OriginIsClampedToTheWorldAndItsMargins)
{
    const Vell::Aabb2 level(0.0f, 0.0f, 4096.0f, 4096.0f);
    const Vell::Vector2 margins(4096.0f, 4096.0f);
    const struct {
        const char* name;
        Vell::Aabb2 world;
        Vell::Vector2 margin;
        Vell::IntVector2 client;
        int zoom;
        Vell::Vector2 requested;
        Vell::Vector2 expected;
    } rows[] = {
        {"default world, centred request", {0, 0, 800, 600}, {0, 0}, {640, 480}, 7, {80, 60}, {80, 60}},
        {"default world, left of it", {0, 0, 800, 600}, {0, 0}, {640, 480}, 7, {-30, 500}, {0, 120}},
        {"view wider than the world", {0, 0, 800, 600}, {0, 0}, {1000, 480}, 7, {-500, 30}, {-100, 30}},
        {"margins: lowest origin", level, margins, {1280, 720}, 7, {-9000, -9000}, {-4096, -4096}},
        {"margins: highest origin", level, margins, {1280, 720}, 7, {9000, 9000}, {8192 - 1280, 8192 - 720}},
        {"zoom 2: view is half the pixels", level, margins, {1280, 720}, 9, {9000, 9000}, {8192 - 640, 8192 - 360}},
        {"fully zoomed out: centred both ways", level, margins, {1280, 720}, 0, {0, 0}, {2048 - 32000, 2048 - 18000}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ViewGeometry view = Make(row.world, row.margin, row.client, row.zoom);
        view.SetViewOrigin(row.requested);
        EXPECT_FLOAT_EQ(view.ViewOrigin.X, row.expected.X);
        EXPECT_FLOAT_EQ(view.ViewOrigin.Y, row.expected.Y);
    }
}

// Test that the zoom index is clamped to the table and that the world point under the mouse stays
// under it while the origin is free to move.
TEST(ViewGeometryTest, ZoomKeepsThePointUnderTheMouse)
{
    const struct {
        int from;
        int to;
        int expected;
        float zoom;
    } rows[] = {{7, 8, 8, 1.5f}, {7, 6, 6, 0.75f}, {15, 16, 15, 8.0f}, {0, -1, 0, 0.02f}, {3, 12, 12, 5.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.from << " -> " << row.to);
        ViewGeometry view = Make({0, 0, 4096, 4096}, {100000, 100000}, {1280, 720}, row.from);
        view.SetViewOrigin({1000.0f, 500.0f});
        const Vell::IntVector2 mouse(300, 200);
        const Vell::Vector2 before = view.WindowToWorld(mouse.X, mouse.Y);
        view.SetZoomIndex(row.to, mouse);
        EXPECT_EQ(view.ZoomIndex, row.expected);
        EXPECT_FLOAT_EQ(view.GetZoom(), row.zoom);
        const Vell::Vector2 after = view.WindowToWorld(mouse.X, mouse.Y);
        EXPECT_NEAR(after.X, before.X, 0.01f);
        EXPECT_NEAR(after.Y, before.Y, 0.01f);
    }
}

// Test the scroll bars in world units, including a view wider than the world and both margins,
// whose thumb covers the whole range.
TEST(ViewGeometryTest, ScrollbarsCountWorldUnits)
{
    ViewGeometry view = Make({0, 0, 4096, 4096}, {4096, 4096}, {1280, 720}, 7);
    view.SetViewOrigin({100.0f, -50.0f});
    const VellStudio::ScrollbarLayout horizontal = view.GetScrollbar(0);
    EXPECT_EQ(horizontal.Position, 4196);
    EXPECT_EQ(horizontal.Thumb, 1280);
    EXPECT_EQ(horizontal.Range, 12288);
    EXPECT_EQ(view.GetScrollbar(1).Position, 4046);

    view.ZoomIndex = 0;
    view.SetViewOrigin({0.0f, 0.0f});
    const VellStudio::ScrollbarLayout wide = view.GetScrollbar(0);
    EXPECT_GE(wide.Thumb, wide.Range);
    EXPECT_FLOAT_EQ(view.GetVisibleRect().GetCenter().X, 2048.0f);
}

// Test that line steps move 50 world units at any zoom, page steps 500 pixels' worth, the thumb
// sets the origin from the scrollable area's start, and the other events change nothing.
TEST(ViewGeometryTest, ScrollStepsInWorldUnitsAndPixels)
{
    const struct {
        ScrollStep step;
        int axis;
        int zoom;
        int position;
        Vell::Vector2 expected;
    } rows[] = {
        {ScrollStep::LineDown, 0, 7, 0, {1050, 700}},   {ScrollStep::LineUp, 1, 15, 0, {1000, 650}},
        {ScrollStep::LineDown, 1, 0, 0, {1000, 750}},   {ScrollStep::PageDown, 0, 7, 0, {1500, 700}},
        {ScrollStep::PageUp, 1, 9, 0, {1000, 450}},     {ScrollStep::PageDown, 0, 4, 0, {3000, 700}},
        {ScrollStep::ThumbTrack, 0, 7, 300, {-3796, 700}}, {ScrollStep::Top, 0, 7, 0, {1000, 700}},
        {ScrollStep::Bottom, 1, 7, 0, {1000, 700}},     {ScrollStep::ThumbRelease, 1, 7, 99, {1000, 700}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(row.step) << " axis " << row.axis);
        ViewGeometry view = Make({0, 0, 4096, 4096}, {4096, 4096}, {1280, 720}, row.zoom);
        view.ViewOrigin = {1000.0f, 700.0f};
        const Vell::Vector2 origin = view.ScrolledOrigin(row.axis, row.step, row.position);
        EXPECT_FLOAT_EQ(origin.X, row.expected.X);
        EXPECT_FLOAT_EQ(origin.Y, row.expected.Y);
    }
}

// Test that a window without a size (not yet mapped) maps points finitely and clamps to the world.
TEST(ViewGeometryTest, AWindowWithoutSizeStaysFinite)
{
    ViewGeometry view = Make({0, 0, 800, 600}, {0, 0}, {0, 0}, 7);
    view.SetViewOrigin({400.0f, 300.0f});
    view.SetZoomIndex(9, {0, 0});
    view.CenterOn(400.0f, 300.0f);
    const Vell::Vector2 point = view.WindowToWorld(10, 10);
    EXPECT_TRUE(std::isfinite(point.X) && std::isfinite(point.Y));
    EXPECT_FLOAT_EQ(point.X, 405.0f);
    const Vell::Aabb2 visible = view.GetVisibleRect();
    EXPECT_EQ(visible.GetWidth(), 0.0f);
    EXPECT_TRUE(std::isfinite(visible.Left));
}

} // namespace
