// Base paths, path resolution, moving children between actors, and copying actors.
#include "Actor.h"

#include "ActorTestSupport.h"
#include "Folder.h"
#include "TypedAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ActorTest;
using Vell::Actor;

namespace {

class ActorSourcesTest : public SceneFixture {};

// Records OnBasePathChanged calls as "rebased <name>".
class PathUser : public Vell::RTTIClass<PathUser, Actor> {
public:
    explicit PathUser(const std::string& name = std::string())
    {
        SetName(name);
        SetContainer(true);
    }
    // Logs before calling the base, so in Log() a parent's entry comes ahead of those of the
    // children it passes the change on to.
    void OnBasePathChanged() override
    {
        Log().push_back("rebased " + GetName());
        Actor::OnBasePathChanged();
    }
};

TEST_F(ActorSourcesTest, ResolvePath)
{
    TestActor root("root");
    root.SetBasePath("levels/ocean/");
    // The child has no base path of its own, so the table expects it to resolve against the root's
    // levels/ocean/.
    Actor* child = AddChild(root, new TestActor("child"));
    const struct {
        const char* path;
        const char* resolved;
    } rows[] = {
        {"", ""},
        {"#b", "#b"},
        {"#b/x.png", "#b/x.png"},
        {"/textures/./rock.png", "textures/rock.png"},
        {"\\textures\\rock.png", "textures/rock.png"},
        {"rock.png", "levels/ocean/rock.png"},
        {"sub//rock.png", "levels/ocean/sub/rock.png"},
        {"../reef/rock.png", "levels/reef/rock.png"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(child->ResolvePath(row.path), row.resolved) << row.path;
    // With no base path on the actor or any parent, a plain name comes back as given.
    Actor loose;
    EXPECT_EQ(loose.ResolvePath("rock.png"), "rock.png");
}

TEST_F(ActorSourcesTest, BasePathIsInheritedAndNotified)
{
    PathUser root("root");
    PathUser* own = AddChild(root, new PathUser("own"));
    PathUser* inherits = AddChild(*own, new PathUser("inherits"));
    PathUser* disabled = AddChild(root, new PathUser("disabled"));
    // Index 1 is "disabled"; the log below shows that disabled children are still notified and
    // still inherit the root's path.
    root.GetChildren().SetItemDisabled(1, true);
    own->SetBasePath("own/");
    Log().clear();
    // The change reaches "own" and its child even though "own" keeps its own base path, as the
    // expected log shows.
    root.SetBasePath("root/");
    EXPECT_EQ(Log(), (std::vector<std::string>{"rebased root", "rebased own", "rebased inherits", "rebased disabled"}));
    EXPECT_EQ(inherits->GetBasePath(), "own/");
    EXPECT_EQ(disabled->GetBasePath(), "root/");
    // Clearing the nearer base path makes "inherits" fall back to the root's.
    own->SetBasePath("");
    EXPECT_EQ(inherits->GetBasePath(), "root/");

    // A child entering a tree re-resolves unless it has a base path of its own.
    Log().clear();
    AddChild(root, new PathUser("new"));
    auto* rooted = new PathUser("rooted");
    rooted->SetBasePath("x/");
    Log().clear();
    // Log was cleared after rooted set its own path, so an empty log means adding it sent no
    // notification.
    AddChild(root, rooted);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ActorSourcesTest, SourceSetterMarksChangesOnly)
{
    TestActor actor("actor");
    EXPECT_TRUE(actor.IsSourceUpToDate());
    actor.SetSource("");
    // Setting the empty source on a fresh actor counts as no change.
    EXPECT_TRUE(actor.IsSourceUpToDate()) << "an equal value changes nothing";
    actor.SetSource("a.scene");
    EXPECT_FALSE(actor.IsSourceUpToDate());
    EXPECT_EQ(actor.GetSource(), "a.scene");
    const Vell::PropertyInfo* source = Actor::GetStaticClassInfo().GetProperty("Source", false);
    actor.UpdateSource();
    EXPECT_TRUE(actor.IsSourceUpToDate());
    // Copying the property from the actor onto itself writes the value it already stores, so the
    // up-to-date mark stays.
    source->Copy(actor, actor);
    EXPECT_TRUE(actor.IsSourceUpToDate()) << "setting the stored value does nothing";
    // Going back to empty differs from "a.scene", so the source is marked changed again.
    actor.SetSource("");
    EXPECT_FALSE(actor.IsSourceUpToDate());
    EXPECT_EQ(actor.GetSource(), "");
}

TEST_F(ActorSourcesTest, OptionalStringsGiveBackEmptyText)
{
    TestActor actor("actor");
    for (const char* name : {"Tag", "Trigger", "Source"}) {
        const auto* property =
            static_cast<const Vell::TypedPropertyInfo<std::string>*>(Actor::GetStaticClassInfo().GetProperty(name, false));
        property->Set(actor, "text");
        EXPECT_EQ(property->Get(actor), "text") << name;
        // Each of the three properties, read through the typed property info, must give back ""
        // after being set empty.
        property->Set(actor, "");
        EXPECT_EQ(property->Get(actor), "") << name;
    }
}

// Test that moved children keep their order and resolve against the base path of the actor
// they came from, and that every moved entry is enabled.
TEST_F(ActorSourcesTest, TakeChildrenMovesInOrderAndKeepsPaths)
{
    TestActor from("from");
    from.SetBasePath("levels/reef/");
    for (const char* name : {"a", "b", "c"})
        AddChild(from, new TestActor(name));
    // Disables "b"; after the move every entry, "b" included, must read enabled.
    from.GetChildren().SetItemDisabled(1, true);
    TestActor into("into");
    into.SetBasePath("levels/ocean/");
    AddChild(into, new TestActor("old"));

    // The count of 3 afterwards shows the existing "old" child is no longer among into's children,
    // and "from" is left with none.
    into.TakeChildren(from);
    EXPECT_EQ(from.GetChildren().GetCount(), 0u);
    ASSERT_EQ(into.GetChildren().GetCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        Actor* child = into.GetChildren()[i];
        EXPECT_EQ(child->GetName(), std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(child->GetParent(), &into);
        EXPECT_FALSE(into.GetChildren().IsItemDisabled(i));
        // Although into resolves against levels/ocean/, each moved child still resolves against
        // levels/reef/, the base path of the actor it came from.
        EXPECT_EQ(child->ResolvePath("rock.png"), "levels/reef/rock.png");
    }
}

// Builds a scene shared by the clone, assign and copy tests: a marker Loop at frame 3, one float
// animator bound to Rotation with keys at frames 0 and 10, three children of different classes
// with index 1 disabled, and playback started from frame 2.
std::unique_ptr<Box> MakeTree()
{
    auto scene = std::make_unique<Box>("scene");
    scene->SetBasePath("levels/");
    scene->SetPosition(1.0f, 2.0f);
    scene->SetTag("tag");
    scene->SetAttributes(Actor::IgnoreMarkers);
    auto* marker = new Vell::Marker;
    marker->SetName("Loop");
    marker->SetFrame(3);
    scene->GetMarkers().Add(marker);
    auto* track = new Vell::TypedAnimator<float>;
    track->BindProperty("Rotation@Vell::Graphic");
    track->GetKeys().SetKey(0, 1.0f, 0);
    track->GetKeys().SetKey(10, 2.0f, 0);
    scene->GetAnimators().Add(track);
    AddChild(*scene, new Box("front"));
    AddChild(*scene, new TestActor("disabled"));
    AddChild(*scene, new Vell::FolderBegin);
    scene->GetChildren().SetItemDisabled(1, true);
    scene->PlayFromFrame(2);
    return scene;
}

TEST_F(ActorSourcesTest, CloneIsADeepCopy)
{
    const std::unique_ptr<Box> scene = MakeTree();
    // The test takes ownership of the clone through unique_ptr and expects it to have no parent.
    std::unique_ptr<Actor> clone(scene->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetClassInfo(), scene->GetClassInfo());
    EXPECT_EQ(clone->GetParent(), nullptr);
    const auto* box = static_cast<const Box*>(clone.get());
    EXPECT_EQ(box->GetPosition(), Vell::Vector2(1.0f, 2.0f));
    EXPECT_EQ(box->GetTag(), "tag");
    EXPECT_EQ(box->GetAttributes(), static_cast<std::uint32_t>(Actor::IgnoreMarkers));
    EXPECT_EQ(box->GetBasePath(), "levels/");
    EXPECT_EQ(box->GetTime(), scene->GetTime());
    EXPECT_TRUE(box->IsPlaying());
    EXPECT_EQ(box->GetLastFrame(), 2);
    ASSERT_NE(box->FindMarker("Loop"), nullptr);
    // The clone has a marker of its own, not the source's marker.
    EXPECT_NE(box->FindMarker("Loop"), scene->FindMarker("Loop"));

    // Animators are clones that share the keys.
    ASSERT_EQ(box->GetAnimators().GetCount(), 1u);
    const Vell::Animator* track = box->GetAnimators()[0];
    // The animator is a separate object, but it must report the same two keys.
    EXPECT_NE(track, scene->GetAnimators()[0]);
    EXPECT_EQ(track->GetKeyCount(), 2);

    // Children: copied by class, the disabled flag kept.
    ASSERT_EQ(clone->GetChildren().GetCount(), 3u);
    EXPECT_NE(clone->GetChildren()[0], scene->GetChildren()[0]);
    EXPECT_EQ(clone->GetChildren()[0]->GetClassInfo()->GetName(), "ActorTest::Box");
    EXPECT_EQ(clone->GetChildren()[1]->GetClassInfo()->GetName(), "ActorTest::TestActor");
    EXPECT_TRUE(clone->GetChildren().IsItemDisabled(1));
    EXPECT_EQ(clone->GetChildren()[2]->GetClassInfo()->GetName(), "Vell::FolderBegin");
    EXPECT_EQ(clone->GetChildren()[0]->GetParent(), clone.get());
    // The copied child inherits "levels/" through its new parent, the clone.
    EXPECT_EQ(clone->GetChildren()[0]->GetBasePath(), "levels/");
}

TEST_F(ActorSourcesTest, AssignBetweenRelatedClassesOnly)
{
    const std::unique_ptr<Box> box = MakeTree();
    box->SetSource("a.scene");
    box->SetTrigger("Loop");

    // A graphic into a plain actor: the properties both classes have.
    Actor plain;
    // Assigning a Box to a plain Actor copies the shared properties, markers and animators
    // included, but no children.
    plain.Assign(*box);
    EXPECT_EQ(plain.GetName(), "scene");
    EXPECT_EQ(plain.GetTag(), "tag");
    EXPECT_EQ(plain.GetSource(), "a.scene");
    EXPECT_EQ(plain.GetTrigger(), "Loop");
    EXPECT_FALSE(plain.IsSourceUpToDate());
    EXPECT_TRUE(plain.IsContainer());
    EXPECT_TRUE(plain.IsPlaying());
    EXPECT_EQ(plain.GetMarkers().GetCount(), 1u);
    EXPECT_EQ(plain.GetChildren().GetCount(), 0u) << "Assign copies no children";
    EXPECT_EQ(plain.GetAnimators().GetCount(), 1u);

    // A plain actor into a graphic: the graphic's own assertion.
    Box target("target");
    // Assigning the other way must stop at the graphic class's assertion, which the helper reports
    // as a file and line.
    EXPECT_EQ(FailureSiteOf([&] { target.Assign(plain); }), "Common/Graphic:312");

    // Unrelated classes.
    Vell::Scene scene;
    // Classes with no relation must fail with a message naming both classes.
    EXPECT_EQ(FailureOf([&] { scene.Assign(*box); }), "Can't assign ActorTest::Box to Vell::Scene");
    Vell::FolderEnd end;
    TestActor other("other");
    EXPECT_EQ(FailureOf([&] { end.Assign(other); }), "Can't assign ActorTest::TestActor to Vell::FolderEnd");
    // FolderEnd accepts a plain Actor, taking its name.
    end.Assign(plain);
    EXPECT_EQ(end.GetName(), "scene");
}

TEST_F(ActorSourcesTest, CopyFromReplacesTheChildren)
{
    const std::unique_ptr<Box> source = MakeTree();
    Box target("target");
    AddChild(target, new Box("old"));
    // Unlike Assign, CopyFrom brings the source's three children and removes the target's own.
    target.CopyFrom(*source);
    ASSERT_EQ(target.GetChildren().GetCount(), 3u);
    EXPECT_EQ(target.GetChildren()[0]->GetName(), "front");
    EXPECT_EQ(target.FindChild("old", true), nullptr);
}

TEST_F(ActorSourcesTest, FoldersArePlainActors)
{
    Vell::FolderBegin begin;
    EXPECT_TRUE(begin.GetExpanded());
    EXPECT_FALSE(begin.IsContainer());
    // FolderBegin's class metadata must mention 'Expanded', while FolderEnd's metadata is the
    // empty string.
    EXPECT_NE(Vell::FolderBegin::GetStaticClassInfo().GetMetadata().find("'Expanded'"), std::string::npos);
    EXPECT_EQ(Vell::FolderEnd::GetStaticClassInfo().GetMetadata(), "");
}

} // namespace
