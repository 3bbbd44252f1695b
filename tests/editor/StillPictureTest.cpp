// A render window advanced as the level view's animation advances it: a picture in which nothing
// moves is drawn again only now and then, one that moves is drawn on every advance while its
// frames are cheap and less often when they are dear, and a change asked for is drawn at once
// whatever the picture did before. Then the level view itself: every kind of change a designer
// makes is drawn at the next paint, however still and dear its picture.
#include "DragObjectState.h"
#include "EditorTestSupport.h"
#include "LevelEditTestSupport.h"
#include "PropertyEditor.h"
#include "RenderWindow.h"

#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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
    // One advance of the animation, 20 ms on the scripted clock, and the paint it may ask for; the
    // frames it drew.
    int Advance()
    {
        if (Clock)
            *Clock += 20;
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
    std::uint64_t* Clock = nullptr;
};

class StillPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new AdvancingWindow(TestFrame());
        window->Clock = &desktop.now;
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

constexpr int kLongest = RenderWindow::kLongestStillLook;

// Test that while advances move nothing the view looks at the picture less and less often, the
// advances between two frames doubling up to the longest look and staying there, and that a
// picture that starts moving is drawn on every advance again from the first look at it.
TEST_F(StillPictureTest, AStillPictureIsLookedAtLessAndLessOftenUntilItMoves)
{
    // The advances up to the next frame drawn (0: none within the limit).
    const auto advancesToNextFrame = [&] {
        for (int advances = 1; advances <= 2 * kLongest; ++advances)
            if (window->Advance() > 0)
                return advances;
        return 0;
    };
    EXPECT_EQ(window->Advance(), 1) << "the first advance after a change is drawn";
    EXPECT_TRUE(window->IsPictureStill());
    std::vector<int> looks;
    for (int i = 0; i < 8; ++i)
        looks.push_back(advancesToNextFrame());
    EXPECT_EQ(looks, (std::vector<int>{2, 4, 8, 16, 32, kLongest, kLongest, kLongest}));

    window->Moving = true;
    EXPECT_EQ(advancesToNextFrame(), kLongest) << "seen moving at the next look";
    EXPECT_FALSE(window->IsPictureStill());
    EXPECT_EQ(window->Advances(3 * kLongest), 3 * kLongest) << "moving: every advance drawn";

    window->Moving = false;
    EXPECT_EQ(window->Advances(1 + 2 + 4), 3) << "the first advance that moves nothing, then looks after 2 and 4";
    EXPECT_TRUE(window->IsPictureStill());
    EXPECT_EQ(window->GetStillLook(), 8);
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
    desktop.processorStep = 35;
    window->Advance();
    EXPECT_EQ(window->Advances(20), 4) << "a frame every 100 ms";

    const int before = window->GetLastFrame().Count;
    window->SetViewOrigin(window->GetViewOrigin() + Vell::Vector2(24.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return window->GetLastFrame().Count > before; })) << "a change waits for nothing";

    desktop.processorStep = 0;
    window->Advances(5);
    EXPECT_EQ(window->Advances(10), 10) << "cheap frames: every advance";
}

// ---- Changes made by input, in the level view ----------------------------------------------------

class InputChangeTest;

// One kind of change a designer makes: what comes before it (a selection, a copy, a tool), and the
// change itself; Finish lets go of what the pointer still holds.
struct InputChange {
    const char* Name;
    std::function<void(InputChangeTest&)> Before;
    std::function<void(InputChangeTest&)> Change;
    std::function<void(InputChangeTest&)> Finish;
};

// The editing tests' level view, its animation advanced by the test alone under scripted clocks
// on which every frame costs 35 ms of processor time: dear frames, drawn at most one in five
// advances while they move, and, once nothing moves, a still picture looked at only now and then.
// The pointer and the keyboard go through the display's input queue.
class InputChangeTest : public EditorTest::LevelEditTest, public ::testing::WithParamInterface<InputChange> {
public:
    using LevelEditTest::History;
    using LevelEditTest::State;
    using LevelEditTest::view;

    void SetUp() override
    {
        LevelEditTest::SetUp();
        view->SetTimerActive(false);
        frame.activeWindow = view;
        crab = Place("Crab", 200.0f, 150.0f);
        desktop.processorStep = 35;
        grid = new PropertyEditor(EditorTest::TestFrame(), wxID_ANY, wxSize(300, 400));
        grid->SetPosition(wxPoint(900, 0));
        PumpEvents();
    }
    void TearDown() override
    {
        grid->Populate(nullptr);
        grid->Destroy();
        LevelEditTest::TearDown();
    }

    // One step of the level as the timer's tick and the next idle pass give it, the timer's period
    // on, and the paint it may have asked for.
    void Advance()
    {
        desktop.now += static_cast<std::uint64_t>(view->GetTimerPeriod());
        wxTimerEvent tick(ticks);
        view->OnTimer(tick);
        view->OnIdle();
        view->Update();
        PumpEvents(1);
    }
    // Two hundred ticks: the picture has long been still.
    void LetStand()
    {
        for (int i = 0; i < 200; ++i)
            Advance();
    }

    void PointAt(int x, int y)
    {
        input.MouseMove(view->ClientToScreen(wxPoint(x, y)));
        PumpEvents(10);
    }
    void ClickAt(int x, int y)
    {
        PointAt(x, y);
        input.MouseClick();
        PumpEvents(10);
    }

    GameObject* crab = nullptr;
    PropertyEditor* grid = nullptr;
    wxUIActionSimulator input;
    // Never started: the ticks the test gives the view come from it.
    wxTimer ticks;
};

// Test that each kind of change made by input, on a still level whose frames are dear, is drawn
// at the next paint: a new frame, showing the level as the change left it (what a redraw asked
// for now shows), with no advance of the animation to wait for.
TEST_P(InputChangeTest, IsDrawnAtTheNextPaint)
{
    const InputChange& kind = GetParam();
    if (kind.Before)
        kind.Before(*this);
    LetStand();
    ASSERT_TRUE(view->IsPictureStill());
    const int before = view->GetLastFrame().Count;
    const std::vector<std::uint32_t> shown = view->GetLastFrame().Pixels;

    kind.Change(*this);
    // The input may come in more than one event (the pointer entering, then moving): a frame is
    // drawn for each, and the first that differs shows the change.
    const bool drawn = EditorTest::PumpUntil(
        [&] { return view->GetLastFrame().Count > before && view->GetLastFrame().Pixels != shown; });
    const int frames = view->GetLastFrame().Count - before;
    const std::vector<std::uint32_t> atNextPaint = view->GetLastFrame().Pixels;
    std::vector<std::uint32_t> asItStands;
    if (drawn && EditorTest::RenderOnce(*view))
        asItStands = view->GetLastFrame().Pixels;
    if (kind.Finish)
        kind.Finish(*this);
    ASSERT_TRUE(drawn) << "no frame drawn shows the change (" << frames << " drawn)";
    EXPECT_TRUE(atNextPaint == asItStands) << "the frame drawn is not the level as the change left it";
}

void SelectCrab(InputChangeTest& test)
{
    test.ClickAt(200, 150);
    ASSERT_TRUE(test.crab->IsSelected());
}

void DeleteCrab(InputChangeTest& test)
{
    SelectCrab(test);
    test.view->SetFocus();
    EditorTest::PumpEvents();
    test.input.Char(WXK_DELETE);
    ASSERT_TRUE(EditorTest::PumpUntil([&] { return test.view->Objects.GetCount() == 0; }));
}

void PrintTo(const InputChange& kind, std::ostream* out)
{
    *out << kind.Name;
}

const InputChange kInputChanges[] = {
    // A press on empty ground while the crab is selected: the crab's mark goes, and the rubber band
    // starts, with no other layer made active or state entered on the way.
    {"SelectionPress",
     [](InputChangeTest& test) {
         SelectCrab(test);
         test.PointAt(400, 300);
     },
     [](InputChangeTest& test) {
         test.input.MouseDown();
         ASSERT_TRUE(EditorTest::PumpUntil([&] { return !test.crab->IsSelected(); }));
     },
     [](InputChangeTest& test) {
         test.input.MouseUp();
         EditorTest::PumpEvents();
     }},
    // A move of the pointer that carries the crab on, the drag begun before the level stood.
    {"Drag",
     [](InputChangeTest& test) {
         SelectCrab(test);
         test.input.MouseDown();
         test.PointAt(200 + EditObjectState::kDragThreshold + 2, 150);
         ASSERT_TRUE(
             EditorTest::PumpUntil([&] { return dynamic_cast<DragObjectState*>(test.view->State) != nullptr; }));
     },
     [](InputChangeTest& test) {
         test.PointAt(260, 150);
         ASSERT_TRUE(EditorTest::PumpUntil([&] { return test.crab->GetWorldPosition().X == 260.0f; }));
     },
     [](InputChangeTest& test) {
         test.input.MouseUp();
         EditorTest::PumpEvents();
     }},
    {"PlacementPreview",
     [](InputChangeTest& test) {
         test.input.MouseMove(test.view->ClientToScreen(wxPoint(700, 600)));
         EditorTest::PumpEvents(10);
         test.view->SetState(CreateNewGraphicState(test.view, "Starfish01.png"));
     },
     [](InputChangeTest& test) { test.PointAt(350, 250); }, {}},
    {"Undo", DeleteCrab, [](InputChangeTest& test) { test.History().Undo(); }, {}},
    {"Redo",
     [](InputChangeTest& test) {
         DeleteCrab(test);
         test.History().Undo();
     },
     [](InputChangeTest& test) { test.History().Redo(); }, {}},
    {"Paste",
     [](InputChangeTest& test) {
         SelectCrab(test);
         test.State().Copy();
         test.PointAt(350, 250);
     },
     [](InputChangeTest& test) { test.State().Paste(); }, {}},
    {"Delete", SelectCrab, [](InputChangeTest& test) {
         test.view->SetFocus();
         EditorTest::PumpEvents();
         test.input.Char(WXK_DELETE);
     },
     {}},
    {"PropertyEdit",
     [](InputChangeTest& test) {
         SelectCrab(test);
         test.grid->Populate(test.crab);
     },
     [](InputChangeTest& test) {
         wxPGProperty* radius = test.grid->GetProperty("Radius");
         ASSERT_NE(radius, nullptr);
         test.grid->ChangePropertyValue(radius, wxVariant(0.5));
     },
     {}},
};

// Test that while the picture stands still the level's timer ticks only at the view's looks, a
// second apart at the longest, each tick advancing the level by the whole time since the last, and
// that a change brings back the 20 ms tick with the frame drawn for it.
class StillLevelTimerTest : public InputChangeTest {};

TEST_F(StillLevelTimerTest, TicksOnlyAtTheLooksAndTheLevelKeepsItsTime)
{
    desktop.processorStep = 0;
    view->MainLayer->PlayFromFrame(0);
    LetStand();
    ASSERT_TRUE(view->IsPictureStill());
    EXPECT_EQ(view->GetTimerPeriod(), 20 * RenderWindow::kLongestStillLook);
    const std::int64_t time = view->MainLayer->GetTime();
    const int frames = view->GetLastFrame().Count;
    Advance();
    EXPECT_EQ(view->MainLayer->GetTime() - time, 20 * RenderWindow::kLongestStillLook) << "the level lost time";
    EXPECT_EQ(view->GetLastFrame().Count, frames + 1) << "each tick is a look";

    ClickAt(200, 150);
    ASSERT_TRUE(crab->IsSelected());
    // The frame of the change comes with the next paint, which a loaded display may send late.
    ASSERT_TRUE(EditorTest::PumpUntil([&] { return view->GetLastFrame().Count > frames + 1; }));
    EXPECT_EQ(view->GetTimerPeriod(), 20) << "a change brings back the 20 ms tick";
    Advance();
    EXPECT_EQ(view->GetTimerPeriod(), 40) << "the next look after a frame that came out the same";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, InputChangeTest, ::testing::ValuesIn(kInputChanges),
                         [](const ::testing::TestParamInfo<InputChange>& info) { return std::string(info.param.Name); });

} // namespace
