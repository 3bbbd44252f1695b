/*
 * Maps between window pixels and world units through a zoom table and an origin, and keeps the
 * origin inside the world rectangle widened by the margin. Zooming goes through SetViewOrigin, so
 * its result is clamped; CenterOn is not. The scroll-bar layout measures positions from the left
 * or top edge of the widened world, the same base ScrolledOrigin uses for a thumb drag, so the two
 * convert back and forth.
 */
#include "ViewGeometry.h"

#include <algorithm>

namespace VellStudio {

namespace {

constexpr float kZoomTable[kZoomLevels] = {0.02f, 0.04f, 0.08f, 0.15f, 0.25f, 0.5f, 0.75f, 1.0f,
                                           1.5f,  2.0f,  3.0f,  4.0f,  5.0f,  6.0f, 7.0f,  8.0f};
// Line steps are world units whatever the zoom; page steps are this many pixels.
constexpr float kLineStep = 50.0f;
constexpr float kPageStepPixels = 500.0f;

} // namespace

float ViewGeometry::ZoomOf(int index)
{
    // An index out of range takes the nearest end of the table: -3 gives 0.02 and 20 gives 8.0.
    return kZoomTable[std::clamp(index, 0, kZoomLevels - 1)];
}

Vell::Aabb2 ViewGeometry::GetVisibleRect() const
{
    const float zoom = GetZoom();
    return Vell::Aabb2(ViewOrigin.X, ViewOrigin.Y, ViewOrigin.X + static_cast<float>(ClientSize.X) / zoom,
                       ViewOrigin.Y + static_cast<float>(ClientSize.Y) / zoom);
}

Vell::Vector2 ViewGeometry::WindowToWorld(int x, int y) const
{
    const float zoom = GetZoom();
    return ViewOrigin + Vell::Vector2(static_cast<float>(x) / zoom, static_cast<float>(y) / zoom);
}

void ViewGeometry::SetViewOrigin(const Vell::Vector2& origin)
{
    const float unitsPerPixel = 1.0f / GetZoom();
    const Vell::Vector2 view(static_cast<float>(ClientSize.X) * unitsPerPixel,
                             static_cast<float>(ClientSize.Y) * unitsPerPixel);
    const Vell::Vector2 worldMin(WorldRect.Left, WorldRect.Top);
    const Vell::Vector2 worldMax(WorldRect.Right, WorldRect.Bottom);
    const Vell::Vector2 low = worldMin - Margin;
    const Vell::Vector2 high = worldMax + Margin - view;
    const Vell::Vector2 total = worldMax - worldMin + Margin * 2.0f;
    ViewOrigin = origin;
    for (int axis = 0; axis < 2; ++axis) {
        // High lies below low when the view is wider than the widened world; the centring below
        // then overrides whichever clamp applied.
        if (low[axis] > ViewOrigin[axis])
            ViewOrigin[axis] = low[axis];
        else if (ViewOrigin[axis] > high[axis])
            ViewOrigin[axis] = high[axis];
        // With world 0..800, margin 0 and a view 1000 units wide, the origin becomes 400 - 500 =
        // -100, which puts the world in the middle of the view.
        if (view[axis] > total[axis])
            ViewOrigin[axis] = (worldMin[axis] + worldMax[axis]) * 0.5f - view[axis] * 0.5f;
    }
}

void ViewGeometry::SetZoomIndex(int index, const Vell::IntVector2& mouse)
{
    index = std::clamp(index, 0, kZoomLevels - 1);
    // The point under the mouse is origin + mouse / zoom, so moving the origin by mouse times the
    // change in units per pixel keeps it there. Going from zoom 1 to 2 with the mouse at 100
    // pixels gives a change of -0.5, and the origin moves +50.
    const float change = 1.0f / ZoomOf(index) - 1.0f / GetZoom();
    ZoomIndex = index;
    SetViewOrigin(ViewOrigin - Vell::Vector2(static_cast<float>(mouse.X) * change, static_cast<float>(mouse.Y) * change));
}

void ViewGeometry::CenterOn(float x, float y)
{
    const float zoom = GetZoom();
    ViewOrigin = Vell::Vector2(x - static_cast<float>(ClientSize.X) / zoom * 0.5f,
                               y - static_cast<float>(ClientSize.Y) / zoom * 0.5f);
}

ScrollbarLayout ViewGeometry::GetScrollbar(int axis) const
{
    const float worldMin = axis == 0 ? WorldRect.Left : WorldRect.Top;
    const float worldMax = axis == 0 ? WorldRect.Right : WorldRect.Bottom;
    const float client = static_cast<float>(axis == 0 ? ClientSize.X : ClientSize.Y);
    ScrollbarLayout layout;
    // Counted in world units from the widened edge: with margin 100 and the origin on the world's
    // left edge, Position is 100.
    layout.Position = static_cast<int>(ViewOrigin[axis] - (worldMin - Margin[axis]));
    layout.Thumb = static_cast<int>(client / GetZoom());
    layout.Range = static_cast<int>(worldMax - worldMin + 2.0f * Margin[axis]);
    return layout;
}

Vell::Vector2 ViewGeometry::ScrolledOrigin(int axis, ScrollStep step, int position) const
{
    Vell::Vector2 origin = ViewOrigin;
    switch (step) {
    case ScrollStep::LineUp:
        origin[axis] -= kLineStep;
        break;
    case ScrollStep::LineDown:
        origin[axis] += kLineStep;
        break;
    case ScrollStep::PageUp:
        // A page is 500 pixels whatever the zoom: at zoom 0.5 that is 1000 world units.
        origin[axis] -= kPageStepPixels / GetZoom();
        break;
    case ScrollStep::PageDown:
        origin[axis] += kPageStepPixels / GetZoom();
        break;
    case ScrollStep::ThumbTrack:
        // The inverse of GetScrollbar's Position, measured from the same widened edge.
        origin[axis] = (axis == 0 ? WorldRect.Left : WorldRect.Top) - Margin[axis] + static_cast<float>(position);
        break;
    // These leave the origin as it is.
    case ScrollStep::Top:
    case ScrollStep::Bottom:
    case ScrollStep::ThumbRelease:
        break;
    }
    return origin;
}

} // namespace VellStudio
