// The actor tree: time steps, child order in the passes, containers and parents, deferred
// deletion, lookups, edit modes and the draw bracket.
#include "Actor.h"

#include "ActorTestSupport.h"
#include "BlendMode.h"
#include "ClassRegistry.h"
#include "CursorManager.h"
#include "Strings.h"
#include "ZoraCommon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace ActorTest;
using Vell::Actor;
using Vell::Vector2;

namespace {

// Each test runs under SceneFixture: a recording renderer installed, editor mode 0 and an empty
// log, and at teardown deferred deletes are flushed and the live actor count must equal the count
// at setup, so each test must delete every actor it makes.
class ActorTreeTest : public SceneFixture {};

// Returns the step lengths logged for one actor, oldest first. The trailing space in the prefix
// keeps "step rootx 10" out when the name is "root"; "step root 49" gives "49".
std::vector<std::string> Steps(const std::string& name)
{
    std::vector<std::string> steps;
    for (const std::string& entry : LogOf("step " + name + " "))
        steps.push_back(entry);
    return steps;
}

// A box at (x, y) of the given size, its pivot at its top-left corner.
Box* PlaceBox(Actor& parent, const std::string& name, float x, float y, float size = 10.0f)
{
    // AddChild appends, so boxes placed later get higher child indices, which the pass-order tests
    // rely on.
    Box* box = AddChild(parent, new Box(name));
    box->SetPosition(x, y);
    box->SetSize(size, size);
    return box;
}

// A cursor graphic as the cursor manager takes it: with the markers "Loop" and "FadeOut".
std::unique_ptr<Vell::Graphic> CursorGraphic()
{
    auto cursor = std::make_unique<Box>("cursor");
    auto* loop = new Vell::Marker;
    loop->SetName("Loop");
    auto* fadeOut = new Vell::Marker;
    fadeOut->SetName("FadeOut");
    fadeOut->SetFrame(5);
    cursor->GetMarkers().Add(loop);
    cursor->GetMarkers().Add(fadeOut);
    return cursor;
}

// Test that actors start on a cache line however they are made: plain new, the nothrow new of the
// class factories, and classes derived from it outside the engine.
TEST_F(ActorTreeTest, ActorsStartOnACacheLine)
{
    // The objects are held and deleted through Object pointers. Three rounds give several
    // allocations of each kind, so one address that lands aligned by chance does not pass the
    // test.
    std::vector<std::unique_ptr<Vell::Object>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.emplace_back(new Actor);
        objects.emplace_back(Vell::ClassRegistry::Get("Vell::Image")->CreateInstance());
        objects.emplace_back(Vell::ClassRegistry::Get("Vell::Scene")->CreateInstance());
        objects.emplace_back(new Box("box"));
    }
    // The message names the class of any misaligned object.
    for (const auto& object : objects)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object.get()) % Actor::kAlignment, 0u)
            << object->GetClassInfo()->GetName();
}

// Test that Update splits a frame's time into steps of at most 49 ms that add up to it.
TEST_F(ActorTreeTest, UpdateSplitsTheTimeIntoStepsOfAtMost49Ms)
{
    // Each row splits into full 49 ms steps plus the remainder: 99 ms gives 49, 49 and then 1. A
    // zero frame still gives one step of 0.
    const struct {
        int milliseconds;
        std::vector<std::string> steps;
    } cases[] = {
        {0, {"0"}},
        {1, {"1"}},
        {49, {"49"}},
        {50, {"49", "1"}},
        {98, {"49", "49"}},
        {99, {"49", "49", "1"}},
        {147, {"49", "49", "49"}},
        {148, {"49", "49", "49", "1"}},
    };
    for (const auto& c : cases) {
        // A fresh root for each row, and the log is cleared after construction, so only this
        // Update's steps are compared.
        TestActor root("root");
        Log().clear();
        root.Update(c.milliseconds);
        EXPECT_EQ(Steps("root"), c.steps) << c.milliseconds << " ms";
    }
}

// Test that time deltas outside 0 to 49 ms fail with these messages and that 49 is accepted.
TEST_F(ActorTreeTest, StepsOutsideTheirRangeAreFatal)
{
    TestActor root("root");
    EXPECT_EQ(FailureOf([&] { root.Update(-1); }), "Negative timeDelta");
    EXPECT_EQ(FailureOf([&] { root.UpdateStep(-1); }), "Negative timeDelta");
    EXPECT_EQ(FailureOf([&] { root.UpdateStep(50); }), "timeDelta too large");
    // rfind at position 0 is a prefix test: the failure site must begin with "Common/Actor:".
    EXPECT_EQ(FailureSiteOf([&] { root.UpdateStep(50); }).rfind("Common/Actor:", 0), 0u);
    // An empty failure text means the call did not fail.
    EXPECT_EQ(FailureOf([&] { root.UpdateStep(49); }), "");
}

// Test that updates run last child first, reach inactive children and skip disabled entries.
TEST_F(ActorTreeTest, UpdateRunsBackToFrontThroughHiddenButNotDisabledChildren)
{
    // In editor mode 2, HiddenWhileEditing makes "hidden" inactive, which the assertion below
    // confirms before updating.
    Vell::SetEditorMode(2);
    TestActor root("root");
    AddChild(root, new TestActor("front"));
    AddChild(root, new TestActor("hidden"))->SetAttributes(Actor::HiddenWhileEditing);
    AddChild(root, new TestActor("disabled"));
    AddChild(root, new TestActor("back"));
    // Child order is front 0, hidden 1, disabled 2 and back 3, so index 2 is "disabled".
    root.GetChildren().SetItemDisabled(2, true);
    ASSERT_FALSE(root.GetChildren()[1]->IsActive());
    root.Update(10);
    // The root logs its own step before its children. The children follow from the last index to
    // the first. The disabled entry is absent, but the inactive one is still stepped.
    EXPECT_EQ(LogOf("step "),
              (std::vector<std::string>{"root 10", "back 10", "hidden 10", "front 10"}));
}

// Test that of overlapping children the one at index 0 is drawn last, collected last and hit
// first, and that disabled and inactive children take no part.
TEST_F(ActorTreeTest, IndexZeroIsFrontmostInEveryPass)
{
    // A cursor manager is installed so the boxes can register their cursors. It must be removed
    // again before the test ends.
    Vell::CursorManager cursors;
    Vell::Application::Instance()->SetCursorManager(&cursors);
    const std::unique_ptr<Vell::Graphic> cursor = CursorGraphic();

    Box root("root");
    root.SetSize(100.0f, 100.0f);
    // All three boxes cover (0,0) to (20,20) inside the 100 by 100 root, so any point there hits
    // each of them.
    Box* front = PlaceBox(root, "front", 0.0f, 0.0f, 20.0f);
    Box* disabled = PlaceBox(root, "disabled", 0.0f, 0.0f, 20.0f);
    Box* back = PlaceBox(root, "back", 0.0f, 0.0f, 20.0f);
    root.GetChildren().SetItemDisabled(1, true);
    // Each box registers the same graphic as its cursor 0. Each still gets its own cursor id, as
    // checked below.
    for (Box* box : {front, disabled, back})
        box->SetCursor(0, cursor.get());
    root.Update(0);

    root.RenderSubtree();
    // The root draws itself, then its children from the last index down. "front" at index 0 is
    // drawn last, on top, and "disabled" is left out.
    EXPECT_EQ(LogOf("draw "), (std::vector<std::string>{"root", "back", "front"}));

    RecordingCollector collector;
    root.CollectDrawables(Vell::RenderState(), collector);
    // Collection visits actors in the same order as drawing.
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"root", "back", "front"}));

    const Vector2 inside(5.0f, 5.0f);
    // Hit testing goes the other way. (5,5) lies in all three boxes, and "front" answers first.
    EXPECT_EQ(root.GetCursorAt(Vell::RenderState(), 0, inside), front->GetCursorId(0));
    EXPECT_NE(front->GetCursorId(0), back->GetCursorId(0));
    // (50,50) is inside the root but in no child. The root has no cursor, so the answer is 0.
    EXPECT_EQ(root.GetCursorAt(Vell::RenderState(), 0, Vector2(50.0f, 50.0f)), 0);

    Vell::SetEditorMode(2);
    front->SetAttributes(Actor::HiddenWhileEditing);
    // With "front" hidden in the edit mode, the same point falls through to "back".
    EXPECT_EQ(root.GetCursorAt(Vell::RenderState(), 0, inside), back->GetCursorId(0));
    EXPECT_FALSE(front->HitTestPoint(inside));
    EXPECT_TRUE(back->HitTestPoint(inside));
    // Back in play mode, the hidden attribute no longer makes "front" inactive.
    Vell::SetEditorMode(0);
    EXPECT_TRUE(front->HitTestPoint(inside));

    // The boxes unregister their cursors while the manager is still there.
    root.GetChildren().Clear();
    // No templates are left: clearing the children undid every registration.
    EXPECT_EQ(cursors.GetTemplateCount(), 0);
    Vell::Application::Instance()->SetCursorManager(nullptr);
}

TEST_F(ActorTreeTest, ResourcePassesAndCountsVisitEnabledActiveChildrenFrontToBack)
{
    // Editor mode 2 makes "hidden" inactive for the passes below.
    Vell::SetEditorMode(2);
    Box root("root");
    PlaceBox(root, "a", 0, 0);
    PlaceBox(root, "off", 0, 0);
    PlaceBox(root, "hidden", 0, 0)->SetAttributes(Actor::HiddenWhileEditing);
    Box* b = PlaceBox(root, "b", 0, 0);
    PlaceBox(*b, "b1", 0, 0);
    // Index 1 is "off".
    root.GetChildren().SetItemDisabled(1, true);
    root.Update(0);

    root.AcquireResources();
    root.ReleaseResources();
    // Each actor is visited before its children, and children from index 0 upward, so b1 follows
    // b. "off" is skipped as disabled and "hidden" as inactive.
    EXPECT_EQ(LogOf("acquire "), (std::vector<std::string>{"root", "a", "b", "b1"}));
    EXPECT_EQ(LogOf("release "), (std::vector<std::string>{"root", "a", "b", "b1"}));
    // Root, a, hidden, b, b1: counting asks for enabled entries only.
    EXPECT_EQ(root.CountActors(), 5);
}

// Test that an actor hidden while editing keeps being updated but takes no part in drawing and
// hit tests in an edit mode, and is active in play mode.
TEST_F(ActorTreeTest, HiddenWhileEditingOnlyInEditModes)
{
    Box root("root");
    Box* hidden = PlaceBox(root, "hidden", 0, 0, 50);
    hidden->SetAttributes(Actor::HiddenWhileEditing);
    // Modes 2 and 1 are both edit modes; only mode 0 is play mode.
    for (int mode : {2, 1, 0}) {
        Vell::SetEditorMode(mode);
        Log().clear();
        root.Update(10);
        root.RenderSubtree();
        const bool active = mode == 0;
        EXPECT_EQ(hidden->IsActive(), active) << "mode " << mode;
        EXPECT_EQ(hidden->HitTestPoint(Vector2(5, 5)), active) << "mode " << mode;
        // One draw entry is the root alone; two means the hidden box was drawn too.
        EXPECT_EQ(LogOf("draw ").size(), active ? 2u : 1u) << "mode " << mode;
        // The hidden box is stepped in every mode, with the single 10 ms step.
        EXPECT_EQ(Steps("hidden"), std::vector<std::string>{"10"}) << "mode " << mode;
    }
}

TEST_F(ActorTreeTest, OnlyContainersTakeChildrenAndAChildHasOneParent)
{
    Actor plain;
    EXPECT_FALSE(plain.IsContainer());
    // Adding a child to an actor that is not a container is a failure with this message.
    EXPECT_EQ(FailureOf([&] { plain.GetChildren().Add(new Actor); }), "Owner actor isn't a container");

    TestActor parent("parent");
    Actor* child = AddChild(parent, new Actor);
    EXPECT_EQ(child->GetParent(), &parent);
    // EXPECT_EXIT runs the block in a child process. The exit with code 1 ends only that process,
    // and its stderr must contain the message. In this process the child stays with its parent.
    EXPECT_EXIT(
        {
            TestActor other("other");
            other.GetChildren().Add(child);
        },
        testing::ExitedWithCode(1), "Actor already in collection");

    // Removing detaches without deleting.
    std::unique_ptr<Actor> removed(parent.GetChildren().RemoveAt(0));
    // RemoveAt hands the actor back with no parent, and the unique_ptr now owns it.
    EXPECT_EQ(removed->GetParent(), nullptr);
    EXPECT_EQ(parent.GetChildren().GetCount(), 0u);

    // Replacing and shrinking run the hooks too.
    AddChild(parent, removed.release());
    Actor* replacement = new Actor;
    // SetAt sets the parent of the new entry just as Add does.
    parent.GetChildren().SetAt(0, replacement);
    EXPECT_EQ(replacement->GetParent(), &parent);
    parent.GetChildren().Resize(0);
    EXPECT_EQ(parent.GetChildren().GetCount(), 0u);
}

TEST_F(ActorTreeTest, DeletingAChildTakesItOutOfItsParent)
{
    TestActor parent("parent");
    Actor* first = AddChild(parent, new TestActor("first"));
    AddChild(parent, new TestActor("second"));
    AddChild(*first, new TestActor("grandchild"));
    // The count is taken just before the delete. Deleting "first" also deletes its grandchild, so
    // it drops by 2.
    const int live = Actor::GetLiveCount();
    delete first;
    EXPECT_EQ(Actor::GetLiveCount(), live - 2);
    ASSERT_EQ(parent.GetChildren().GetCount(), 1u);
    // After the removal, "second" moves up to index 0.
    EXPECT_EQ(parent.GetChildren()[0]->GetName(), "second");
}

TEST_F(ActorTreeTest, DeferredDeletion)
{
    const int live = Actor::GetLiveCount();
    {
        Actor* once = new Actor;
        once->DeleteLater();
        // Queuing twice still deletes once: the count returns exactly to its start.
        once->DeleteLater();
        EXPECT_TRUE(once->IsDeleteLaterPending());
        Actor::FlushDeferredDeletes();
        EXPECT_EQ(Actor::GetLiveCount(), live);
    }
    {
        // Deleted directly while queued: it leaves the queue, the others stay in it.
        Actor* a = new Actor;
        Actor* b = new Actor;
        Actor* c = new Actor;
        a->DeleteLater();
        b->DeleteLater();
        c->DeleteLater();
        // A direct delete of a queued actor must take it off the queue, or the flush would delete
        // it again.
        delete b;
        Actor::FlushDeferredDeletes();
        EXPECT_EQ(Actor::GetLiveCount(), live);
    }
    // Parent and child are both queued, in either order. The flush must delete all three actors
    // exactly once, even though deleting the parent already deletes the child.
    for (bool parentFirst : {true, false}) {
        auto* parent = new TestActor("parent");
        Actor* child = AddChild(*parent, new TestActor("child"));
        AddChild(*child, new TestActor("grandchild"));
        if (parentFirst) {
            parent->DeleteLater();
            child->DeleteLater();
        } else {
            child->DeleteLater();
            parent->DeleteLater();
        }
        Actor::FlushDeferredDeletes();
        EXPECT_EQ(Actor::GetLiveCount(), live) << parentFirst;
    }
    {
        Actor* kept = new Actor;
        kept->DeleteLater();
        // Cancelling keeps the actor alive through the flush, so it is deleted by hand to balance
        // the teardown count.
        kept->CancelDeleteLater();
        EXPECT_FALSE(kept->IsDeleteLaterPending());
        Actor::FlushDeferredDeletes();
        EXPECT_EQ(Actor::GetLiveCount(), live + 1);
        delete kept;
    }
}

TEST_F(ActorTreeTest, FindChildByNameAndPath)
{
    // root
    // +- A              tag "A"
    // |  +- C
    // |  |  +- B        tag "great-grandchild"
    // |  +- B           tag "grandchild"
    // +- ""             (empty name)
    // |  +- A           tag "under empty"
    // +- B              tag "child"
    TestActor root("root");
    Actor* a = AddChild(root, new TestActor("A"));
    a->SetTag("A");
    Actor* c = AddChild(*a, new TestActor("C"));
    AddChild(*c, new TestActor("B"))->SetTag("great-grandchild");
    AddChild(*a, new TestActor("B"))->SetTag("grandchild");
    AddChild(*AddChild(root, new TestActor("")), new TestActor("A"))->SetTag("under empty");
    Actor* b = AddChild(root, new TestActor("B"));
    b->SetTag("child");
    // The child "A" at index 0 is disabled, yet the paths through it still resolve below, so
    // lookup does not skip disabled entries.
    root.GetChildren().SetItemDisabled(0, true);

    // The tag identifies which of the same-named actors a lookup found; "<null>" stands for no
    // match.
    auto tagOf = [&](const std::string& path, bool recursive) {
        const Actor* found = root.FindChild(path, recursive);
        return found ? found->GetTag() : std::string("<null>");
    };
    const struct {
        const char* path;
        bool recursive;
        const char* tag;
    } cases[] = {
        {"B", false, "child"},
        {"B", true, "child"},
        {"C", false, "<null>"},
        {"A/B", false, "grandchild"},
        {"A/B", true, "grandchild"},
        {"A/C/B", false, "great-grandchild"},
        {"A/X", false, "<null>"},
        {"A/", false, "A"},
        {"A", false, "A"},
        {"/A", false, "under empty"},
        {"b", false, "<null>"},
    };
    // Paths split at '/'. "C" is not a direct child, so it is not found without recursion. "A/"
    // resolves to A. "/A" matches the child with the empty name first. "b" shows that names are
    // case-sensitive.
    for (const auto& row : cases)
        EXPECT_EQ(tagOf(row.path, row.recursive), row.tag) << row.path << (row.recursive ? " recursive" : "");

    // Breadth first: a grandchild before a great-grandchild.
    b->SetName("other");
    // With the direct "B" renamed, "B" is left at depth 2 (A/B) and depth 3 (A/C/B), and depth 2
    // is found first.
    EXPECT_EQ(tagOf("B", true), "grandchild");
    // FindDescendant never matches the actor it is called on.
    EXPECT_EQ(root.FindDescendant("root"), nullptr);
    EXPECT_EQ(root.GetChild("A/C", false), c);
    // Where FindChild returns null, GetChild fails and names the path.
    EXPECT_EQ(FailureOf([&] { root.GetChild("A/Z", false); }), "Object not found: A/Z");
}

TEST_F(ActorTreeTest, RenderStatesAndTransformsComeDownFromTheRoot)
{
    Box root("root");
    root.SetPosition(100.0f, 0.0f);
    TestActor* group = AddChild(root, new TestActor("group"));
    Box* box = PlaceBox(*group, "box", 10.0f, 20.0f);
    root.Update(0);

    Vell::Matrix32 world;
    box->GetWorldTransform(world);
    // The offsets add up: the root at (100,0), the group at 0 and the box at (10,20) put the box
    // origin at (110,20).
    EXPECT_EQ(world.TransformPoint(Vector2(0, 0)), Vector2(110.0f, 20.0f));
    Vell::RenderState state;
    box->GetRenderState(state);
    EXPECT_EQ(state.Transform, world);
    EXPECT_TRUE(box->IsActiveInHierarchy());
    // (115,25) is inside the 10 by 10 box in world space. (15,25), its local position without the
    // root's offset, is outside.
    EXPECT_TRUE(box->HitTestPoint(Vector2(115.0f, 25.0f)));
    EXPECT_FALSE(box->HitTestPoint(Vector2(15.0f, 25.0f)));

    // RenderSubtree of an inner actor draws it where the whole tree would.
    box->RenderSubtree();
    // The single rectangle is the box's own. Its World equals the full world transform, so the
    // ancestors' transforms were applied and then popped back to identity.
    const std::vector<RenderCall> draws = Renderer().GetCalls("DrawAabb2d");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].World, world);
    EXPECT_EQ(Renderer().GetWorld(), Vell::Matrix32::Identity());
}

TEST_F(ActorTreeTest, DrawBracketSetsTransformAndBlendFactors)
{
    Vell::RenderState state;
    state.Transform = Vell::Matrix32::MakeTranslation(Vector2(3.0f, 4.0f));
    state.Blend = static_cast<int>(Vell::BlendMode::Add);
    Vell::BeginDraw(state);
    EXPECT_EQ(Renderer().GetWorld(), state.Transform);
    // BeginDraw pushes the state's transform once; EndDraw pops it.
    EXPECT_EQ(Renderer().GetTransformDepth(), 1u);
    const Vell::BlendFactors add = Vell::GetBlendFactors(Vell::BlendMode::Add);
    // The renderer records the blend factors as "source destination" integers, so the expected
    // text is formatted the same way from the Add mode's factors.
    EXPECT_EQ(Renderer().GetCalls("SetBlendFactors").back().Args,
              Vell::Sprintf("%d %d", static_cast<int>(add.Source), static_cast<int>(add.Destination)));
    Vell::EndDraw();
    EXPECT_EQ(Renderer().GetTransformDepth(), 0u);
    EXPECT_EQ(Renderer().GetWorld(), Vell::Matrix32::Identity());

    SubsystemBase<PlatformRenderer>::SetInstance(nullptr);
    // With no renderer installed, BeginDraw and EndDraw both fail at the same site. The renderer
    // is put back before teardown.
    EXPECT_EQ(FailureSiteOf([&] { Vell::BeginDraw(state); }), "ZoraSources/Common/ZoraCommon:60");
    EXPECT_EQ(FailureSiteOf([] { Vell::EndDraw(); }), "ZoraSources/Common/ZoraCommon:60");
    SubsystemBase<PlatformRenderer>::SetInstance(&Renderer());
}

} // namespace
