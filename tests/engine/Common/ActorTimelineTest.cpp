// The actor's timeline: frame starts, marker commands, the children's animators and key events,
// easing between markers and playing from frames, markers and the Trigger.
#include "Actor.h"

#include "ActorTestSupport.h"
#include "AnimatorRegistry.h"
#include "ClassRegistry.h"
#include "TypedAnimator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace ActorTest;
using Vell::Actor;
using Vell::Marker;
using Vell::MarkerCommand;

namespace {

class ActorTimelineTest : public SceneFixture {};

Marker* AddMarker(Actor& actor, const std::string& name, int frame, MarkerCommand command = MarkerCommand::None,
                  const std::string& other = std::string())
{
    auto* marker = new Marker;
    marker->SetName(name);
    marker->SetFrame(frame);
    marker->SetCommand(command);
    marker->SetOtherMarkerName(other);
    actor.GetMarkers().Add(marker);
    return marker;
}

// A track of the actor's Trigger with keys at the frames, each holding the marker name.
void AddTriggerKeys(Actor& actor, const std::vector<std::pair<int, std::string>>& keys)
{
    auto* track = new Vell::TypedAnimator<std::string>;
    track->BindProperty("Trigger@Vell::Actor");
    for (const auto& [frame, name] : keys)
        track->GetKeys().SetKey(frame, name, Vell::KeyInterpolation::Hold);
    actor.GetAnimators().Add(track);
}

void AddRotationKeys(Actor& actor, const std::vector<std::pair<int, float>>& keys)
{
    auto* track = new Vell::TypedAnimator<float>;
    track->BindProperty("Rotation@Vell::Graphic");
    for (const auto& [frame, value] : keys)
        track->GetKeys().SetKey(frame, value, Vell::KeyInterpolation::Linear);
    actor.GetAnimators().Add(track);
}

struct Expected {
    int step;
    std::int64_t time;
    int lastFrame;
    bool playing;
};

// Runs the steps and checks the timeline after each.
void ExpectSteps(Actor& actor, const std::vector<Expected>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        actor.UpdateStep(rows[i].step);
        EXPECT_EQ(actor.GetTime(), rows[i].time) << "row " << i;
        EXPECT_EQ(actor.GetLastFrame(), rows[i].lastFrame) << "row " << i;
        EXPECT_EQ(actor.IsPlaying(), rows[i].playing) << "row " << i;
    }
}

TEST_F(ActorTimelineTest, AStoppedTimelineStandsStill)
{
    TestActor actor("actor");
    Box* child = AddChild(actor, new Box("child"));
    AddRotationKeys(*child, {{0, 10.0f}, {10, 20.0f}});
    actor.Update(200);
    EXPECT_EQ(actor.GetTime(), 0);
    EXPECT_EQ(actor.GetLastFrame(), -1);
    EXPECT_EQ(child->GetRotation(), 0.0f) << "animators are applied only while playing";
}

// Test that playing from a frame holding a stop marker stops at once, after the children's
// animators were applied and their key events fired.
TEST_F(ActorTimelineTest, PlayingOntoAStopMarkerStopsAtOnce)
{
    TestActor actor("actor");
    AddMarker(actor, "stop", 0, MarkerCommand::Stop);
    Box* child = AddChild(actor, new Box("child"));
    AddRotationKeys(*child, {{0, 7.0f}, {10, 20.0f}});
    AddTriggerKeys(*child, {{0, ""}});
    actor.PlayFromFrame(0);
    EXPECT_EQ(actor.GetTime(), 0);
    EXPECT_FALSE(actor.IsPlaying());
    EXPECT_EQ(actor.GetLastFrame(), -1);
    EXPECT_EQ(child->GetRotation(), 7.0f);
    EXPECT_TRUE(child->IsPlaying()) << "the Trigger key at frame 0 restarted the child";
}

// Test that a frame start is processed once: when a step reaches it, not again on a step of 0.
TEST_F(ActorTimelineTest, AFrameStartIsReachedOnce)
{
    TestActor actor("actor");
    AddMarker(actor, "one", 1);
    TestActor* child = AddChild(actor, new TestActor("child"));
    AddTriggerKeys(*child, {{1, ""}});
    actor.PlayFromFrame(0);
    ExpectSteps(actor, {{30, 30, 0, true}, {30, 60, 1, true}, {0, 60, 1, true}});
    // The play step, the first step, the child's restart from its key at frame 1, then the child's
    // own steps.
    EXPECT_EQ(LogOf("step child "), (std::vector<std::string>{"0", "30", "0", "30", "0"}));
}

TEST_F(ActorTimelineTest, StopMarkerSnapsToItsFrameStart)
{
    TestActor actor("actor");
    AddMarker(actor, "stop", 1, MarkerCommand::Stop);
    actor.PlayFromFrame(0);
    ExpectSteps(actor, {{40, 40, 0, true}, {20, 50, -1, false}, {30, 50, -1, false}});
}

// Test a go-to marker: the time jumps to the target's frame start and the next step reaches it,
// so the target's command runs then.
TEST_F(ActorTimelineTest, GoToJumpsAndTheTargetRunsInTheNextStep)
{
    TestActor actor("actor");
    AddMarker(actor, "two", 2, MarkerCommand::Stop);
    AddMarker(actor, "ten", 10, MarkerCommand::GoToMarker, "two");
    actor.PlayFromFrame(10);
    EXPECT_EQ(actor.GetTime(), 100);
    EXPECT_EQ(actor.GetLastFrame(), 10);
    EXPECT_TRUE(actor.IsPlaying());
    ExpectSteps(actor, {{10, 100, -1, false}});
}

TEST_F(ActorTimelineTest, LoopIsAGoToWhoseTargetHasNoCommand)
{
    TestActor actor("actor");
    AddMarker(actor, "start", 0);
    AddMarker(actor, "end", 4, MarkerCommand::GoToMarker, "start");
    AddMarker(actor, "nowhere", 6, MarkerCommand::GoToMarker, "missing");
    actor.PlayFromFrame(0);
    ExpectSteps(actor, {{49, 49, 0, true},
                        {49, 98, 1, true},
                        {49, 147, 2, true},
                        {49, 196, 3, true},
                        {49, 0, 4, true},
                        {49, 49, 0, true},
                        {49, 98, 1, true}});
    // A go-to naming no marker does nothing.
    actor.PlayFromMarker("nowhere");
    EXPECT_EQ(actor.GetTime(), 300);
    EXPECT_TRUE(actor.IsPlaying());
}

TEST_F(ActorTimelineTest, StopAndDeleteDeletesInPlayModeOnly)
{
    const int live = Actor::GetLiveCount();
    for (int mode : {0, 2}) {
        Vell::SetEditorMode(mode);
        auto* actor = new TestActor("actor");
        AddMarker(*actor, "end", 1, MarkerCommand::StopAndDelete);
        actor->PlayFromFrame(0);
        actor->Update(60);
        EXPECT_FALSE(actor->IsPlaying());
        EXPECT_EQ(actor->GetTime(), 60) << "the time stays where the step left it";
        EXPECT_EQ(actor->IsDeleteLaterPending(), mode == 0);
        Actor::FlushDeferredDeletes();
        if (mode != 0)
            delete actor;
        EXPECT_EQ(Actor::GetLiveCount(), live) << "mode " << mode;
    }
}

TEST_F(ActorTimelineTest, IgnoreMarkersSkipsCommandsButKeepsKeyEvents)
{
    TestActor actor("actor");
    actor.SetAttributes(Actor::IgnoreMarkers);
    AddMarker(actor, "stop", 1, MarkerCommand::Stop);
    TestActor* child = AddChild(actor, new TestActor("child"));
    AddTriggerKeys(*child, {{1, ""}});
    actor.PlayFromFrame(0);
    ExpectSteps(actor, {{49, 49, 0, true}, {49, 98, 1, true}});
    EXPECT_TRUE(child->IsPlaying());
}

TEST_F(ActorTimelineTest, TriggerTrackPlaysTheChildFromItsMarker)
{
    TestActor actor("actor");
    TestActor* child = AddChild(actor, new TestActor("child"));
    AddMarker(*child, "intro", 1);
    AddMarker(*child, "go", 3);
    AddTriggerKeys(*child, {{2, "go"}, {4, "missing"}});
    actor.PlayFromFrame(0);
    // Steps of 49, 49 and 2 ms: the last reaches frame 2, whose key restarts the child at its
    // marker "go" (150 ms) before the child takes the step of 2 ms itself.
    actor.Update(100);
    EXPECT_EQ(child->GetTrigger(), "go");
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_EQ(child->GetTime(), 152);
    EXPECT_EQ(child->GetLastFrame(), 3);

    // A name that no marker has does nothing; setting Trigger only stores it.
    child->SetPlaying(false);
    actor.Update(100);
    EXPECT_EQ(child->GetTrigger(), "missing");
    EXPECT_FALSE(child->IsPlaying());
    child->SetTrigger("intro");
    EXPECT_FALSE(child->IsPlaying());
    child->PlayFromTrigger();
    EXPECT_EQ(child->GetTime(), 50);
    EXPECT_TRUE(child->IsPlaying());
}

TEST_F(ActorTimelineTest, PlayFromMarkerTakesTheFirstOfAName)
{
    TestActor actor("actor");
    AddMarker(actor, "a", 2);
    AddMarker(actor, "a", 4);
    EXPECT_EQ(actor.FindMarker("a")->GetFrame(), 2);
    EXPECT_EQ(actor.FindMarker("A"), nullptr);
    actor.PlayFromMarker("a");
    EXPECT_EQ(actor.GetTime(), 100);
    actor.SetPlaying(false);
    actor.PlayFromMarker("none");
    EXPECT_FALSE(actor.IsPlaying());
}

TEST_F(ActorTimelineTest, EaseTimeBetweenMarkers)
{
    TestActor actor("actor");
    Marker* first = AddMarker(actor, "first", 0);
    AddMarker(actor, "second", 1);
    Marker* last = AddMarker(actor, "last", 3);
    const struct {
        bool easeFirst;
        bool easeLast;
        int editMode;
        std::int64_t ms;
        std::int64_t eased;
    } rows[] = {
        {true, false, 0, 3, 2},   // the single-precision quotient rounds down
        {true, false, 0, 1, 0},
        {true, false, 0, 25, 25},
        {true, false, 0, 0, 0},
        {true, false, 2, 3, 2},
        {true, false, 1, 3, 3},   // no easing in the scene tool
        {false, false, 0, 3, 3},
        {false, true, 0, 153, 153}, // ease on the last marker: nothing to ease toward
        {true, false, 0, 60, 60},   // past the first marker's stretch
    };
    for (const auto& row : rows) {
        first->SetEaseInterpolation(row.easeFirst);
        last->SetEaseInterpolation(row.easeLast);
        Vell::SetEditorMode(row.editMode);
        EXPECT_EQ(actor.EaseTime(row.ms), row.eased) << row.ms << " ms, mode " << row.editMode;
    }
}

TEST_F(ActorTimelineTest, TimelineArithmeticIn64Bits)
{
    TestActor actor("actor");
    // Three weeks of playing: the time passes the 32-bit range of milliseconds times 20.
    const std::int64_t start = 21LL * 24 * 3600 * 1000;
    actor.SetTime(start);
    actor.SetPlaying(true);
    actor.UpdateStep(49);
    EXPECT_EQ(actor.GetTime(), start + 49);
    EXPECT_EQ(actor.GetCurrentFrame(), static_cast<int>((start + 49) / 50));
    EXPECT_EQ(Actor::SnapToFrameStart(start + 49), start);
}

TEST_F(ActorTimelineTest, AnimationLengthIsTheLastKeyOfAnyTrack)
{
    Box box("box");
    EXPECT_EQ(box.GetAnimationLength(), 0);
    AddRotationKeys(box, {{0, 1.0f}, {12, 2.0f}});
    AddTriggerKeys(box, {{30, "x"}});
    EXPECT_EQ(box.GetAnimationLength(), 30);
}

// Test that a track bound to a property of a class the animated object does not have (only a
// damaged file can make one) is neither applied nor fired.
TEST_F(ActorTimelineTest, TracksOfUnrelatedClassesAreNotApplied)
{
    TestActor actor("actor");
    TestActor* plain = AddChild(actor, new TestActor("plain"));
    AddRotationKeys(*plain, {{0, 5.0f}});
    plain->SetAttributes(0x40);
    actor.PlayFromFrame(0);
    actor.Update(100);
    EXPECT_EQ(plain->GetName(), "plain");
    EXPECT_EQ(plain->GetAttributes(), 0x40u);
    EXPECT_EQ(plain->GetChildren().GetCount(), 0u);
}

// Test that the children whose tracks have key callbacks fire, wherever they stand among many
// that have none, also when they are more than the timeline notes one by one; a disabled child
// does not.
TEST_F(ActorTimelineTest, KeyEventsOfChildrenAmongManyWithoutThem)
{
    std::set<int> spread = {3, 50, 99};
    std::set<int> many;
    for (int i = 0; i < 80; i += 2)
        many.insert(i);
    for (const std::set<int>& firing : {spread, many}) {
        TestActor actor("actor");
        std::vector<Box*> children;
        for (int i = 0; i < 100; ++i) {
            Box* child = AddChild(actor, new Box("child"));
            AddRotationKeys(*child, {{0, 1.0f}, {4, 2.0f}});
            if (firing.count(i))
                AddTriggerKeys(*child, {{1, ""}});
            children.push_back(child);
        }
        Box* disabled = AddChild(actor, new Box("disabled"));
        AddTriggerKeys(*disabled, {{1, ""}});
        actor.GetChildren().SetItemDisabled(100, true);
        actor.PlayFromFrame(0);
        actor.Update(60);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(children[static_cast<std::size_t>(i)]->IsPlaying(), firing.count(i) == 1)
                << "child " << i << " of " << firing.size() << " firing";
        EXPECT_FALSE(disabled->IsPlaying());
        EXPECT_FLOAT_EQ(children[7]->GetRotation(), 1.3f) << "60 ms: frame 1.2 of a track from 1 to 2 over 4 frames";
    }
}

// Test that what a key callback changes reaches the children after it within the same frame: a
// child it enables fires its key, and so does a child it gives a track with a key on the frame.
TEST_F(ActorTimelineTest, AKeyCallbackChangesTheLaterChildrenAtOnce)
{
    // The Trigger's key callback replaced by one that logs and, the first time, runs the change;
    // put back however the test ends.
    static std::vector<std::string> fired;
    static std::function<void()> firstFiring;
    struct ScriptedTrigger {
        Vell::PropertyInfo* property = Vell::ClassRegistry::Get("Vell::Actor")->FindProperty("Trigger", false);
        Vell::AnimableProperty original = *Vell::AnimatorRegistry::Instance().Find(property);
        ScriptedTrigger()
        {
            Vell::AnimatorRegistry::Instance().Register(property, original.AnimatorClass, [](Vell::Object& target, Vell::Animator&, int) {
                fired.push_back(static_cast<Actor&>(target).GetName());
                if (firstFiring)
                    std::exchange(firstFiring, nullptr)();
            });
        }
        ~ScriptedTrigger() { Vell::AnimatorRegistry::Instance().Register(property, original.AnimatorClass, original.Callback); }
    } scripted;
    for (bool enable : {true, false}) {
        TestActor actor("actor");
        Box* first = AddChild(actor, new Box("first"));
        AddTriggerKeys(*first, {{1, ""}});
        Box* hidden = AddChild(actor, new Box("hidden"));
        AddTriggerKeys(*hidden, {{1, ""}});
        actor.GetChildren().SetItemDisabled(1, true);
        Box* plain = AddChild(actor, new Box("plain"));
        AddRotationKeys(*plain, {{0, 1.0f}});
        actor.PlayFromFrame(0);
        fired.clear();
        firstFiring = [&] {
            if (enable)
                actor.GetChildren().SetItemDisabled(1, false);
            else
                AddTriggerKeys(*plain, {{1, ""}});
        };
        actor.Update(60);
        EXPECT_EQ(fired, enable ? (std::vector<std::string>{"first", "hidden"})
                                : (std::vector<std::string>{"first", "plain"}));
    }
}

} // namespace
