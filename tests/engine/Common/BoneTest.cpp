#include "Bone.h"

#include "Image.h"
#include "ImageTestSupport.h"
#include "Scene.h"
#include "SceneFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using ImageTest::AddChild;
using ImageTest::FailureOf;

namespace {

constexpr float kTolerance = 1e-3f;

using ImageTest::ExpectNear;

void ExpectNear(const Matrix32& actual, const Matrix32& expected)
{
    ExpectNear(actual.XBasis, expected.XBasis, "x basis");
    ExpectNear(actual.YBasis, expected.YBasis, "y basis");
    ExpectNear(actual.Translation, expected.Translation, "translation");
}

Bone* AddBone(Actor& parent, int index, const Vector2& position, float rotation, float length)
{
    Bone* bone = AddChild(parent, new Bone());
    bone->SetIndex(index);
    bone->SetPosition(position);
    bone->SetRotation(rotation);
    bone->SetLength(length);
    return bone;
}

SkinningWeights OneBone(int index, float weight)
{
    SkinningWeights weights;
    weights.Pairs[0] = {index, weight};
    return weights;
}

class BoneTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite() { SetUpTextures("bone"); }

    // A scene file of the suite's directory; returns its bundle path.
    static std::string PutScene(const std::string& name, const std::string& bones)
    {
        TextureTest::WriteFile(s_root + "/bone", name,
                               "\"Vell::Scene\" {\r\n\tActors [\r\n" + bones + "\t]\r\n}\r\n");
        return "bone/" + name;
    }
};

// Test that a bone writes its pose into its parent's table on every step: origin, angle, length
// and the end one length along the angle; a bone without Index or parent writes nothing.
TEST_F(BoneTests, ABoneWritesItsPoseIntoItsParentsTable)
{
    Scene scene;
    Bone* bone = AddBone(scene, 2, Vector2(10.0f, 20.0f), 90.0f, 50.0f);
    scene.Update(0);
    ASSERT_EQ(scene.GetBoneStates().GetCount(), 3);
    const BoneState& entry = scene.GetBoneStates().GetBone(2);
    ExpectNear(entry.Origin, Vector2(10.0f, 20.0f));
    EXPECT_EQ(entry.Angle, 90.0f);
    EXPECT_EQ(entry.Length, 50.0f);
    ExpectNear(entry.End, Vector2(10.0f, 70.0f));
    ExpectNear(bone->GetComputedEnd(), entry.End);
    EXPECT_EQ(bone->GetComputedAngle(), 90.0f);
    // RefLength 0: no skin transform.
    EXPECT_EQ(entry.SkinTransform, Matrix32::Identity());

    bone->SetRotation(0.0f);
    scene.Update(10);
    ExpectNear(scene.GetBoneStates().GetBone(2).End, Vector2(60.0f, 20.0f));

    Scene other;
    AddBone(other, 0, Vector2(1.0f, 1.0f), 0.0f, 10.0f);
    other.Update(0);
    EXPECT_EQ(other.GetBoneStates().GetCount(), 0);
    Bone orphan;
    orphan.SetIndex(1);
    orphan.Update(0);
    EXPECT_EQ(orphan.GetBoneStates().GetCount(), 0);
}

// Test that a bone hanging from a base bone starts relative to the base's end: Position.x in
// base lengths along it, Position.y in units across it, and turns with it.
TEST_F(BoneTests, ABoneWithABaseStartsFromTheBasesEnd)
{
    struct Case {
        float baseRotation;
        Vector2 position;
        Vector2 origin;
        float angle;
    } cases[] = {
        {0.0f, {0.0f, 0.0f}, {100.0f, 0.0f}, 30.0f},
        {0.0f, {1.0f, 0.0f}, {200.0f, 0.0f}, 30.0f},
        {0.0f, {0.0f, 10.0f}, {100.0f, 10.0f}, 30.0f},
        {90.0f, {0.0f, 10.0f}, {-10.0f, 100.0f}, 120.0f},
        {90.0f, {0.5f, 0.0f}, {0.0f, 150.0f}, 120.0f},
    };
    for (const Case& c : cases) {
        Scene scene;
        // The dependent bone comes first: the base (after it) is updated first.
        Bone* child = AddBone(scene, 2, c.position, 30.0f, 40.0f);
        child->SetBaseIndex(1);
        AddBone(scene, 1, Vector2(0.0f, 0.0f), c.baseRotation, 100.0f);
        scene.Update(0);
        const std::string what = "base " + std::to_string(c.baseRotation) + ", position " +
                                 std::to_string(c.position.X) + "," + std::to_string(c.position.Y);
        ExpectNear(child->GetComputedOrigin(), c.origin, what);
        EXPECT_NEAR(child->GetComputedAngle(), c.angle, kTolerance) << what;
        ExpectNear(scene.GetBoneStates().GetBone(2).Origin, c.origin, what);
    }
}

// Test that the skin transform carries points from the reference pose to the current pose,
// stretched along the bone by Length / RefLength, and that a RefLength of 0 deforms nothing.
TEST_F(BoneTests, TheSkinTransformCarriesTheReferencePoseToTheCurrentOne)
{
    struct Case {
        const char* what;
        Vector2 refPosition;
        float refRotation;
        float refLength;
        Vector2 position;
        float rotation;
        float length;
        Vector2 point;
        Vector2 skinned;
    } cases[] = {
        {"rest", {0, 0}, 0, 100, {0, 0}, 0, 100, {30, 5}, {30, 5}},
        {"twice the length", {0, 0}, 0, 100, {0, 0}, 0, 200, {30, 5}, {60, 5}},
        {"turned", {0, 0}, 0, 100, {0, 0}, 90, 100, {30, 0}, {0, 30}},
        {"moved", {0, 0}, 0, 100, {10, 10}, 0, 100, {30, 0}, {40, 10}},
        {"from a turned, moved reference", {10, 0}, 90, 50, {0, 0}, 0, 50, {10, 20}, {20, 0}},
        {"no reference length", {0, 0}, 0, 0, {10, 10}, 90, 200, {30, 5}, {30, 5}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Bone* bone = AddBone(scene, 1, c.position, c.rotation, c.length);
        bone->SetRefPosition(c.refPosition);
        bone->SetRefRotation(c.refRotation);
        bone->SetRefLength(c.refLength);
        scene.Update(0);
        ExpectNear(scene.GetBoneStates().Skin(c.point, OneBone(1, 1.0f)), c.skinned, c.what);
    }
}

// Test that a skinned image follows its bone as an affine whole and draws with that transform,
// in child order among its unskinned siblings.
TEST_F(BoneTests, ASkinnedImageDrawsWhereItsBoneCarriesIt)
{
    Scene scene;
    auto* front = AddChild(scene, new Image());
    auto* arm = AddChild(scene, new Image());
    Bone* bone = AddBone(scene, 1, Vector2(0.0f, 0.0f), 90.0f, 100.0f);
    bone->SetRefLength(100.0f);
    front->SetTexturePath("bone/solid");
    arm->SetTexturePath("bone/mask");
    arm->SetPosition(30.0f, 0.0f);
    arm->SetSize(Vector2(10.0f, 10.0f));
    arm->SetSkinningWeights(OneBone(1, 1.0f));
    scene.Update(0);
    m_recorder.ClearCalls();
    scene.AcquireResources();
    scene.RenderSubtree();
    scene.ReleaseResources();

    const std::vector<RenderCall> draws = Calls("DrawTexturedRect2d");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Texture, TextureManager::Instance()->FindTexture(Name("mask")));
    // Turned a quarter about the bone's origin: (30, 0) lands on (0, 30).
    ExpectNear(draws[0].World, Matrix32(Vector2(0.0f, 1.0f), Vector2(-1.0f, 0.0f), Vector2(0.0f, 30.0f)));
    EXPECT_EQ(draws[1].Texture, TextureManager::Instance()->FindTexture(Name("solid")));
    EXPECT_EQ(draws[1].World, Matrix32::Identity());

    // The skinned image is hit where it is drawn.
    EXPECT_TRUE(arm->HitTestPoint(Vector2(-5.0f, 31.0f)));
    EXPECT_FALSE(arm->HitTestPoint(Vector2(35.0f, 5.0f)));
}

// Test that the gizmo is drawn in the scene tool only, only while the parent shows its
// children's handles, in the bone's frame; selected, with its two influence capsules.
TEST_F(BoneTests, TheGizmoIsDrawnInTheSceneToolOnly)
{
    Scene scene;
    Bone* bone = AddBone(scene, 1, Vector2(10.0f, 0.0f), 90.0f, 100.0f);
    scene.Update(0);
    auto draw = [&] {
        m_recorder.ClearCalls();
        scene.RenderSubtree();
        return m_recorder.GetNames();
    };
    EXPECT_TRUE(draw().empty());
    scene.SetAttribute(Actor::ShowChildHandles, true);
    SetEditorMode(2);
    EXPECT_TRUE(draw().empty());
    SetEditorMode(1);
    scene.SetAttribute(Actor::ShowChildHandles, false);
    EXPECT_TRUE(draw().empty());
    scene.SetAttribute(Actor::ShowChildHandles, true);

    const std::vector<std::string> names = draw();
    EXPECT_EQ(std::count(names.begin(), names.end(), "DrawLines"), 1);
    const std::vector<RenderCall> outline = Calls("DrawLines");
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].Args, "8 2 #FF2020FF");
    ExpectNear(outline[0].World, Matrix32(Vector2(0.0f, 1.0f), Vector2(-1.0f, 0.0f), Vector2(10.0f, 0.0f)));
    ASSERT_EQ(Calls("DrawGradientCircle2d").size(), 1u);
    EXPECT_EQ(Calls("DrawGradientCircle2d")[0].Color, Color(0xFF2020FFu));

    bone->SetIKStopper(false);
    bone->SetAttribute(Actor::Highlighted, true);
    draw();
    EXPECT_TRUE(Calls("DrawGradientCircle2d").empty());
    const std::vector<RenderCall> lines = Calls("DrawLines");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Args, "8 2 #FF00FF00");
    // Two sides and two half circles of 20 steps: 42 segments.
    EXPECT_EQ(lines[1].Args, "84 2 #FFFFFF00");
    EXPECT_EQ(lines[2].Args, "84 2 #FFFF0000");
    EXPECT_EQ(m_recorder.GetTransformDepth(), 0u);
}

// Test that a bone is hit in the scene tool only, within the band along it whose half-width is
// a tenth of its length, within 5 to 10.
TEST_F(BoneTests, ABoneIsHitAlongItsBandInTheSceneTool)
{
    struct Case {
        float length;
        Vector2 local;
        bool hit;
    } cases[] = {
        {100, {50, 9.9f}, true},   {100, {50, 10}, false}, {100, {0, 0}, false},
        {100, {99, -9.9f}, true},  {100, {100, 0}, false}, {-100, {-50, 0}, true},
        {-100, {50, 0}, false},    {20, {10, 4.9f}, true}, {20, {10, 5}, false},
        {300, {150, 9.9f}, true},  {300, {150, 10}, false},
    };
    RenderState parent;
    parent.Transform = Matrix32::MakeTranslation(Vector2(5.0f, 5.0f));
    for (const Case& c : cases) {
        Scene scene;
        Bone* bone = AddBone(scene, 1, Vector2(0.0f, 0.0f), 0.0f, c.length);
        scene.Update(0);
        RenderState state;
        bone->ComputeRenderState(state, parent);
        const Vector2 point = state.Transform.TransformPoint(c.local);
        SetEditorMode(1);
        EXPECT_EQ(bone->HitTest(state, point), c.hit) << c.length << " at " << c.local.X << "," << c.local.Y;
        SetEditorMode(0);
        EXPECT_FALSE(bone->HitTest(state, point));
    }
}

// Test that a bone's children lie in its frame, with the tint and blend mode of its parent.
TEST_F(BoneTests, ChildrenOfABoneLieInItsFrame)
{
    Scene scene;
    Bone* bone = AddBone(scene, 1, Vector2(10.0f, 0.0f), 90.0f, 100.0f);
    scene.Update(0);
    RenderState parent;
    parent.Transform = Matrix32::MakeTranslation(Vector2(100.0f, 0.0f));
    parent.Tint = Color(0x80FF0000u);
    parent.Blend = static_cast<std::int32_t>(BlendMode::Add);
    RenderState state;
    bone->ComputeRenderState(state, parent);
    ExpectNear(state.Transform, Matrix32(Vector2(0.0f, 1.0f), Vector2(-1.0f, 0.0f), Vector2(110.0f, 0.0f)));
    EXPECT_EQ(state.Tint, parent.Tint);
    EXPECT_EQ(state.Blend, parent.Blend);
    Matrix32 transform;
    ExpectNear(bone->GetTransform(transform).Translation, Vector2(10.0f, 0.0f));
}

// Test that bone indices outside 0..65535 are refused as they are set, so that a file naming
// one fails to read (under a read guard) instead of writing outside the table or allocating a
// table of billions of entries.
TEST_F(BoneTests, ImpossibleBoneIndicesFromFilesAreRefused)
{
    Bone bone;
    EXPECT_EQ(FailureOf([&] { bone.SetIndex(-1); }), "Bone index -1 is out of range 0..65535 (Common/Skinning:31)");
    EXPECT_EQ(FailureOf([&] { bone.SetBaseIndex(65536); }),
              "Bone index 65536 is out of range 0..65535 (Common/Skinning:31)");
    EXPECT_EQ(bone.GetIndex(), 0);
    EXPECT_EQ(bone.GetBaseIndex(), 0);
    bone.SetIndex(65535);
    EXPECT_EQ(bone.GetIndex(), 65535);

    const std::string huge = PutScene("huge.scene", "\t\t\"Vell::Bone\" {\r\n\t\t\tIndex 2000000000\r\n\t\t}\r\n");
    EXPECT_EQ(FailureOf([&] { delete LoadActor(huge); }),
              "Bone index 2000000000 is out of range 0..65535 (Common/Skinning:31)");
    const std::string negative =
        PutScene("negative.scene", "\t\t\"Vell::Bone\" {\r\n\t\t\tIndex 1\r\n\t\t\tBaseIndex -3\r\n\t\t}\r\n");
    EXPECT_EQ(FailureOf([&] { delete LoadActor(negative); }),
              "Bone index -3 is out of range 0..65535 (Common/Skinning:31)");
}

// Test that a bone read from a file takes its properties, and that tracks of the load-only
// "SkinningScale" and "SkinningFalloff" are read and dropped.
TEST_F(BoneTests, ABoneIsReadFromASceneFile)
{
    const std::string path = PutScene("arm.scene", "\t\t\"Vell::Bone\" {\r\n"
                                                    "\t\t\tName \"upper\"\r\n"
                                                    "\t\t\tPosition [ 1 2 ]\r\n"
                                                    "\t\t\tLength 40\r\n"
                                                    "\t\t\tIndex 3\r\n"
                                                    "\t\t\tBaseIndex 1\r\n"
                                                    "\t\t\tRefLength 20\r\n"
                                                    "\t\t\tSkinningScale 4\r\n"
                                                    "\t\t\tAnimators [\r\n"
                                                    "\t\t\t\t\"Vell::TypedAnimator<float>\" {\r\n"
                                                    "\t\t\t\t\tProperty \"SkinningFalloff@Vell::Bone\"\r\n"
                                                    "\t\t\t\t\tFrames [ 0 ]\r\n"
                                                    "\t\t\t\t\tAttributes [ 0 ]\r\n"
                                                    "\t\t\t\t\tKeys [ 1.00000 ]\r\n"
                                                    "\t\t\t\t}\r\n"
                                                    "\t\t\t]\r\n"
                                                    "\t\t}\r\n");
    std::unique_ptr<Actor> root(LoadActor(path));
    auto* bone = DynamicCast<Bone>(root->FindChild("upper", false));
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->GetPosition(), Vector2(1.0f, 2.0f));
    EXPECT_EQ(bone->GetLength(), 40.0f);
    EXPECT_EQ(bone->GetIndex(), 3);
    EXPECT_EQ(bone->GetBaseIndex(), 1);
    EXPECT_EQ(bone->GetRefLength(), 20.0f);
    EXPECT_EQ(bone->GetSkinningScale(), 0.0f);
    EXPECT_EQ(bone->GetAnimators().GetCount(), 0u);
    // Defaults stay.
    EXPECT_TRUE(bone->GetIKStopper());
    EXPECT_EQ(bone->GetEffectiveRadius(), 100.0f);
    EXPECT_EQ(bone->GetFadeoutZone(), 50.0f);
}

} // namespace
