// Vell::Button: pressing, the press animation's input delay, the click after it, the visual
// states reported to the scene, and the caption.
#include "Button.h"

#include "Text.h"
#include "UiTestSupport.h"
#include "Visual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ActorTest;
using namespace UiTest;
using Vell::Button;
using Vell::MarkerCommand;

namespace {

class ButtonTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        button = MakeControl<Button>("button");
        button->SetSize(80.0f, 20.0f);
    }

    Button* button = nullptr;
};

// Test the whole road of a press: "OK" presses the focused button without any pointer, input is
// held back while "Press" runs to its stop marker, a second press is ignored, and the click and
// the settled state reach the scene once the skin's timeline stopped.
TEST_F(ButtonTest, APressClicksWhenThePressAnimationStops)
{
    EXPECT_EQ(Notifications(), std::vector<std::string>{"state ui 0 Normal"}) << "the first step made and settled the skin";
    Log().clear();
    focus.SetFocus(button);
    focus.HandleInputEvent(VirtualPress("OK"));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(focus.GetInputDelay(), 300);
    focus.HandleInputEvent(VirtualPress("OK"));
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"state ui 1 Focus", "state ui 2 Press"}));

    Log().clear();
    Step(250);
    EXPECT_EQ(Notifications(), std::vector<std::string>{}) << "still pressing";
    Step(50);
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"clicked ui", "state ui 1 Focus"}));
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, BUTTON_APressesOnlyAHoveredButton)
{
    focus.SetHoverFocus(false);
    focus.SetFocus(button);
    PointAt(0, Vell::Vector2(300.0f, 300.0f));
    focus.HandleInputEvent(PointerMoved());
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    EXPECT_FALSE(button->IsPressed());

    PointAt(0, Vell::Vector2(40.0f, 10.0f));
    focus.HandleInputEvent(PointerMoved());
    ASSERT_TRUE(button->IsHovered(0));
    focus.HandleInputEvent(VirtualPress("BUTTON_A", 1));
    EXPECT_FALSE(button->IsPressed()) << "player 1 does not hover it";
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    EXPECT_TRUE(button->IsPressed());
}

TEST_F(ButtonTest, FramesToStopCountToTheStopMarkerAfterTheMarker)
{
    const struct {
        const char* name;
        MarkerCommand after;
        int frames;
    } rows[] = {
        {"Press", MarkerCommand::Stop, 6},
        {"Press", MarkerCommand::StopAndDelete, 6},
        {"Press", MarkerCommand::None, 0},
        {"Press", MarkerCommand::GoToMarker, 0},
        {"End", MarkerCommand::Stop, 0},
        {"Missing", MarkerCommand::Stop, 0},
    };
    for (const auto& row : rows) {
        TestActor actor;
        AddMarker(actor, "Press", 10);
        AddMarker(actor, "End", 16, row.after);
        EXPECT_EQ(Vell::GetFramesToStop(actor, row.name), row.frames) << row.name << static_cast<int>(row.after);
    }

    // A "Press" whose next marker does not stop holds no input back.
    button->SetVisualName("loose button");
    focus.SetFocus(button);
    focus.HandleInputEvent(VirtualPress("OK"));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(focus.GetInputDelay(), 0);
}

TEST_F(ButtonTest, StatesFollowEnabledAndTheSkin)
{
    Log().clear();
    button->SetEnabled(false);
    button->SetEnabled(false);
    button->SetEnabled(true);
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"state ui 3 Disable", "state ui 0 Normal"}));

    // Setting the name it has already rebuilds the skin, which settles and reports again.
    Log().clear();
    button->SetVisualName("");
    EXPECT_EQ(button->PeekSkin(), nullptr);
    Step();
    EXPECT_NE(button->PeekSkin(), nullptr);
    EXPECT_EQ(Notifications(), std::vector<std::string>{"state ui 0 Normal"});

    // Without a skin a button takes no press and reports nothing.
    button->SetVisualName("no such skin");
    Log().clear();
    focus.SetFocus(button);
    focus.HandleInputEvent(VirtualPress("OK"));
    Step(1000);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(Notifications(), std::vector<std::string>{});
}

TEST_F(ButtonTest, TheCaptionGoesToTheSkinsTextPresenter)
{
    button->SetText("Play");
    Step();
    const auto* skin = Vell::DynamicCast<Vell::Visual>(button->PeekSkin());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetTextPresenter()->GetText(), "Play");
    EXPECT_EQ(skin->GetTextPresenter()->GetName(), "caption");
}

} // namespace
