// Vell::Graphic: visibility, the local transform and render state, anchoring, hit tests, hover
// cursors and the natural size.
#include "Graphic.h"

#include "ActorTestSupport.h"
#include "BlendMode.h"
#include "CursorManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ActorTest;
using Vell::Graphic;
using Vell::Vector2;

namespace {

// Adds nothing to SceneFixture. The tests build their scenes from Box graphics on the stack, so
// each tree is destroyed at the end of its test or loop pass.
class GraphicTest : public SceneFixture {};

// A handle that answers hit tests within one unit of (5, 5), as point handles do in the scene
// tool.
class Handle : public Vell::RTTIClass<Handle, Vell::Actor> {
public:
    // Maps the point into the handle's own space with the inverse of the state's transform and
    // measures it from (5, 5). Comparing the squared length with 1 avoids a square root: (5.5,
    // 5.5) gives 0.5 and hits, while (6, 6) gives 2 and misses.
    bool HitTest(const Vell::RenderState& state, const Vector2& point) override
    {
        const Vector2 local = state.Transform.GetInverse().TransformPoint(point) - Vector2(5.0f, 5.0f);
        return local.GetLengthSquared() <= 1.0f;
    }
};

// The tolerance of 0.01 per axis absorbs float rounding from rotations and inverse matrices; a
// 90-degree turn, for example, does not give an exact zero.
void ExpectNear(const Vector2& actual, const Vector2& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 0.01f);
    EXPECT_NEAR(actual.Y, expected.Y, 0.01f);
}

// Test that a graphic new in a tree is not drawn, hit or asked for a cursor before the tree was
// updated once, and again after it moved to another parent.
TEST_F(GraphicTest, InvisibleUntilItsFirstUpdate)
{
    // The manager is installed so that SetCursor can register the cursor and hand out an id. It is
    // cleared at the end, so the application keeps no pointer to this stack object.
    Vell::CursorManager cursors;
    Vell::Application::Instance()->SetCursorManager(&cursors);
    Box cursor("cursor");
    // Each marker's frame is the marker count before it is added, so Loop sits at frame 0 and
    // FadeOut at frame 1.
    for (const char* name : {"Loop", "FadeOut"}) {
        auto* marker = new Vell::Marker;
        marker->SetName(name);
        marker->SetFrame(cursor.GetMarkers().GetCount());
        cursor.GetMarkers().Add(marker);
    }

    Box root("root");
    // The root is updated before the box is added, so the box is the only member of the tree that
    // has never been updated.
    root.Update(0);
    Box* box = AddChild(root, new Box("box"));
    box->SetCursor(1, &cursor);
    ASSERT_NE(box->GetCursorId(1), 0);
    const Vector2 inside(5.0f, 5.0f);
    // Renders once, then collects four facts: the box is visible, it is hit at (5, 5), two draws
    // were logged (root and box), and the cursor found at that point for slot 1 is the box's.
    auto snapshot = [&] {
        Log().clear();
        root.RenderSubtree();
        return std::vector<bool>{box->IsVisible(), box->HitTestPoint(inside), LogOf("draw ").size() == 2,
                                 root.GetCursorAt(Vell::RenderState(), 1, inside) == box->GetCursorId(1)};
    };
    // Before the first update the box fails all four checks, even though it sits inside the
    // updated root.
    EXPECT_EQ(snapshot(), (std::vector<bool>{false, false, false, false}));
    root.Update(0);
    EXPECT_EQ(snapshot(), (std::vector<bool>{true, true, true, true}));

    Box other("other");
    // RemoveAt hands the box over to the unique_ptr until Add takes it. Attaching it to another
    // parent makes it invisible again until that parent updates.
    std::unique_ptr<Vell::Actor> moved(root.GetChildren().RemoveAt(0));
    other.GetChildren().Add(moved.release());
    EXPECT_FALSE(box->IsVisible());
    other.Update(0);
    EXPECT_TRUE(box->IsVisible());

    // Clear destroys the box, so the template count can only fall to 0 through the box's
    // destructor.
    other.GetChildren().Clear();
    EXPECT_EQ(cursors.GetTemplateCount(), 0) << "the destructor unregisters the cursor";
    Vell::Application::Instance()->SetCursorManager(nullptr);
}

TEST_F(GraphicTest, VisibilityByFlagAlphaAndEditAttributes)
{
    // Mode 0 ignores the edit attributes. In mode 2, ShownWhileEditing overrides both a false flag
    // and zero alpha. In mode 1, HiddenWhileEditing wins when both attributes are set.
    const struct {
        int editMode;
        bool visible;
        std::uint32_t alpha;
        std::uint32_t attributes;
        bool expected;
    } rows[] = {
        {0, true, 0xFF, 0, true},
        {0, false, 0xFF, 0, false},
        {0, true, 0x00, 0, false},
        {0, true, 0x01, 0, true},
        {0, true, 0x00, Vell::Actor::ShownWhileEditing, false},
        {2, true, 0x00, Vell::Actor::ShownWhileEditing, true},
        {2, false, 0xFF, Vell::Actor::ShownWhileEditing, true},
        {1, true, 0xFF, Vell::Actor::HiddenWhileEditing | Vell::Actor::ShownWhileEditing, false},
        {0, true, 0xFF, Vell::Actor::HiddenWhileEditing, true},
    };
    // Each row gets a fresh box updated once, so the first-update invisibility cannot hide the
    // effect of the row. Hits follow visibility except in mode 1, where the scene tool never hits
    // the graphic itself.
    for (const auto& row : rows) {
        Vell::SetEditorMode(row.editMode);
        Box box("box");
        box.Update(0);
        box.SetVisible(row.visible);
        // Alpha sits in the top byte: row.alpha 0x01 gives 0x01FFFFFF, which still counts as
        // visible. Only an alpha of zero hides the box.
        box.SetColor(Vell::Color(row.alpha << 24 | 0x00FFFFFFu));
        box.SetAttributes(row.attributes);
        EXPECT_EQ(box.IsVisible(), row.expected)
            << "mode " << row.editMode << " visible " << row.visible << " alpha " << row.alpha;
        EXPECT_EQ(box.HitTestPoint(Vector2(1, 1)), row.expected && row.editMode != 1);
    }
}

TEST_F(GraphicTest, BoundingRectHitTest)
{
    // The rectangle includes 0 and excludes the size: 0 hits and 100 misses. A negative width
    // spans from the size up to 0, so -100 is out and 0 is in. A zero or tiny extent, such as a
    // height of 0.0005, covers nothing.
    const struct {
        Vector2 size;
        Vector2 point;
        bool hit;
    } rows[] = {
        {{100, 50}, {0, 0}, true},
        {{100, 50}, {99.9f, 49.9f}, true},
        {{100, 50}, {100, 10}, false},
        {{100, 50}, {10, 50}, false},
        {{100, 50}, {-0.1f, 10}, false},
        {{0, 50}, {0, 10}, false},
        {{100, 0.0005f}, {10, 0}, false},
        {{-100, 100}, {-100, 10}, false},
        {{-100, 100}, {-99.9f, 10}, true},
        {{-100, 100}, {0, 10}, true},
        {{-100, 100}, {0.1f, 10}, false},
    };
    for (const auto& row : rows) {
        Box box("box");
        box.SetSize(row.size);
        box.Update(0);
        EXPECT_EQ(box.HitTestPoint(row.point), row.hit)
            << "size (" << row.size.X << ", " << row.size.Y << ") at (" << row.point.X << ", " << row.point.Y << ")";
    }

    // A graphic scaled to nothing covers nothing.
    Box flat("flat");
    // A zero x scale flattens the box to no area, so even its origin misses.
    flat.SetScale(0.0f, 1.0f);
    flat.Update(0);
    EXPECT_FALSE(flat.HitTestPoint(Vector2(0, 0)));
}

TEST_F(GraphicTest, ContentsSkipAndSceneToolHitTests)
{
    Box root("root");
    root.SetSize(10.0f, 10.0f);
    Box* child = AddChild(root, new Box("child"));
    child->SetPosition(50.0f, 50.0f);
    child->SetSize(10.0f, 10.0f);
    root.Update(0);
    const Vector2 onChild(55.0f, 55.0f);
    const Vector2 onRoot(5.0f, 5.0f);

    // BoundingRect tests only the root's own 10 x 10 rectangle, so the child outside it is missed.
    // Contents asks the children instead: the child is hit unless its entry is disabled. Skip, and
    // an unknown method value 7, hit nothing.
    const struct {
        Vell::HitTestMethod method;
        int editMode;
        bool childDisabled;
        bool onRoot;
        bool onChild;
    } rows[] = {
        {Vell::HitTestMethod::BoundingRect, 0, false, true, false},
        {Vell::HitTestMethod::Contents, 0, false, false, true},
        {Vell::HitTestMethod::Contents, 0, true, false, false},
        {Vell::HitTestMethod::Skip, 0, false, false, false},
        {static_cast<Vell::HitTestMethod>(7), 0, false, false, false},
    };
    for (const auto& row : rows) {
        Vell::SetEditorMode(row.editMode);
        root.SetHitTestMethod(row.method);
        // The disabled flag is set on every pass, so a row that disables the child does not leak
        // into the next one.
        root.GetChildren().SetItemDisabled(0, row.childDisabled);
        EXPECT_EQ(root.HitTestPoint(onRoot), row.onRoot) << static_cast<int>(row.method) << " mode " << row.editMode;
        EXPECT_EQ(root.HitTestPoint(onChild), row.onChild) << static_cast<int>(row.method) << " mode " << row.editMode;
    }

    // The scene tool never hits a graphic itself, only what lies inside it (handles of points
    // and bones), disabled entries included, whatever the method.
    Vell::SetEditorMode(1);
    // The handle becomes child index 1. Its hit area lies within one unit of (5, 5) in root space,
    // which is the onRoot point. The box child at onChild stays unhit in mode 1, because the scene
    // tool never hits a graphic itself.
    AddChild(root, new Handle)->SetName("handle");
    for (bool disabled : {false, true}) {
        root.GetChildren().SetItemDisabled(1, disabled);
        root.SetHitTestMethod(Vell::HitTestMethod::Skip);
        EXPECT_TRUE(root.HitTestPoint(onRoot)) << disabled;
        EXPECT_FALSE(root.HitTestPoint(onChild)) << disabled;
    }
}

TEST_F(GraphicTest, LocalTransformPlacesThePivotOnThePosition)
{
    // The pivot at half of 40 x 20 is the local point (20, 10). The transform must carry it onto
    // the position (100, 50), whatever the scale and rotation do to the axes.
    Box box("box");
    box.SetPosition(100.0f, 50.0f);
    box.SetSize(40.0f, 20.0f);
    box.SetPivot(0.5f, 0.5f);
    box.SetScale(2.0f, 1.0f);
    box.SetRotation(90.0f);
    Vell::Matrix32 local;
    box.GetLocalTransform(local);
    EXPECT_FALSE(box.IsTransformDirty());
    ExpectNear(local.TransformPoint(Vector2(20.0f, 10.0f)), Vector2(100.0f, 50.0f));
    // The x axis turned to +y and doubled; the y axis turned to -x.
    ExpectNear(local.TransformVector(Vector2(1.0f, 0.0f)), Vector2(0.0f, 2.0f));
    ExpectNear(local.TransformVector(Vector2(0.0f, 1.0f)), Vector2(-1.0f, 0.0f));

    // Every set marks the transform dirty, also of an unchanged value.
    const std::vector<std::function<void()>> setters = {
        [&] { box.SetPosition(box.GetPosition()); }, [&] { box.SetRotation(box.GetRotation()); },
        [&] { box.SetScale(box.GetScale()); },       [&] { box.SetPivot(box.GetPivot()); },
        [&] { box.SetSize(box.GetSize()); },
    };
    for (const auto& set : setters) {
        // Reading the local transform clears the dirty flag, as the check after the first read
        // shows. Each setter must therefore raise the flag anew, even when it stores the same
        // value.
        box.GetLocalTransform(local);
        set();
        EXPECT_TRUE(box.IsTransformDirty());
    }
    // Copying the Position property through its PropertyInfo onto the same box marks the transform
    // dirty too.
    const Vell::PropertyInfo* position = Graphic::GetStaticClassInfo().GetProperty("Position", false);
    box.GetLocalTransform(local);
    position->Copy(box, box);
    EXPECT_TRUE(box.IsTransformDirty());
}

TEST_F(GraphicTest, RenderStateModulatesTintAndInheritsDefaultBlend)
{
    // Worked values: the root sits at (10, 0) and the child at (0, 5), so the child's origin lands
    // on (10, 5). The child keeps the default blend and so takes the root's Add, while the opaque
    // box overrides it with its own mode.
    Box root("root");
    root.SetPosition(10.0f, 0.0f);
    root.SetColor(Vell::Color(0x80FFFFFFu));
    root.SetBlendMode(Vell::BlendMode::Add);
    Box* child = AddChild(root, new Box("child"));
    child->SetPosition(0.0f, 5.0f);
    child->SetColor(Vell::Color(0xFF808080u));
    Box* opaque = AddChild(*child, new Box("opaque"));
    opaque->SetBlendMode(Vell::BlendMode::Opaque);
    root.Update(0);

    Vell::RenderState state;
    child->GetRenderState(state);
    EXPECT_EQ(state.Tint, Vell::Color(0x80FFFFFFu).Modulate(Vell::Color(0xFF808080u)));
    EXPECT_EQ(state.Blend, static_cast<int>(Vell::BlendMode::Add));
    ExpectNear(state.Transform.TransformPoint(Vector2(0, 0)), Vector2(10.0f, 5.0f));
    opaque->GetRenderState(state);
    EXPECT_EQ(state.Blend, static_cast<int>(Vell::BlendMode::Opaque));

    // Drawing: each box inside its own bracket, with its world transform and blend factors.
    root.RenderSubtree();
    // The draws come from root, child and opaque in that order, so index 1 is the child: root's
    // blend, the combined tint and the world origin (10, 5).
    const std::vector<RenderCall> draws = Renderer().GetCalls("DrawAabb2d");
    ASSERT_EQ(draws.size(), 3u);
    const Vell::BlendFactors add = Vell::GetBlendFactors(Vell::BlendMode::Add);
    EXPECT_EQ(draws[1].Source, add.Source);
    EXPECT_EQ(draws[1].Destination, add.Destination);
    ExpectNear(draws[1].World.TransformPoint(Vector2(0, 0)), Vector2(10.0f, 5.0f));
    EXPECT_EQ(draws[1].Color, Vell::Color(0x80FFFFFFu).Modulate(Vell::Color(0xFF808080u)));
}

TEST_F(GraphicTest, SkinnedGraphicFollowsItsParentsBones)
{
    Box root("root");
    // Bone 1 with weight 0.5 moves the box by half of the bone's translation. Translating by (10,
    // 0) takes (5, 5) to (10, 5); translating by (0, 20) takes it to (5, 15).
    Vell::BoneState& bone = root.GetBoneStates().GetBone(1);
    bone.SkinTransform = Vell::Matrix32::MakeTranslation(Vector2(10.0f, 0.0f));
    Box* box = AddChild(root, new Box("box"));
    box->SetPosition(5.0f, 5.0f);
    Vell::SkinningWeights weights;
    weights.Pairs[0] = {1, 0.5f};
    box->SetSkinningWeights(weights);
    Vell::Matrix32 local;
    box->GetLocalTransform(local);
    ExpectNear(local.TransformPoint(Vector2(0, 0)), Vector2(10.0f, 5.0f));
    // Rebuilt every time while skinned.
    bone.SkinTransform = Vell::Matrix32::MakeTranslation(Vector2(0.0f, 20.0f));
    box->GetLocalTransform(local);
    ExpectNear(local.TransformPoint(Vector2(0, 0)), Vector2(5.0f, 15.0f));
}

TEST_F(GraphicTest, AnchorsFollowTheParentsSize)
{
    using A = Graphic::AnchorBits;
    // The parent grows by (40, 20). AnchorRight shifts x by 40, and CenterH by half, 20. Left with
    // Right widens the box by 40, and with pivot 0.5 its position moves 20. CenterH overrides Left
    // and Right when all three are set.
    const struct {
        std::uint32_t anchors;
        float pivot;
        Vector2 position;
        Vector2 size;
    } rows[] = {
        // The parent grows from (200, 100) by (40, 20); the graphic starts at (10, 10), 50 x 50.
        {0, 0.0f, {10, 10}, {50, 50}},
        {A::AnchorLeft, 0.0f, {10, 10}, {50, 50}},
        {A::AnchorRight, 0.0f, {50, 10}, {50, 50}},
        {A::AnchorLeft | A::AnchorRight, 0.5f, {30, 10}, {90, 50}},
        {A::AnchorCenterH, 0.0f, {30, 10}, {50, 50}},
        {A::AnchorCenterH | A::AnchorLeft | A::AnchorRight, 0.0f, {30, 10}, {50, 50}},
        {A::AnchorBottom, 0.0f, {10, 30}, {50, 50}},
        {A::AnchorTop | A::AnchorBottom, 0.0f, {10, 10}, {50, 70}},
        {A::AnchorCenterV | A::AnchorRight, 0.0f, {50, 20}, {50, 50}},
    };
    for (const auto& row : rows) {
        Box parent("parent");
        parent.SetSize(200.0f, 100.0f);
        Box* box = AddChild(parent, new Box("box"));
        box->SetPosition(10.0f, 10.0f);
        box->SetSize(50.0f, 50.0f);
        box->SetPivot(row.pivot, row.pivot);
        box->SetAnchors(row.anchors);
        // The first update remembers the parent's 200 x 100. The second update, after the resize,
        // moves or stretches the box by the difference from that remembered size.
        parent.Update(0);
        if (row.anchors != 0)
            ExpectNear(box->GetRememberedParentSize(), Vector2(200.0f, 100.0f));
        parent.SetSize(240.0f, 120.0f);
        parent.Update(0);
        SCOPED_TRACE(row.anchors);
        ExpectNear(box->GetPosition(), row.position);
        ExpectNear(box->GetSize(), row.size);
    }
}

// Test that the size the parent had when the graphic was attached counts, not the size at the
// first anchoring: a parent that grows after the attachment moves the graphic in the next step.
TEST_F(GraphicTest, AnchoringTakesTheParentsSizeAtAttachment)
{
    Box parent("parent");
    parent.SetSize(200.0f, 100.0f);
    // The box is attached while the parent is 200 wide, and the parent widens to 300 before any
    // update. The 100-unit shift shows that the size at attachment was remembered.
    auto* box = new Box("box");
    box->SetAnchors(Graphic::AnchorRight);
    AddChild(parent, box);
    parent.SetSize(300.0f, 100.0f);
    parent.Update(0);
    ExpectNear(box->GetPosition(), Vector2(100.0f, 0.0f));

    // Below a parent that is no graphic nothing is anchored.
    TestActor plain("plain");
    // Under a TestActor parent, which is no graphic, the remembered size stays kUnset even after
    // an update.
    Box* orphan = AddChild(plain, new Box("orphan"));
    orphan->SetAnchors(Graphic::AnchorRight);
    plain.Update(0);
    EXPECT_EQ(orphan->GetRememberedParentSize().X, Graphic::kUnset);
}

TEST_F(GraphicTest, DrawnElsewhereIsClearedByEveryStep)
{
    Box box("box");
    // The flag is set before the step, and the step is expected to clear it.
    box.SetDrawnElsewhere(true);
    box.Update(0);
    EXPECT_FALSE(box.IsDrawnElsewhere());
}

} // namespace
