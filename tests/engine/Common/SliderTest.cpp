// Vell::Slider: stepping and the value's notification, the skin's timeline showing the value in
// each state, the thumb's states, and dragging's start and end.
#include "Slider.h"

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

TEST_F(SliderTest, ADestroyedSliderDropsTheFocus)
{
    focus.SetFocus(slider);
    delete slider;
    EXPECT_EQ(focus.GetFocused(), nullptr);
    EXPECT_EQ(ui->GetChildren().GetCount(), 0u);
}

} // namespace
