// Vell::Slider: stepping and the value's notification, the skin's timeline showing the value in
// each state, the thumb's states, dragging's start and end, and the value a drag along the rail
// sets.
#include "Slider.h"

#include "Spline.h"
#include "SplinePoint.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ActorTest;
using namespace UiTest;
using Vell::InputEvent;
using Vell::Slider;

namespace {

class SliderTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        slider = MakeControl<Slider>("slider");
        Log().clear();
    }

    Vell::Actor* Bar() { return slider->PeekSkin()->FindChild("bar", false); }

    Slider* slider = nullptr;
};

TEST_F(SliderTest, StepsAreClampedAndAlwaysReported)
{
    focus.SetFocus(slider);
    const struct {
        float value;
        InputEvent event;
        float result;
        bool reported;
    } rows[] = {
        {100.0f, VirtualPress("INCREASE"), 100.0f, true},
        {50.0f, VirtualPress("INCREASE"), 51.0f, true},
        {50.0f, VirtualEvent(InputEvent::Repeated, "DECREASE"), 49.0f, true},
        {0.5f, VirtualPress("DECREASE"), 0.0f, true},
        {150.0f, VirtualPress("OK"), 150.0f, false},
        {150.0f, VirtualPress("DECREASE"), 100.0f, true},
        {50.0f, VirtualEvent(InputEvent::Released, "INCREASE"), 50.0f, false},
    };
    for (const auto& row : rows) {
        slider->SetValue(row.value);
        Log().clear();
        focus.HandleInputEvent(row.event);
        EXPECT_FLOAT_EQ(slider->GetValue(), row.result) << row.value << " " << row.event.Component;
        EXPECT_EQ(Notifications(), row.reported ? std::vector<std::string>{"slider ui"} : std::vector<std::string>{})
            << row.value << " " << row.event.Component;
    }

    // The setter reports every set, an equal value included, and does not clamp.
    Log().clear();
    slider->SetValue(500.0f);
    slider->SetValue(500.0f);
    EXPECT_EQ(slider->GetValue(), 500.0f);
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"slider ui", "slider ui"}));
}

// Test that the skin's timeline stands where the clamped value falls in the stretch of the
// current state, and stays where it is while the range is empty.
TEST_F(SliderTest, TheSkinShowsTheValue)
{
    const struct {
        float value;
        bool focused;
        bool enabled;
        std::int64_t time;
    } rows[] = {
        {50.0f, false, true, 500}, {0.0f, false, true, 0},      {100.0f, false, true, 1000},
        {-20.0f, false, true, 0},  {250.0f, false, true, 1000}, {25.0f, true, true, 1750},
        {50.0f, false, false, 3250},
    };
    for (const auto& row : rows) {
        slider->SetValue(row.value);
        slider->SetEnabled(row.enabled);
        focus.SetFocus(row.focused ? slider : nullptr);
        Step(20);
        EXPECT_EQ(slider->PeekSkin()->GetTime(), row.time) << row.value << row.focused << row.enabled;
    }
    slider->SetEnabled(true);
    slider->SetValue(50.0f);
    Step(20);
    EXPECT_FLOAT_EQ(static_cast<Vell::Graphic*>(Bar())->GetPosition().X, 50.0f) << "the skin's animators follow";

    slider->SetRangeMin(100.0f);
    slider->SetValue(10.0f);
    Step(20);
    EXPECT_EQ(slider->PeekSkin()->GetTime(), 500) << "an empty range leaves the timeline";
}

TEST_F(SliderTest, TheThumbShowsTheFocusAndDraggingEnds)
{
    Vell::Actor* thumb = slider->GetThumb();
    ASSERT_NE(thumb, nullptr);
    focus.SetHoverFocus(false);
    focus.SetFocus(slider);
    EXPECT_EQ(thumb->GetCurrentFrame(), 2) << "Focus";

    // A press of a player that does not hover the slider drags nothing.
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    EXPECT_FALSE(slider->IsDragging());
    PointAt(0, Vell::Vector2(50.0f, 50.0f));
    focus.HandleInputEvent(PointerMoved());
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetDragDevice(), 0);
    focus.HandleInputEvent(VirtualEvent(InputEvent::Released, "BUTTON_A", 2));
    EXPECT_FALSE(slider->IsDragging()) << "any player's release ends it";

    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    ASSERT_TRUE(slider->IsDragging());
    focus.SetFocus(nullptr);
    EXPECT_FALSE(slider->IsDragging()) << "the loss of focus ends it";
    EXPECT_EQ(thumb->GetCurrentFrame(), 0) << "Normal";
}

// Test that a drag sets the value from the fraction of the rail's length up to the rail's point
// nearest to the pointer, in the rail's own space, and that a rail must be a spline.
TEST_F(SliderTest, ADragSetsTheValueAlongTheRail)
{
    // Straight from (0, 0) to (100, 0) in its own space, which is twice as large as the view
    // and starts at (210, 120): the slider stands at (200, 100), the rail at (10, 20) on the skin.
    auto* rail = new Vell::Spline;
    rail->SetName("Rail");
    rail->SetPosition(10.0f, 20.0f);
    rail->SetScale(2.0f, 2.0f);
    for (const float x : {0.0f, 100.0f}) {
        auto* point = AddChild(*rail, new Vell::SplinePoint);
        point->SetPosition(Vell::Vector2(x, 0.0f));
        point->SetStraight(true);
    }
    slider->SetPosition(200.0f, 100.0f);
    slider->SetRangeMin(20.0f);
    slider->SetRangeMax(70.0f);
    AddChild(*slider->PeekSkin(), rail);
    Step();
    // The focus stays with the slider while the pointer leaves it.
    focus.SetHoverFocus(false);
    focus.SetFocus(slider);
    auto dragTo = [&](float x, float y) {
        PointAt(0, Vell::Vector2(x, y));
        focus.HandleInputEvent(PointerMoved());
        return slider->GetValue();
    };

    dragTo(210.0f, 120.0f);
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    ASSERT_TRUE(slider->IsDragging());
    const struct {
        float x;
        float y;
        float value;
    } rows[] = {
        {270.0f, 120.0f, 35.0f},   // 30 of 100 along: 20 + 0.3 x 50
        {310.0f, 180.0f, 45.0f},   // off the rail, nearest to its middle
        {500.0f, 120.0f, 70.0f},   // past the end
        {100.0f, 90.0f, 20.0f},    // before the start
        {409.0f, 119.0f, 69.75f},  // 99.5 along
    };
    for (const auto& row : rows) {
        Log().clear();
        EXPECT_NEAR(dragTo(row.x, row.y), row.value, 1e-3f) << row.x << " " << row.y;
        EXPECT_EQ(Notifications(), std::vector<std::string>{"slider ui"}) << row.x << " " << row.y;
    }
    focus.HandleInputEvent(VirtualEvent(InputEvent::Released, "BUTTON_A"));
    EXPECT_FLOAT_EQ(dragTo(270.0f, 120.0f), 69.75f) << "a released slider stays";

    // A first child named "Rail" that is no spline drags nothing, even with a spline after it.
    auto* box = new Box("Rail");
    slider->PeekSkin()->GetChildren().InsertAt(0, box);
    Step();
    dragTo(210.0f, 120.0f);
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    ASSERT_TRUE(slider->IsDragging());
    EXPECT_FLOAT_EQ(dragTo(270.0f, 120.0f), 69.75f);
}

TEST_F(SliderTest, ADestroyedSliderDropsTheFocus)
{
    focus.SetFocus(slider);
    delete slider;
    EXPECT_EQ(focus.GetFocused(), nullptr);
    EXPECT_EQ(ui->GetChildren().GetCount(), 0u);
}

} // namespace
