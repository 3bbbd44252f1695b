// The sample's starfish (Additional graphic) as the pixels a level view presents: how many of them
// show around a point of the last frame, with the view's clock held or let run.
#pragma once

#include "EditingTestSupport.h"
#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace EditorTest {

// The starfish's preview on the Additional graphic page.
inline constexpr std::size_t kStarfishPreview = 7;
// The starfish picture is 120 x 120 units, orange on a dark outline.
inline constexpr float kStarfishSize = 120.0f;

inline bool IsStarfishOrange(std::uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r > 190 && g > 90 && g < 200 && b < 140 && r - b > 90;
}

// The orange pixels of the last frame within the starfish's square centred on the point.
inline int OrangeAround(EditorWindow& view, const wxPoint& at)
{
    const VellStudio::PresentedFrame& frame = view.GetLastFrame();
    const int half = static_cast<int>(std::lround(kStarfishSize * 0.5f / view.GetWorldUnitsPerPixel()));
    int orange = 0;
    for (int y = std::max(0, at.y - half); y < std::min(frame.Height, at.y + half); ++y)
        for (int x = std::max(0, at.x - half); x < std::min(frame.Width, at.x + half); ++x)
            orange += IsStarfishOrange(frame.At(x, y));
    return orange;
}

// More orange pixels than this around a point: a starfish shows there (it covers far more than an
// eighth of its square at the view's zoom).
inline int StarfishShownPixels(EditorWindow& view)
{
    const float zoom = 1.0f / view.GetWorldUnitsPerPixel();
    return static_cast<int>(kStarfishSize * kStarfishSize * zoom * zoom / 8.0f);
}

// Stops the view's clock; an advance already due happens now. From then on every frame drawn
// after a change comes before any advance of the scene, as a paint already due when the pointer
// moves or clicks does.
inline void HoldClock(EditorWindow& view)
{
    view.SetTimerActive(false);
    PumpEvents(10);
}

// The view's frame drawn now.
inline int DrawnOrangeAround(EditorWindow& view, const wxPoint& at)
{
    EXPECT_TRUE(RenderOnce(view));
    return OrangeAround(view, at);
}

// Lets the view's clock run until the scene has advanced a few times, then holds it and draws.
inline int AdvancedOrangeAround(EditorWindow& view, const wxPoint& at)
{
    view.SetTimerActive(true);
    const int before = view.GetLastFrame().Count;
    EXPECT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > before + 3; }));
    HoldClock(view);
    return DrawnOrangeAround(view, at);
}

} // namespace EditorTest
