// Vell::Scene: drawing into a render target and passing the UI controls' notifications up.
#include "Scene.h"

#include "ActorTestSupport.h"
#include "ManagedTexture.h"
#include "TextureManager.h"

#include "../Platforms/Win32/TextureDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace ActorTest;
using Vell::RenderTargetNumber;
using Vell::Scene;

namespace {

class SceneTest : public SceneFixture {};

TEST_F(SceneTest, ScenesAreContainers)
{
    Scene scene;
    EXPECT_TRUE(scene.IsContainer());
    Vell::RootScene root;
    EXPECT_TRUE(root.IsContainer());
    EXPECT_EQ(root.GetClassInfo()->GetName(), "Vell::RootScene");
}

// Test the lists a scene object is read, written and copied through: its class chain's, root
// class first.
TEST_F(SceneTest, RegisteredListsOfAScene)
{
    // GetProperties(true) gives the whole class chain, root class first: Actor's names, then
    // Graphic's, Control's, and RenderTarget last as Scene's own. "Attributes" is a property here
    // but is missing from Actor's metadata names below.
    const Vell::ClassInfo& scene = Scene::GetStaticClassInfo();
    EXPECT_EQ(Names(scene.GetProperties(true)),
              (std::vector<std::string>{"Name", "Source", "Attributes", "Trigger", "Tag", "Visible", "Rotation",
                                        "Position", "Scale", "Pivot", "Size", "Color", "BlendMode", "Anchors",
                                        "HitTestMethod", "SkinningWeights", "Transparent", "Enabled", "DefaultFocus",
                                        "Modal", "RenderTarget"}));
    // These three names are kept apart from the property list above, and none of them appears in
    // it. VisualName and SuppressSkin are regular properties of SkinnedControl in its own test.
    EXPECT_EQ(Names(scene.GetLoadOnlyProperties(true)), (std::vector<std::string>{"Layer", "VisualName", "SuppressSkin"}));
    // Collections follow the same chain order as properties, so Animators comes before Actors and
    // Markers.
    std::vector<std::string> collections;
    for (const Vell::CollectionInfo* collection : scene.GetCollections(true))
        collections.push_back(collection->GetName());
    EXPECT_EQ(collections, (std::vector<std::string>{"Animators", "Actors", "Markers"}));

    // The metadata texts, with the class name in place of the placeholder.
    EXPECT_EQ(MetadataNames(Vell::Actor::GetStaticClassInfo()),
              (std::vector<std::string>{"Vell::Actor", "Name", "Source", "Trigger", "Tag"}));
    // Besides its field names, Actor's metadata carries a file-dialog filter text for scene files.
    EXPECT_NE(Vell::Actor::GetStaticClassInfo().GetMetadata().find("Wildcard 'Scene files (*.scene)|*.scene'"),
              std::string::npos);
    // Metadata order need not match property order: Anchors comes before Color here, but after
    // BlendMode in GetProperties.
    EXPECT_EQ(MetadataNames(Vell::Graphic::GetStaticClassInfo()),
              (std::vector<std::string>{"Vell::Graphic", "Visible", "Rotation", "Position", "Scale", "Pivot", "Size",
                                        "Anchors", "Color", "BlendMode", "HitTestMethod", "SkinningWeights"}));
    EXPECT_EQ(MetadataNames(Vell::Control::GetStaticClassInfo()),
              (std::vector<std::string>{"Vell::Control", "Transparent", "Enabled", "DefaultFocus", "Modal"}));
    // Each class's metadata holds only its own fields, so Scene's text names RenderTarget alone
    // and nothing it inherits.
    EXPECT_EQ(MetadataNames(scene), (std::vector<std::string>{"Vell::Scene", "RenderTarget"}));
    // Neither RootScene nor AnimableObject has metadata of its own, so each gives an empty text
    // instead of falling back to a parent's.
    EXPECT_EQ(Vell::RootScene::GetStaticClassInfo().GetMetadata(), "");
    EXPECT_EQ(Vell::AnimableObject::GetStaticClassInfo().GetMetadata(), "");
}

// Test that a modal scene ends the notifications of the controls inside it, that a scene passes
// them to its parent scene, and that they end below a parent that is no scene.
TEST_F(SceneTest, NotificationsGoUpToTheFirstModalScene)
{
    // With accept false, top answers false to OnEditChanging. The tree is top > modal > inner, and
    // top > panel (a Box) > underPanel.
    NotifiedScene top("top");
    top.accept = false;
    auto* modal = AddChild(top, new NotifiedScene("modal"));
    auto* inner = AddChild(*modal, new NotifiedScene("inner"));
    auto* panel = AddChild(top, new Box("panel"));
    auto* underPanel = AddChild(*panel, new NotifiedScene("under panel"));

    // While modal is set, each notification from inner is logged by inner and then modal, and
    // never by top. The answer true therefore does not come from top.
    modal->SetModal(true);
    inner->OnButtonClicked(nullptr);
    inner->OnButtonStateChanged(nullptr, 2, "Press");
    inner->OnSliderChanged(nullptr);
    inner->OnEditChanged(nullptr);
    EXPECT_TRUE(inner->OnEditChanging(nullptr, u"x"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"clicked inner", "clicked modal", "state inner 2 Press",
                                               "state modal 2 Press", "slider inner", "slider modal", "edited inner",
                                               "edited modal", "editing inner", "editing modal"}));

    Log().clear();
    // Once modal is cleared, notifications climb to top, and top's refusal is what OnEditChanging
    // returns.
    modal->SetModal(false);
    inner->OnButtonClicked(nullptr);
    EXPECT_FALSE(inner->OnEditChanging(nullptr, u"x")) << "the top scene's answer comes back";
    EXPECT_EQ(Log(), (std::vector<std::string>{"clicked inner", "clicked modal", "clicked top", "editing inner",
                                               "editing modal", "editing top"}));

    Log().clear();
    // The panel is a Box and not a scene, so the chain stops at underPanel, and its own answer of
    // true is returned.
    underPanel->OnButtonClicked(nullptr);
    EXPECT_TRUE(underPanel->OnEditChanging(nullptr, u"x"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"clicked under panel", "editing under panel"}));
}

TEST_F(SceneTest, RenderTargetNames)
{
    // Only the numbers 1 to 4 have names, "#a" to "#d". Zero, 5, a negative number and the largest
    // int all give an empty name.
    const struct {
        int number;
        const char* name;
    } rows[] = {{0, ""}, {1, "#a"}, {2, "#b"}, {3, "#c"}, {4, "#d"}, {5, ""}, {-1, ""}, {0x7FFFFFFF, ""}};
    for (const auto& row : rows)
        EXPECT_EQ(Scene::GetRenderTargetName(static_cast<RenderTargetNumber>(row.number)), row.name) << row.number;
}

TEST_F(SceneTest, WithoutRenderTargetASceneDrawsLikeAnActor)
{
    // Each of these numbers lies outside 1 to 4. The scene then draws its child directly, switches
    // no target, gets no texture, and hands the child itself to a collector.
    for (int number : {0, 5, -3}) {
        Scene scene;
        scene.SetRenderTarget(static_cast<RenderTargetNumber>(number));
        AddChild(scene, new Box("child"));
        // Update runs before rendering, and the log and recorded calls are cleared so that only
        // RenderSubtree's output is checked.
        scene.Update(0);
        Log().clear();
        Renderer().ClearCalls();
        scene.RenderSubtree();
        EXPECT_EQ(LogOf("draw "), std::vector<std::string>{"child"}) << number;
        EXPECT_TRUE(Renderer().GetCalls("SetRenderTargetTexture").empty()) << number;
        EXPECT_EQ(scene.GetTexture(), nullptr);
        RecordingCollector collector;
        scene.CollectDrawables(Vell::RenderState(), collector);
        EXPECT_EQ(collector.Names(), std::vector<std::string>{"child"});
    }
}

// Render targets are textures of the texture manager, which makes them on the Direct3D device.
class SceneRenderTargetTest : public TextureTest::TextureDeviceTest {
protected:
    void SetUp() override
    {
        TextureDeviceTest::SetUp();
        // The base SetUp may skip the test when it has no device. Returning early leaves the
        // recording renderer uninstalled in that case.
        if (IsSkipped() || HasFailure())
            return;
        RendererSubsystem::SetInstance(&m_recording);
        Vell::SetEditorMode(0);
        Log().clear();
    }
    void TearDown() override
    {
        // The scenes gave their targets back; unloading them now keeps them off the next device.
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        TextureDeviceTest::TearDown();
    }

    // m_recording is installed as the renderer instance in SetUp, and it records every renderer
    // call in order.
    RecordingRenderer m_recording;
};

TEST_F(SceneRenderTargetTest, DrawsItsChildrenIntoTheTargetOnly)
{
    Scene scene;
    scene.SetName("scene");
    scene.SetPosition(30.0f, 40.0f);
    scene.SetSize(128.0f, 64.0f);
    scene.SetRenderTarget(RenderTargetNumber::B);
    Box* child = AddChild(scene, new Box("child"));
    child->SetPosition(10.0f, 20.0f);
    scene.Update(0);
    // The viewport is set before drawing so the test can check that the scene puts it back
    // afterwards.
    m_recording.SetViewport(Vell::IntVector2(1, 2), Vell::IntVector2(640, 480));
    m_recording.ClearCalls();

    scene.RenderSubtree();
    // The target texture is found under the name GetRenderTargetName gives for B, and only the
    // scene holds a reference to it.
    Vell::ManagedTexture* target = Vell::TextureManager::Instance()->FindTexture("#b");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(scene.GetTexture(), target);
    EXPECT_EQ(target->GetRefCount(), 1);
    // The expected scales are 256 divided by the scene's size: 256 / 128 = 2 for U and 256 / 64 =
    // 4 for V.
    EXPECT_FLOAT_EQ(target->GetScaleU(), 256.0f / 128.0f);
    EXPECT_FLOAT_EQ(target->GetScaleV(), 256.0f / 64.0f);

    const std::vector<std::string> names = m_recording.GetNames();
    // The target is switched on, then the viewport and an orthographic projection are set. The
    // child is drawn inside its own push and pop, and then the target is switched off and the
    // viewport is restored, all between the scene's outer pushes and pops.
    const std::vector<std::string> expected = {
        "PushTransform",  "PushTransform",  "SetRenderTargetTexture", "SetViewport",     "SetOrthoProjection",
        "PushTransform",  "MultiplyWorldTransform", "SetBlendFactors", "OnBeginFrame", "DrawAabb2d", "PopTransform",
        "SetRenderTargetTexture", "SetViewport", "PopTransform", "PopTransform"};
    EXPECT_EQ(names, expected);
    const std::vector<RenderCall> targets = m_recording.GetCalls("SetRenderTargetTexture");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].Texture, target);
    EXPECT_EQ(targets[1].Texture, nullptr);
    // The child draws from a fresh state: the scene's own placement does not apply in the target.
    const std::vector<RenderCall> draws = m_recording.GetCalls("DrawAabb2d");
    ASSERT_EQ(draws.size(), 1u);
    // The child's origin lands at its own (10, 20). The scene's (30, 40) is not added inside the
    // target.
    EXPECT_EQ(draws[0].World.TransformPoint(Vell::Vector2(0, 0)), Vell::Vector2(10.0f, 20.0f));
    // After drawing, the viewport is back to (1, 2) by 640 x 480 and the transform stack is
    // balanced at depth 0.
    EXPECT_EQ(m_recording.GetViewportOrigin(), Vell::IntVector2(1, 2));
    EXPECT_EQ(m_recording.GetViewportSize(), Vell::IntVector2(640, 480));
    EXPECT_EQ(m_recording.GetTransformDepth(), 0u);

    // Collected, the scene stands for its children.
    RecordingCollector collector;
    scene.CollectDrawables(Vell::RenderState(), collector);
    ASSERT_EQ(collector.items.size(), 1u);
    EXPECT_EQ(collector.items[0].name, "scene");
    EXPECT_EQ(collector.items[0].texture, nullptr);

    // Without an area nothing is drawn at all.
    scene.SetSize(0.0f, 100.0f);
    m_recording.ClearCalls();
    Log().clear();
    scene.RenderSubtree();
    EXPECT_TRUE(m_recording.GetCalls().empty());
    EXPECT_TRUE(Log().empty());

    // A new number gives the old texture back; the next use takes the new one.
    scene.SetRenderTarget(RenderTargetNumber::C);
    EXPECT_EQ(target->GetRefCount(), 0);
    EXPECT_EQ(scene.GetTexture(), nullptr);
    ASSERT_NE(scene.GetRenderTargetTexture(), nullptr);
    EXPECT_EQ(scene.GetRenderTargetTexture()->GetName(), "#c");
    EXPECT_EQ(scene.GetRenderTargetTexture()->GetRefCount(), 1);
}

TEST_F(SceneRenderTargetTest, TheDestructorGivesTheTargetBack)
{
    Vell::ManagedTexture* target = nullptr;
    {
        Scene scene;
        scene.SetRenderTarget(RenderTargetNumber::A);
        target = scene.GetRenderTargetTexture();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetRefCount(), 1);
    }
    // The texture outlives the scene because the manager keeps it until TearDown unloads
    // unreferenced textures, so its count can still be read here.
    EXPECT_EQ(target->GetRefCount(), 0);
}

} // namespace
