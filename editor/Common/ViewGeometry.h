// VellStudio::ViewGeometry: the maths of a render window's view, without the window: zoom,
// origin, the visible world rectangle, clamping to the world and its margins, zooming about the
// mouse, scroll-bar layout and scroll steps. The window keeps one and feeds it its client size.
//
// World units map to pixels by the zoom (pixels per world unit) from a fixed table; index 7 is
// 1:1. The origin is the world point at the window's top-left pixel. Nothing here divides by the
// client size, so a window that has no size yet (unmapped) still maps points finitely.
#pragma once

#include "Aabb2.h"
#include "IntVector2.h"
#include "Vector2.h"

namespace VellStudio {

inline constexpr int kZoomLevels = 16;
inline constexpr int kOneToOneZoomIndex = 7;

// The scroll-bar events of the toolkit, by their effect.
enum class ScrollStep { LineUp, LineDown, PageUp, PageDown, ThumbTrack, Top, Bottom, ThumbRelease };

// One scroll bar in world units.
struct ScrollbarLayout {
    int Position;
    int Thumb;
    int Range;
};

struct ViewGeometry {
    int ZoomIndex = kOneToOneZoomIndex;
    Vell::Vector2 ViewOrigin{0.0f, 0.0f};
    // Room the view may scroll beyond each side of WorldRect.
    Vell::Vector2 Margin{0.0f, 0.0f};
    Vell::Aabb2 WorldRect{0.0f, 0.0f, 800.0f, 600.0f};
    Vell::IntVector2 ClientSize{0, 0};

    // The zoom of a table index, clamped to the table.
    static float ZoomOf(int index);
    float GetZoom() const { return ZoomOf(ZoomIndex); }
    // ViewOrigin to ViewOrigin + client size / zoom.
    Vell::Aabb2 GetVisibleRect() const;
    // ViewOrigin + (x, y) / zoom.
    Vell::Vector2 WindowToWorld(int x, int y) const;
    // Sets the origin, then per axis keeps it within WorldRect widened by Margin; a view larger
    // than that area is centred on WorldRect instead.
    void SetViewOrigin(const Vell::Vector2& origin);
    // Clamps the index to the table and moves the origin so that the world point under the mouse
    // (window pixels) stays under it.
    void SetZoomIndex(int index, const Vell::IntVector2& mouse);
    // The origin that puts the point at the window's centre; not clamped.
    void CenterOn(float x, float y);
    // Scroll bar of axis 0 (horizontal) or 1 (vertical).
    ScrollbarLayout GetScrollbar(int axis) const;
    // The origin after a scroll-bar event on the axis (position: the event's thumb position);
    // the caller clamps it with SetViewOrigin.
    Vell::Vector2 ScrolledOrigin(int axis, ScrollStep step, int position) const;
};

} // namespace VellStudio
