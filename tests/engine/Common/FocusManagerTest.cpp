// Vell::FocusManager: the focus list, navigation with "NEXT" and "PREVIOUS", the pointer's hover
// and press, modal cut-off, the routing of events to the controls and the input delay.
#include "FocusManager.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ActorTest;
using namespace UiTest;
using Vell::Control;
using Vell::FocusManager;
using Vell::InputEvent;

namespace {

class FocusManagerTest : public UiFixture {
protected:
    // Three focusable controls side by side, each 100 wide: a at x 0, b at x 100, c at x 200.
    void MakeRow()
    {
        a = AddChild(*root, new InputLog("a"));
        b = AddChild(*root, new InputLog("b"));
        c = AddChild(*root, new InputLog("c"));
        b->SetPosition(100.0f, 0.0f);
        c->SetPosition(200.0f, 0.0f);
        Step();
    }

    std::vector<std::string> ListNames()
    {
        FocusManager::ControlList list;
        focus.BuildFocusList(list);
        std::vector<std::string> names;
        for (const Control* control : list)
            names.push_back(control->GetName());
        return names;
    }

    InputLog* a = nullptr;
    InputLog* b = nullptr;
    InputLog* c = nullptr;
};

// Test that the list runs front to back, each control after its children, and that the walk
// stops at what is no control, inactive or transparent (and below the first level at disabled
// entries).
TEST_F(FocusManagerTest, FocusListWalksControlsOnly)
{
    auto* panel = AddChild(*root, new InputLog("panel"));
    AddChild(*panel, new InputLog("inner"));
    auto* disabledEntry = AddChild(*panel, new InputLog("disabled entry"));
    panel->GetChildren().SetItemDisabled(panel->GetChildren().IndexOf(disabledEntry), true);
    auto* box = AddChild(*root, new Box("box"));
    box->SetContainer(true);
    AddChild(*box, new InputLog("under a graphic"));
    auto* glass = AddChild(*root, new InputLog("glass"));
    glass->SetTransparent(true);
    AddChild(*glass, new InputLog("under glass"));
    auto* hidden = AddChild(*root, new InputLog("hidden"));
    hidden->SetVisible(false);
    auto* firstLevel = AddChild(*root, new InputLog("disabled first level"));
    root->GetChildren().SetItemDisabled(root->GetChildren().IndexOf(firstLevel), true);
    // A disabled entry is not updated: it stays invisible until its first step.
    firstLevel->UpdateStep(0);
    Step();

    EXPECT_EQ(ListNames(), (std::vector<std::string>{"inner", "panel", "disabled first level"}));
}

TEST_F(FocusManagerTest, NextAndPreviousCycleThroughTheList)
{
    MakeRow();
    focus.SetFocus(b);
    const struct {
        const char* button;
        const char* focused;
    } rows[] = {
        {"NEXT", "c"}, {"NEXT", "a"}, {"PREVIOUS", "c"}, {"PREVIOUS", "b"}, {"PREVIOUS", "a"},
    };
    for (const auto& row : rows) {
        focus.HandleInputEvent(VirtualPress(row.button));
        EXPECT_EQ(FocusedName(), row.focused) << row.button;
    }
    // A repeat navigates too; a release does not.
    focus.HandleInputEvent(VirtualEvent(InputEvent::Repeated, "NEXT"));
    EXPECT_EQ(FocusedName(), "b");
    focus.HandleInputEvent(VirtualEvent(InputEvent::Released, "NEXT"));
    EXPECT_EQ(FocusedName(), "b");
    // Unfocusable controls are skipped; a lone focusable control keeps the focus.
    a->SetFocusable(false);
    c->SetFocusable(false);
    focus.HandleInputEvent(VirtualPress("NEXT"));
    EXPECT_EQ(FocusedName(), "b");
}

TEST_F(FocusManagerTest, AModalDialogLimitsNavigationAndInput)
{
    auto* dialog = AddChild(*root, new InputLog("dialog", false));
    dialog->SetModal(true);
    AddChild(*dialog, new InputLog("ok"));
    AddChild(*dialog, new InputLog("cancel"));
    AddChild(*root, new InputLog("menu"));
    Step();

    std::vector<std::string> focused;
    for (int i = 0; i < 4; ++i) {
        focus.HandleInputEvent(VirtualPress("NEXT"));
        focused.push_back(FocusedName());
    }
    EXPECT_EQ(focused, (std::vector<std::string>{"ok", "cancel", "ok", "cancel"}));

    // The menu behind the dialog gets no HandleInput, only HandleInputUnblocked.
    Log().clear();
    focus.HandleInputEvent(VirtualPress("OK"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"focused cancel OK", "input ok OK", "unblocked ok OK",
                                               "input cancel OK", "unblocked cancel OK", "input dialog OK",
                                               "unblocked dialog OK", "unblocked menu OK"}));

    // A disabled modal control blocks nothing, and it and its children receive nothing.
    dialog->SetEnabled(false);
    Log().clear();
    focus.HandleInputEvent(VirtualPress("OK"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"input menu OK", "unblocked menu OK"}));
}

// Test the first "NEXT" with nothing focused: the most recently focused control that is still
// focusable wins, then a DefaultFocus control, then the first focusable one.
TEST_F(FocusManagerTest, FirstNextPicksTheDefaultFocus)
{
    MakeRow();
    focus.HandleInputEvent(VirtualPress("NEXT"));
    EXPECT_EQ(FocusedName(), "a");
    focus.SetFocus(nullptr);

    c->SetDefaultFocus(true);
    focus.HandleInputEvent(VirtualPress("PREVIOUS"));
    EXPECT_EQ(FocusedName(), "a") << "a was focused last";

    focus.SetFocus(b);
    focus.SetFocus(nullptr);
    b->SetFocusable(false);
    focus.HandleInputEvent(VirtualPress("NEXT"));
    EXPECT_EQ(FocusedName(), "a") << "b, focused last, cannot take it";

    // Among controls never focused, a DefaultFocus one, else the first.
    auto* d = AddChild(*root, new InputLog("d"));
    auto* e = AddChild(*root, new InputLog("e"));
    Step();
    e->SetDefaultFocus(true);
    EXPECT_EQ(FocusManager::FindDefaultFocus({d, e}), e);
    e->SetDefaultFocus(false);
    EXPECT_EQ(FocusManager::FindDefaultFocus({d, e}), d);
}

TEST_F(FocusManagerTest, FocusLeavesControlsThatBecomeUnfocusable)
{
    auto* panel = AddChild(*root, new InputLog("panel", false));
    auto* button = AddChild(*panel, new InputLog("button"));
    auto* other = AddChild(*root, new InputLog("other"));
    Step();

    focus.SetFocus(button);
    Log().clear();
    panel->SetEnabled(false);
    EXPECT_EQ(FocusedName(), "button") << "kept until the next update";
    focus.Update(20);
    EXPECT_EQ(FocusedName(), "");
    EXPECT_EQ(Log(), std::vector<std::string>{"lost button"});

    focus.SetFocus(other);
    Log().clear();
    other->SetEnabled(false);
    EXPECT_EQ(FocusedName(), "") << "its own setter drops it at once";
    EXPECT_EQ(Log(), std::vector<std::string>{"lost other"});
}

TEST_F(FocusManagerTest, ThePointerMovesTheFocus)
{
    MakeRow();
    const struct {
        float x;
        bool hoverFocus;
        const char* focused;
        const char* hovered;
    } rows[] = {
        {50.0f, true, "a", "a"},   {150.0f, true, "b", "b"}, {150.0f, true, "b", "b"},
        {500.0f, true, "", ""},    {250.0f, true, "c", "c"}, {50.0f, false, "c", "a"},
        {500.0f, false, "c", ""},
    };
    for (const auto& row : rows) {
        focus.SetHoverFocus(row.hoverFocus);
        PointAt(0, Vell::Vector2(row.x, 50.0f));
        focus.HandleInputEvent(PointerMoved());
        EXPECT_EQ(FocusedName(), row.focused) << row.x;
        const Control* hovered = focus.GetHovered(0);
        EXPECT_EQ(hovered ? hovered->GetName() : "", row.hovered) << row.x;
    }
}

TEST_F(FocusManagerTest, PressingAControlFocusesIt)
{
    MakeRow();
    focus.SetHoverFocus(false);
    focus.SetFocus(a);
    PointAt(0, Vell::Vector2(500.0f, 50.0f));
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    EXPECT_EQ(FocusedName(), "a") << "a press away from any control";
    PointAt(0, Vell::Vector2(250.0f, 50.0f));
    focus.HandleInputEvent(VirtualPress("BUTTON_A"));
    EXPECT_EQ(FocusedName(), "c");
}

// Test that a hovered control that leaves the list is forgotten, and that a control destroyed by
// another's handler while an event is routed is not called.
TEST_F(FocusManagerTest, RemovedControlsAreForgotten)
{
    MakeRow();
    PointAt(0, Vell::Vector2(150.0f, 50.0f));
    focus.HandleInputEvent(PointerMoved());
    ASSERT_EQ(focus.GetHovered(0), b);
    b->SetTransparent(true);
    focus.HandleInputEvent(VirtualPress("OK"));
    EXPECT_EQ(focus.GetHovered(0), nullptr);

    class Destroyer : public InputLog {
    public:
        using InputLog::InputLog;
        void HandleInput(const InputEvent& event) override
        {
            InputLog::HandleInput(event);
            delete victim;
            victim = nullptr;
        }
        Control* victim = nullptr;
    };
    auto* destroyer = new Destroyer("destroyer");
    root->GetChildren().InsertAt(0, destroyer);
    destroyer->victim = c;
    Step();
    Log().clear();
    focus.HandleInputEvent(VirtualPress("OK"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"input destroyer OK", "unblocked destroyer OK", "input a OK",
                                               "unblocked a OK"}));
}

// Test whole frames: the events of the input system's frame reach the controls in order, and
// none does while the input delay runs, which the frames' elapsed times count down.
TEST_F(FocusManagerTest, FramesOfInputAndTheInputDelay)
{
    MakeRow();
    focus.SetFocus(a);
    auto frame = [&](std::vector<InputEvent> events, int elapsed) {
        Script().next = std::move(events);
        Input().Update(true);
        Log().clear();
        focus.ProcessInputEvents();
        focus.Update(elapsed);
        return LogOf("focused ");
    };
    EXPECT_EQ(frame({VirtualPress("OK"), VirtualPress("CANCEL")}, 20), (std::vector<std::string>{"a OK", "a CANCEL"}));

    focus.SetInputDelay(50);
    EXPECT_EQ(frame({VirtualPress("OK")}, 20), std::vector<std::string>{});
    EXPECT_EQ(focus.GetInputDelay(), 30);
    EXPECT_EQ(frame({VirtualPress("OK")}, 20), std::vector<std::string>{});
    EXPECT_EQ(frame({VirtualPress("OK")}, 20), std::vector<std::string>{});
    EXPECT_LE(focus.GetInputDelay(), 0);
    EXPECT_EQ(frame({VirtualPress("OK")}, 20), std::vector<std::string>{"a OK"});

    // Without a root nothing is processed or updated.
    focus.SetRoot(nullptr);
    focus.SetInputDelay(40);
    EXPECT_EQ(frame({VirtualPress("OK")}, 20), std::vector<std::string>{});
    EXPECT_EQ(focus.GetInputDelay(), 40);
}

} // namespace
