// Scene files: loading actor trees, sources with their base paths and cycles, timelines read from
// files, load-only fields, and damaged files read under a read guard.
#include "SceneFile.h"

#include "Actor.h"
#include "ActorTestSupport.h"
#include "Graphic.h"
#include "Scene.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ActorTest;
using Vell::Actor;

namespace {

class SceneFileTest : public SceneFixture {};

std::unique_ptr<Actor> Load(const std::string& name)
{
    return std::unique_ptr<Actor>(Vell::LoadActor(PathOf(name)));
}

std::vector<std::string> ChildNames(const Actor& actor)
{
    std::vector<std::string> names;
    for (const Actor* child : actor.GetChildren())
        names.push_back(child->GetName());
    return names;
}

// An animated box under a looping timeline: "spinner" turns 10 degrees a frame over frames 0 to
// 4, and the root loops from "loop" (frame 4) back to "start". "door" plays from its marker
// "open" when the root reaches frame 1 and stops at "opened"; "bomb" plays when the root reaches
// frame 2 and deletes itself at its own frame 1.
const char* const kTimelineScene = R"(
"Vell::RootScene" {
    Name "root"
    Actors [
        "ActorTest::Box" {
            Name "spinner"
            Animators [
                "Vell::TypedAnimator<float>" {
                    Property "Rotation@Vell::Graphic"
                    Frames [ 0 4 ]
                    Attributes [ 0 0 ]
                    Keys [ 0.00000 40.00000 ]
                }
            ]
        }
        "ActorTest::Box" {
            Name "door"
            Animators [
                "Vell::TypedAnimator<std::basic_string<char,std::char_traits<char>,std::allocator<char>>>" {
                    Property "Trigger@Vell::Actor"
                    Frames [ 1 ]
                    Attributes [ 1 ]
                    Keys [ "open" ]
                }
            ]
            Markers [
                "Vell::Marker" { Name "open" Frame 5 }
                "Vell::Marker" { Name "opened" Frame 7 Command 1 }
            ]
        }
        "ActorTest::Box" {
            Name "bomb"
            Animators [
                "Vell::TypedAnimator<std::basic_string<char,std::char_traits<char>,std::allocator<char>>>" {
                    Property "Trigger@Vell::Actor"
                    Frames [ 2 ]
                    Attributes [ 1 ]
                    Keys [ "" ]
                }
            ]
            Markers [
                "Vell::Marker" { Name "boom" Frame 1 Command 3 }
            ]
        }
    ]
    Markers [
        "Vell::Marker" { Name "start" Frame 0 }
        "Vell::Marker" { Name "loop" Frame 4 Command 2 OtherMarkerName "start" }
    ]
}
)";

TEST_F(SceneFileTest, AnimatedBoxUnderALoopingTimeline)
{
    PutFile("timeline.scene", kTimelineScene);
    const std::unique_ptr<Actor> root = Load("timeline.scene");
    auto* spinner = static_cast<Vell::Graphic*>(root->GetChild("spinner", false));
    Actor* door = root->GetChild("door", false);
    root->PlayFromMarker("start");

    const struct {
        int update;
        std::int64_t rootTime;
        float rotation;
        std::int64_t doorTime;
        bool doorPlaying;
        bool bombAlive;
    } rows[] = {
        {0, 0, 0.0f, 0, false, true},
        // Frame 1: the door plays from "open" (frame 5, 250 ms), then takes the rest of the step.
        {50, 50, 10.0f, 251, true, true},
        // Frame 2: the bomb starts.
        {60, 110, 22.0f, 311, true, true},
        // The door stops at "opened"; the bomb reached "boom" and is gone after the flush.
        {40, 150, 30.0f, 350, false, false},
        {49, 199, 39.8f, 350, false, false},
        // Frame 4 loops back to "start".
        {1, 0, 0.0f, 350, false, false},
        // Frame 1 again: the door plays anew.
        {100, 100, 20.0f, 301, true, false},
    };
    for (const auto& row : rows) {
        root->Update(row.update);
        Actor::FlushDeferredDeletes();
        SCOPED_TRACE(row.rootTime);
        EXPECT_EQ(root->GetTime(), row.rootTime);
        EXPECT_NEAR(spinner->GetRotation(), row.rotation, 0.001f);
        EXPECT_EQ(door->GetTime(), row.doorTime);
        EXPECT_EQ(door->IsPlaying(), row.doorPlaying);
        EXPECT_EQ(root->FindChild("bomb", false) != nullptr, row.bombAlive);
    }
}

// Test the sources of a scene: every container with a Source shows the file's children and
// markers, relative paths in them resolve against the file's directory, a missing file leaves
// the container empty, and an actor that is no container keeps its Source unloaded.
TEST_F(SceneFileTest, SourcesBringInTheirFilesContent)
{
    PutFile("parts/panel.scene", R"(
"Vell::Scene" {
    Name "panel root"
    Size [ 50.00000 20.00000 ]
    Actors [
        "ActorTest::Box" { Name "button" Anchors 2 Position [ 40.00000 0.00000 ] Size [ 10.00000 10.00000 ] }
    ]
    Markers [ "Vell::Marker" { Name "Loop" Frame 3 } ]
}
)");
    PutFile("main.scene", R"(
"Vell::RootScene" {
    Name "main"
    Actors [
        "Vell::Scene" { Name "left" Source "parts/panel.scene" Size [ 80.00000 20.00000 ] }
        "Vell::Scene" { Name "right" Source "parts//panel.scene" }
        "Vell::Scene" {
            Name "missing"
            Source "parts/none.scene"
            Actors [ "ActorTest::Box" { Name "stale" } ]
            Markers [ "Vell::Marker" { Name "stale" } ]
        }
        "ActorTest::TestActor" { Name "plain" Source "parts/panel.scene" }
        "Vell::Actor" {
            Name "not a container"
            Source "parts/panel.scene"
        }
    ]
}
)");
    const std::unique_ptr<Actor> root = Load("main.scene");
    EXPECT_EQ(root->GetBasePath(), TestDirectory() + "/");

    for (const char* name : {"left", "right"}) {
        SCOPED_TRACE(name);
        auto* panel = static_cast<Vell::Scene*>(root->GetChild(name, false));
        EXPECT_EQ(ChildNames(*panel), std::vector<std::string>{"button"});
        ASSERT_NE(panel->FindMarker("Loop"), nullptr);
        EXPECT_EQ(panel->GetName(), name) << "the file's root properties are not taken";
        Actor* button = panel->GetChild("button", false);
        EXPECT_EQ(button->ResolvePath("icon.png"), TestDirectory() + "/parts/icon.png");
    }
    // The loaded root took the container's size and one step: the anchored button moved along.
    auto* leftButton = static_cast<Vell::Graphic*>(root->GetChild("left/button", false));
    EXPECT_EQ(leftButton->GetPosition(), Vell::Vector2(70.0f, 0.0f));

    Actor* missing = root->GetChild("missing", false);
    EXPECT_EQ(missing->GetChildren().GetCount(), 0u);
    EXPECT_EQ(missing->GetMarkers().GetCount(), 0u);
    EXPECT_EQ(ChildNames(*root->GetChild("plain", false)), std::vector<std::string>{"button"});
    EXPECT_EQ(root->GetChild("not a container", false)->GetChildren().GetCount(), 0u);

    // Unloading leaves only the references, which is what saving writes; loading brings the
    // content back.
    root->UnloadSources();
    EXPECT_EQ(root->GetChild("left", false)->GetChildren().GetCount(), 0u);
    EXPECT_EQ(root->GetChild("left", false)->GetMarkers().GetCount(), 0u);
    EXPECT_EQ(WriteText(*root).find("button"), std::string::npos);
    root->LoadSources();
    EXPECT_NE(root->FindChild("left/button", false), nullptr);
}

TEST_F(SceneFileTest, LeadingSeparatorResolvesFromTheDataRoot)
{
    PutFile("deep/inner/part.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "part" } ] })");
    PutFile("deep/inner/holder.scene", "\"Vell::Scene\" { Actors [ \"Vell::Scene\" { Name \"holder\" Source \"/" +
                                           TestDirectory() + "/deep/inner/part.scene\" } ] }");
    PutFile("top.scene", R"("Vell::Scene" { Actors [ "Vell::Scene" { Name "nest" Source "deep/inner/holder.scene" } ] })");
    const std::unique_ptr<Actor> root = Load("top.scene");
    Actor* part = root->FindChild("nest/holder/part", false);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetBasePath(), TestDirectory() + "/deep/inner/");
}

TEST_F(SceneFileTest, UpdateSourceReloadsAChangedSource)
{
    PutFile("a.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "from a" } ] })");
    PutFile("b.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "from b" } ] })");
    Vell::Scene holder;
    holder.SetBasePath(TestDirectory());
    holder.SetSource("a.scene");
    holder.UpdateSource();
    EXPECT_EQ(ChildNames(holder), std::vector<std::string>{"from a"});
    holder.SetSource("b.scene");
    EXPECT_EQ(ChildNames(holder), std::vector<std::string>{"from a"}) << "a Source takes effect when loaded";
    holder.UpdateSource();
    EXPECT_EQ(ChildNames(holder), std::vector<std::string>{"from b"});
}

TEST_F(SceneFileTest, NaturalSizeIsTheSourceRootsSize)
{
    PutFile("sized.scene", R"("Vell::Scene" { Size [ 320.00000 240.00000 ] })");
    PutFile("plain.scene", R"("Vell::Actor" { })");
    Box box("box");
    box.SetBasePath(TestDirectory());
    Vell::Vector2 size;
    const struct {
        const char* source;
        Vell::Vector2 size;
    } rows[] = {{"", {100, 100}}, {"sized.scene", {320, 240}}, {"plain.scene", {100, 100}}, {"none.scene", {100, 100}}};
    for (const auto& row : rows) {
        box.SetSource(row.source);
        EXPECT_EQ(box.GetNaturalSize(size), row.size) << row.source;
    }
}

TEST_F(SceneFileTest, CyclicSourcesAreFatal)
{
    PutFile("self.scene", R"("Vell::Scene" { Actors [ "Vell::Scene" { Source "self.scene" } ] })");
    PutFile("a.scene", R"("Vell::Scene" { Actors [ "Vell::Scene" { Source "b.scene" } ] })");
    PutFile("b.scene", R"("Vell::Scene" { Actors [ "Vell::Scene" { Source "./a.scene" } ] })");
    PutFile("twice.scene", R"("Vell::Scene" { Actors [ "Vell::Scene" { Source "b.scene" } "Vell::Scene" { Source "b.scene" } ] })");
    const std::string prefix = "Cyclic dependency of scenes has detected: " + TestDirectory() + "/";
    EXPECT_EQ(FailureOf([] { Load("self.scene"); }), prefix + "self.scene");
    EXPECT_EQ(FailureOf([] { Load("a.scene"); }), prefix + "b.scene");
    EXPECT_EQ(FailureSiteOf([] { Load("a.scene"); }).rfind("Common/Actor:", 0), 0u);

    // The failed loads left nothing in the loading set: a file used twice side by side loads.
    PutFile("a.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "leaf" } ] })");
    std::unique_ptr<Actor> twice;
    EXPECT_EQ(FailureOf([&] { twice = Load("twice.scene"); }), "");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->GetChildren().GetCount(), 2u);
    EXPECT_NE(twice->FindChild("leaf", true), nullptr);
}

// Test that fields of obsolete properties load without error and are never written back.
TEST_F(SceneFileTest, LoadOnlyFieldsAreReadAndDropped)
{
    PutFile("old.scene", R"(
"Vell::Scene" {
    VisualName "skin"
    SuppressSkin true
    RenderTarget 2
    Actors [ "ActorTest::Box" { Name "old box" Layer 3 Color 0x80FFFFFF } ]
}
)");
    const std::unique_ptr<Actor> root = Load("old.scene");
    auto* scene = static_cast<Vell::Scene*>(root.get());
    EXPECT_EQ(scene->GetRenderTarget(), Vell::RenderTargetNumber::B);
    EXPECT_EQ(scene->GetVisualName(), "");
    EXPECT_FALSE(scene->GetSuppressSkin());
    const std::string text = WriteText(*root);
    for (const char* field : {"VisualName", "SuppressSkin", "Layer"})
        EXPECT_EQ(text.find(field), std::string::npos) << field;
    EXPECT_NE(text.find("RenderTarget 2"), std::string::npos);
    EXPECT_NE(text.find("Color 0x80FFFFFF"), std::string::npos);
}

// Scenes nested through their Actors: n scenes open 2n levels.
std::string NestedScenes(int count)
{
    return FileTest::NestedObjects("Vell::Scene", "Actors", count);
}

TEST_F(SceneFileTest, NestingBeyondTheArchiveLimitIsAReadErrorNamingTheLine)
{
    PutFile("deep.scene", NestedScenes(500));
    std::unique_ptr<Actor> root;
    EXPECT_EQ(FailureOf([&] { root = Load("deep.scene"); }), "");
    ASSERT_NE(root, nullptr);
    root.reset();
    // A few hundred kilobytes nested 20,000 deep stop at the 1,001st level, on line 1001,
    // without running out of stack and without leaving an actor behind.
    const int live = Actor::GetLiveCount();
    for (int count : {501, 20000}) {
        PutFile("deep.scene", NestedScenes(count));
        EXPECT_EQ(FailureOf([] { Load("deep.scene"); }),
                  "Syntax error on line 1001.\n Error: Objects and collections are nested deeper than 1000 levels\n Line "
                  "was: \"Vell::Scene\" {\r");
        EXPECT_EQ(Actor::GetLiveCount(), live);
    }
}

TEST_F(SceneFileTest, LoadActorIntoKeepsTheTargetsPlace)
{
    PutFile("content.scene", R"(
"Vell::Scene" {
    Name "content"
    Tag "from file"
    Actors [ "ActorTest::Box" { Name "inside" } ]
    Markers [ "Vell::Marker" { Name "Loop" Frame 2 } ]
}
)");
    TestActor parent("parent");
    auto* target = AddChild(parent, new Vell::Scene);
    AddChild(*target, new Box("old"));
    Vell::LoadActorInto(*target, TestDirectory(), "content.scene");
    EXPECT_EQ(target->GetParent(), &parent);
    EXPECT_EQ(target->GetTag(), "from file");
    EXPECT_EQ(ChildNames(*target), std::vector<std::string>{"inside"});
    EXPECT_NE(target->FindMarker("Loop"), nullptr);
    EXPECT_EQ(target->GetBasePath(), TestDirectory() + "/");
}

TEST_F(SceneFileTest, LoadActorIntoBringsInSourcesOrLeavesTheTargetAsItWas)
{
    PutFile("inner.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "from source" } ] Markers [ "Vell::Marker" { Name "In" Frame 3 } ] })");
    PutFile("damaged.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "cut off" Position [ 1.00000 )");
    const char* const outer = R"(
"Vell::Scene" {
    Tag "from file"
    Actors [
        "ActorTest::Box" { Name "plain" }
        "Vell::Scene" { Name "holder" Source "%s" }
    ]
    Markers [ "Vell::Marker" { Name "Loop" Frame 2 } ]
}
)";
    PutFile("good outer.scene", Vell::Sprintf(outer, "inner.scene"));
    PutFile("damaged outer.scene", Vell::Sprintf(outer, "damaged.scene"));

    TestActor parent("parent");
    auto* target = AddChild(parent, new Vell::Scene);
    target->SetTag("old");
    target->SetBasePath("elsewhere/");
    AddChild(*target, new Box("kept"));
    const int live = Actor::GetLiveCount();
    EXPECT_NE(FailureOf([&] { Vell::LoadActorInto(*target, PathOf("damaged outer.scene")); }), "");
    EXPECT_EQ(Actor::GetLiveCount(), live);
    EXPECT_EQ(target->GetTag(), "old");
    EXPECT_EQ(target->GetBasePath(), "elsewhere/");
    EXPECT_EQ(ChildNames(*target), std::vector<std::string>{"kept"});
    EXPECT_EQ(target->FindMarker("Loop"), nullptr);

    Vell::LoadActorInto(*target, PathOf("good outer.scene"));
    EXPECT_EQ(target->GetParent(), &parent);
    EXPECT_EQ(target->GetTag(), "from file");
    EXPECT_EQ(ChildNames(*target), (std::vector<std::string>{"plain", "holder"}));
    EXPECT_NE(target->FindChild("holder/from source", false), nullptr);
    EXPECT_NE(target->FindChild("holder", false)->FindMarker("In"), nullptr);
    EXPECT_NE(target->FindMarker("Loop"), nullptr);
    EXPECT_EQ(target->GetBasePath(), TestDirectory() + "/");
}

// A Source that climbs out of the data root through bytes that are not UTF-8 (each "\xC0.."
// would become ".." on its way to the system) brings in nothing.
TEST_F(SceneFileTest, ASourceCannotLeaveTheDataRoot)
{
    const FileTest::TempDir outside;
    outside.Put("secret.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "secret" } ] })");
    std::string climb;
    for (int i = 0; i < 16; ++i)
        climb += "\xC0../";
    for (const std::string& source : {climb + outside.Path().substr(1) + "/secret.scene",
                                      "a\\..\\..\\..\\..\\..\\..\\..\\..\\" + outside.Path().substr(1) + "\\secret.scene"}) {
        std::string quoted;
        for (char c : source)
            quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
        PutFile("uses outside.scene",
                "\"Vell::Scene\" { Actors [ \"Vell::Scene\" { Name \"holder\" Source \"" + quoted + "\" } ] }");
        std::unique_ptr<Actor> root = Load("uses outside.scene");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->FindChild("holder/secret", false), nullptr);
        EXPECT_TRUE(root->FindChild("holder", false)->GetChildren().IsEmpty());
    }
}

TEST_F(SceneFileTest, FilesThatAreNoActorTreeAreFatal)
{
    PutFile("marker.scene", R"("Vell::Marker" { Name "not an actor" })");
    PutFile("unknown.scene", R"("Vell::Scene" { Colour 0xFFFFFFFF })");
    EXPECT_EQ(FailureSiteOf([] { Load("marker.scene"); }), "Common/Utils:58");
    EXPECT_EQ(FailureOf([] { Load("unknown.scene"); }).rfind("Unknown field or collection: Colour", 0), 0u);
    EXPECT_NE(FailureOf([] { Load("absent.scene"); }), "");
    // A plain actor cannot hold children, in a file either.
    PutFile("plain.scene", R"("Vell::Actor" { Actors [ "Vell::Actor" { } ] })");
    EXPECT_EQ(FailureOf([] { Load("plain.scene"); }), "Owner actor isn't a container");
}

// Test that a damaged file read under a read guard throws and leaves nothing behind: no actor
// alive, no path stuck in the loading set, nothing queued for deletion, no hook left dangling.
TEST_F(SceneFileTest, DamagedFilesLeaveNothingBehind)
{
    PutFile("damaged.scene", R"(
"Vell::RootScene" {
    Name "root"
    Actors [
        "ActorTest::Box" { Name "first" Markers [ "Vell::Marker" { Name "m" Frame 1 } ] }
        "Vell::Scene" {
            Name "nested"
            Actors [
                "ActorTest::Box" {
                    Name "animated"
                    Animators [
                        "Vell::TypedAnimator<float>" {
                            Property "Rotation@Vell::Graphic"
                            Frames [ 0 4 ]
                            Attributes [ 0 0 ]
                            Keys [ 0.00000 40.00000 ]
                        }
                    ]
                }
                "ActorTest::Box" { Name "cut off" Position [ 1.00000
)");
    PutFile("uses damaged.scene", R"(
"Vell::Scene" {
    Actors [
        "ActorTest::Box" { Name "before" }
        "Vell::Scene" { Name "holder" Source "damaged.scene" }
    ]
}
)");
    PutFile("misordered.scene", R"(
"Vell::Scene" { Markers [ "Vell::Marker" { Frame 4 } "Vell::Marker" { Frame 2 } ] }
)");
    PutFile("bad source.scene", R"(
"Vell::Scene" { Actors [ "Vell::Scene" { Source "misordered.scene" } ] }
)");
    const int live = Actor::GetLiveCount();
    for (const char* name : {"damaged.scene", "uses damaged.scene", "misordered.scene", "bad source.scene"}) {
        EXPECT_NE(FailureOf([&] { Load(name); }), "") << name;
        EXPECT_EQ(Actor::GetLiveCount(), live) << name;
    }
    EXPECT_EQ(FailureOf([] { Load("misordered.scene"); }), "Markers must be inserted in frame order");

    // Loading it into an existing tree leaves the tree as it was.
    TestActor parent("parent");
    auto* target = AddChild(parent, new Vell::Scene);
    AddChild(*target, new Box("kept"));
    EXPECT_NE(FailureOf([&] { Vell::LoadActorInto(*target, PathOf("damaged.scene")); }), "");
    EXPECT_EQ(ChildNames(*target), std::vector<std::string>{"kept"});

    // Nothing is stuck: the file, mended, loads through the same source.
    PutFile("damaged.scene", R"("Vell::Scene" { Actors [ "ActorTest::Box" { Name "mended" } ] })");
    std::unique_ptr<Actor> root;
    EXPECT_EQ(FailureOf([&] { root = Load("uses damaged.scene"); }), "");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->FindChild("holder/mended", false), nullptr);
}

} // namespace
