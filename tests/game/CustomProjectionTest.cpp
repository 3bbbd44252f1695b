/*
 * Checks how CustomProjection and Clipper actors set up the renderer around their children. The
 * test uses a recording renderer, a fixed 800 x 600 window and a 1600 x 1200 view. SetUp swaps in
 * that window and view, and TearDown puts the previous ones back. Calls drops the blend and
 * world-transform lines, so what remains is the projection work. CustomProjection maps its bounds,
 * starts its children from a fresh state and refuses empty bounds. Clipper turns the area it
 * covers into a pixel viewport and restores the full viewport afterwards.
 */
#include "Clipper.h"
#include "CustomProjection.h"

#include "ActorTestSupport.h"
#include "Application.h"
#include "LogCapture.h"
#include "RecordingRenderer.h"
#include "ZoraCommon.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using ActorTest::AddChild;
using ActorTest::Box;
using Lines = std::vector<std::string>;

// A parent state that the projection actors must not pass on.
Vell::RenderState TintedShiftedState()
{
    // Translation, tint and blend are all set away from their defaults, so any of them leaking
    // into a child's draw will show.
    Vell::RenderState state;
    state.Transform = Vell::Matrix32::MakeTranslation(Vell::Vector2(1000.0f, 1000.0f));
    state.Tint = Vell::Color(0x80FF0000u);
    state.Blend = 2;
    return state;
}

class ProjectionActors : public ActorTest::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The window instance and the view are both global, so they are saved here for TearDown to
        // restore.
        m_previousWindow = SubsystemBase<GameRenderWindow>::GetInstance();
        SubsystemBase<GameRenderWindow>::SetInstance(&m_window);
        m_previousView = Vell::Application::Instance()->GetViewRect();
        Vell::Application::Instance()->SetViewRect(Vell::Aabb2(0, 0, 1600, 1200));
    }
    void TearDown() override
    {
        Vell::Application::Instance()->SetViewRect(m_previousView);
        SubsystemBase<GameRenderWindow>::SetInstance(m_previousWindow);
        SceneFixture::TearDown();
    }

    // The calls after the test's set-up, without the draws' blend and world bookkeeping.
    Lines Calls()
    {
        Lines lines;
        for (const std::string& line : Renderer().GetLines())
            if (line.rfind("SetBlendFactors", 0) != 0 && line.rfind("MultiplyWorldTransform", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    FixedGameRenderWindow m_window{800, 600};
    GameRenderWindow* m_previousWindow = nullptr;
    Vell::Aabb2 m_previousView = Vell::Aabb2::MakeEmpty();
};

TEST_F(ProjectionActors, CustomProjectionDrawsItsChildrenThroughItsBoundsFromAFreshState)
{
    CustomProjection projection;
    Box* box = AddChild(projection, new Box("box"));
    box->SetPosition(5.0f, 6.0f);
    box->UpdateStep(0);
    projection.SetBounds(Vell::Aabb2(10, 20, 110, 220));
    Renderer().ClearCalls();

    projection.Render(TintedShiftedState());
    const Lines calls = Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "PushTransform projection");
    // The bounds reach the orthographic projection unchanged, in the same order as given.
    EXPECT_EQ(calls[1], "SetOrthoProjection 10 20 110 220");
    EXPECT_EQ(calls.back(), "PopTransform projection");
    const std::vector<RenderCall> draws = Renderer().GetCalls("DrawAabb2d");
    ASSERT_EQ(draws.size(), 1u);
    // The box sits at its own position (5, 6), not shifted by the parent's 1000, and it is drawn
    // white rather than tinted.
    EXPECT_EQ(draws[0].World.Translation, Vell::Vector2(5.0f, 6.0f));
    EXPECT_EQ(draws[0].Color, Vell::Color::White());

    Vell::RenderState fresh;
    // Whatever the parent state, the computed state is the identity transform, white and blend 0.
    projection.ComputeRenderState(fresh, TintedShiftedState());
    EXPECT_EQ(fresh.Transform, Vell::Matrix32::Identity());
    EXPECT_EQ(fresh.Tint, Vell::Color::White());
    EXPECT_EQ(fresh.Blend, 0);
    Vell::Matrix32 local;
    EXPECT_EQ(projection.GetLocalTransform(local), Vell::Matrix32::Identity());
    // The projection itself takes no hits and sets no cursor.
    EXPECT_FALSE(projection.HitTest(Vell::RenderState(), Vell::Vector2(50, 50)));
    EXPECT_EQ(projection.GetCursorAt(Vell::RenderState(), 0, Vell::Vector2(50, 50)), 0);
}

TEST_F(ProjectionActors, CustomProjectionWithoutBoundsDrawsNothingAndSaysSo)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Empty bounds, bounds inverted in y and NaN bounds are all refused the same way: one log line
    // and no renderer call.
    for (const Vell::Aabb2& bounds : {Vell::Aabb2::MakeEmpty(), Vell::Aabb2(0, 0, 10, -1), Vell::Aabb2(nan, 0, 10, 10)}) {
        CustomProjection projection;
        AddChild(projection, new Box("box"))->UpdateStep(0);
        projection.SetBounds(bounds);
        Renderer().ClearCalls();
        LogCapture log;
        projection.Render(Vell::RenderState());
        EXPECT_EQ(log.log, "Empty bounds in CustomProjection!\n");
        EXPECT_TRUE(Renderer().GetCalls().empty());
    }
}

TEST_F(ProjectionActors, ClipperNarrowsTheViewportToThePixelsItCovers)
{
    struct Case {
        Vell::Vector2 position, size;
        Lines calls; // the viewport and projection it sets; empty: draws nothing
    };
    // The view shows 1600 x 1200 units on 800 x 600 pixels.
    const Case cases[] = {
        {{100, 50}, {400, 200}, {"SetViewport (50,25) (200,100)", "SetOrthoProjection 100 50 500 250"}},
        // Cut at the window's edges.
        {{-100, -100}, {3300, 200}, {"SetViewport (0,0) (800,50)", "SetOrthoProjection 0 0 1600 100"}},
        // Outside the window, or nothing covered.
        {{2000, 0}, {100, 100}, {}},
        {{100, 100}, {0, 100}, {}},
        {{1e30f, 0}, {1e30f, 100}, {}},
    };
    // The scale is 800 / 1600 = 0.5 pixels per unit. In the first case, (100, 50) with size (400,
    // 200) becomes viewport (50, 25) with size (200, 100), and the projection spans 100..500 by
    // 50..250. In the second case, -100..3200 by -100..100 is clipped to 0..1600 by 0..100, which
    // is 800 x 50 pixels.
    for (const Case& c : cases) {
        Clipper clipper;
        AddChild(clipper, new Box("inside"))->UpdateStep(0);
        clipper.SetSize(c.size);
        // The viewport is reset before each case so that the restore checked in the closing calls
        // has a known value.
        Renderer().SetViewport(Vell::IntVector2(0, 0), Vell::IntVector2(800, 600));
        Renderer().ClearCalls();
        Vell::RenderState state;
        state.Transform = Vell::Matrix32::MakeTranslation(c.position);
        clipper.Render(state);
        if (c.calls.empty()) {
            EXPECT_TRUE(Renderer().GetCalls().empty()) << c.position.X;
            continue;
        }
        const Lines calls = Calls();
        // At least the four opening calls, the box's draw and the three closing calls.
        ASSERT_GE(calls.size(), 8u) << c.position.X;
        EXPECT_EQ(Lines(calls.begin(), calls.begin() + 4),
                  (Lines{"PushTransform world", "PushTransform projection", c.calls[0], c.calls[1]}))
            << c.position.X;
        EXPECT_EQ(Lines(calls.end() - 3, calls.end()),
                  (Lines{"SetViewport (0,0) (800,600)", "PopTransform projection", "PopTransform world"}))
            << c.position.X;
        EXPECT_EQ(Renderer().GetCalls("DrawAabb2d").size(), 1u);
    }

    // A view without area maps nothing.
    Vell::Application::Instance()->SetViewRect(Vell::Aabb2(0, 0, 0, 1200));
    Clipper clipper;
    clipper.SetSize(Vell::Vector2(100, 100));
    Renderer().ClearCalls();
    clipper.Render(Vell::RenderState());
    EXPECT_TRUE(Renderer().GetCalls().empty());
}

} // namespace
