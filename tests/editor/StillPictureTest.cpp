// A render window advanced as the level view's animation advances it: a picture in which nothing
// moves is drawn again only now and then, one that moves is drawn on every advance while its
// frames are cheap and less often when they are dear, and a change asked for is drawn at once
// whatever the picture did before.
#include "EditorTestSupport.h"
#include "RenderWindow.h"

#include <gtest/gtest.h>

namespace {

using EditorTest::PumpEvents;
using EditorTest::PumpUntil;
using EditorTest::TestFrame;
using VellStudio::RenderWindow;

// A window whose picture moves only while the test says so: a square that steps right on every
// advance.
class AdvancingWindow : public RenderWindow {
public:
    explicit AdvancingWindow(wxWindow* parent)
        : RenderWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(320, 240), 0, false)
    {
    }
    void RenderContents() override
    {
        RenderWindow::RenderContents();
        const Vell::Aabb2 visible = GetVisibleRect();
        const Vell::Vector2 corner(visible.Left + 8.0f + static_cast<float>(Step % 200), visible.Top + 8.0f);
        DrawRect(corner, corner + Vell::Vector2(16.0f, 16.0f), Vell::Color(0xFFFF0000u), true);
    }
    // One advance of the animation, and the paint it may ask for; the frames it drew.
    int Advance()
    {
        if (Moving)
            ++Step;
        const int before = GetLastFrame().Count;
        RefreshAfterAdvance();
        Update();
        PumpEvents(2);
        return GetLastFrame().Count - before;
    }
    int Advances(int count)
    {
        int drawn = 0;
        for (int i = 0; i < count; ++i)
            drawn += Advance();
        return drawn;
    }

    bool Moving = false;
    int Step = 0;
};

class StillPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new AdvancingWindow(TestFrame());
        ASSERT_TRUE(PumpUntil([&] { return window->GetLastFrame().Count > 0; }));
        PumpEvents();
    }
    void TearDown() override
    {
        window->Destroy();
        PumpEvents();
    }

    // The clocks: the animation's time passes only as the tests say, and a frame costs the
    // processor time they give it.
    EditorTest::ScriptedDesktop desktop;
    AdvancingWindow* window = nullptr;
};

constexpr int kLook = RenderWindow::kStillPictureAdvances;

// Test that advances that move nothing are drawn once in kLook, and that a picture that starts
// moving is drawn on every advance again from the first look at it.
TEST_F(StillPictureTest, AStillPictureIsDrawnOnlyNowAndThenUntilItMoves)
{
    EXPECT_EQ(window->Advance(), 1) << "the first advance after a change is drawn";
    EXPECT_TRUE(window->IsPictureStill());
    EXPECT_EQ(window->Advances(4 * kLook), 4) << "one advance in " << kLook;

    window->Moving = true;
    const int untilSeen = window->Advances(kLook);
    EXPECT_EQ(untilSeen, 1) << "seen moving at the next look";
    EXPECT_FALSE(window->IsPictureStill());
    EXPECT_EQ(window->Advances(3 * kLook), 3 * kLook) << "moving: every advance drawn";

    window->Moving = false;
    EXPECT_EQ(window->Advances(kLook + 1), 2) << "the first advance that moves nothing, then one look";
    EXPECT_TRUE(window->IsPictureStill());
}

// Test that a change asked for while the picture is still is drawn at once, and that the advances
// after it are drawn until one shows nothing new.
TEST_F(StillPictureTest, AChangeIsDrawnAtOnceWhileThePictureIsStill)
{
    window->Advances(2);
    ASSERT_TRUE(window->IsPictureStill());
    const int before = window->GetLastFrame().Count;
    window->SetViewOrigin(window->GetViewOrigin() + Vell::Vector2(24.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return window->GetLastFrame().Count > before; }));
    EXPECT_FALSE(window->IsPictureStill()) << "a change is not a still picture";
    EXPECT_EQ(window->Advance(), 1);
    EXPECT_TRUE(window->IsPictureStill());
    EXPECT_EQ(window->Advance(), 0);
}

// Test that a moving picture whose frames cost more processor time than the animation's share of
// the time between advances is drawn only as often as that share allows (a frame of 35 ms at a 35%
// share: one in five advances of 20 ms), that a change is drawn at once all the same, and that
// cheap frames are drawn on every advance again.
TEST_F(StillPictureTest, DearFramesAreDrawnOnlyAsOftenAsTheirShareAllows)
{
    static_assert(RenderWindow::kAnimationProcessorPercent == 35);
    window->Moving = true;
    const auto advance = [&](int count) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            desktop.now += 20;
            drawn += window->Advance();
        }
        return drawn;
    };
    desktop.processorStep = 35;
    advance(1);
    EXPECT_EQ(advance(20), 4) << "a frame every 100 ms";

    const int before = window->GetLastFrame().Count;
    window->SetViewOrigin(window->GetViewOrigin() + Vell::Vector2(24.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return window->GetLastFrame().Count > before; })) << "a change waits for nothing";

    desktop.processorStep = 0;
    advance(5);
    EXPECT_EQ(advance(10), 10) << "cheap frames: every advance";
}

} // namespace
