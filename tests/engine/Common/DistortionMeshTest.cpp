#include "DistortionMesh.h"


#include "Bone.h"
#include "ImageTestSupport.h"
#include "PixelTestSupport.h"
#include "MeshPoint.h"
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

// A bone of index 1 beside the skinned points whose pose carries them dy down, and skinning
// weights that give a point to it whole.
Bone* AddLoweringBone(Actor& parent, float dy)
{
    auto* bone = AddChild(parent, new Bone());
    bone->SetIndex(1);
    bone->SetRefLength(100.0f);
    bone->SetPosition(Vector2(0.0f, dy));
    return bone;
}

SkinningWeights WholeToBoneOne()
{
    SkinningWeights weights;
    weights.Pairs[0] = {1, 1.0f};
    return weights;
}

class DistortionMeshTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite() { SetUpTextures("mesh"); }

    static std::string PutScene(const std::string& name, const std::string& actors)
    {
        TextureTest::WriteFile(s_root + "/mesh", name, "\"Vell::Scene\" {\r\n\tActors [\r\n" + actors + "\t]\r\n}\r\n");
        return "mesh/" + name;
    }

    // One frame of the tree as the application draws it; the quads it drew.
    std::vector<RenderCall> DrawQuads(Actor& root)
    {
        m_recorder.ClearCalls();
        root.AcquireResources();
        root.RenderSubtree();
        root.ReleaseResources();
        return Calls("DrawTexturedQuad2D");
    }

    static std::vector<std::string> PointNames(const DistortionMesh& mesh)
    {
        std::vector<std::string> names;
        for (const Actor* child : mesh.GetChildren())
            names.push_back(child->GetName());
        return names;
    }
};

// Test that a point lies at its Position, or anchored in its parent graphic's rectangle at
// Anchor x Size plus Position; anchored under a parent that is no graphic it lies at (0, 0).
TEST_F(DistortionMeshTests, APointIsAnchoredInItsParentsRectangle)
{
    struct Case {
        Vector2 anchor;
        Vector2 position;
        bool graphicParent;
        Vector2 expected;
    } cases[] = {
        {{1, 1}, {-10, 0}, true, {190, 100}},
        {{0, 0}, {-10, 5}, true, {-10, 5}},
        {{0.0005f, 0}, {3, 4}, true, {3, 4}},
        {{0.5f, 0}, {0, 1}, true, {100, 1}},
        {{1, 1}, {-10, 0}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Actor> parent(c.graphicParent ? static_cast<Actor*>(new Graphic()) : new Actor());
        parent->SetContainer(true);
        if (auto* graphic = DynamicCast<Graphic>(parent.get()))
            graphic->SetSize(200.0f, 100.0f);
        auto* point = AddChild(*parent, new PointObject());
        point->SetAnchor(c.anchor);
        point->SetPosition(c.position);
        EXPECT_EQ(point->GetPosition(), c.expected) << c.anchor.X << "," << c.anchor.Y;
        Matrix32 local;
        EXPECT_EQ(point->GetLocalTransform(local), Matrix32::MakeTranslation(c.expected));
    }
}

// Test that a skinned point is carried by its grandparent's bones through its parent's space.
TEST_F(DistortionMeshTests, ASkinnedPointFollowsItsGrandparentsBones)
{
    Scene scene;
    AddLoweringBone(scene, 50.0f);
    auto* graphic = AddChild(scene, new Graphic());
    graphic->SetContainer(true);
    graphic->SetPosition(10.0f, 0.0f);
    auto* point = AddChild(*graphic, new PointObject());
    point->SetPosition(Vector2(5.0f, 0.0f));
    point->SetSkinningWeights(WholeToBoneOne());
    scene.Update(0);
    // The bone moved its reference pose down by 50: so does the point, in its parent's space.
    EXPECT_NEAR(point->GetPosition().X, 5.0f, 1e-3f);
    EXPECT_NEAR(point->GetPosition().Y, 50.0f, 1e-3f);
    const Vector2 transformed = point->GetTransformedPosition(Matrix32::MakeTranslation(Vector2(10.0f, 0.0f)),
                                                              Vector2(0.0f, 0.0f), &scene.GetBoneStates());
    EXPECT_NEAR(transformed.X, 15.0f, 1e-3f);
    EXPECT_NEAR(transformed.Y, 50.0f, 1e-3f);
}

// Test that a 1 x 1 mesh has four points named by row and column at its rectangle's corners and
// draws one quad over them, corners in order, with the region's texture coordinates and the
// points' colours under the tint; the default mesh has 3 x 3 points and draws four quads.
TEST_F(DistortionMeshTests, AMeshDrawsOneQuadPerCell)
{
    Scene scene;
    auto* mesh = AddChild(scene, new DistortionMesh());
    EXPECT_EQ(mesh->GetChildren().GetCount(), 9u);
    EXPECT_TRUE(mesh->IsSourceUpToDate());
    mesh->SetTexturePath("mesh/solid?000000400200");
    mesh->SetSize(Vector2(40.0f, 20.0f));
    mesh->SetPosition(5.0f, 6.0f);
    scene.Update(0);
    EXPECT_EQ(DrawQuads(scene).size(), 4u);

    mesh->SetNumRows(1);
    mesh->SetNumCols(1);
    EXPECT_FALSE(mesh->IsSourceUpToDate());
    EXPECT_TRUE(DrawQuads(scene).empty()) << "points that do not match the grid draw nothing";
    mesh->UpdateSource();
    EXPECT_TRUE(mesh->IsSourceUpToDate());
    EXPECT_EQ(PointNames(*mesh), (std::vector<std::string>{"0;0", "0;1", "1;0", "1;1"}));
    EXPECT_EQ(mesh->GetPoint(1, 0)->GetUV(), Vector2(0.0f, 1.0f));
    mesh->GetPoint(1, 1)->SetColor(Color(0x80FF0000u));
    mesh->SetColor(Color(0xFF00FF00u));
    scene.Update(0);

    const std::vector<RenderCall> quads = DrawQuads(scene);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Points, (std::vector<Vector2>{{5, 6}, {45, 6}, {45, 26}, {5, 26}}));
    EXPECT_EQ(quads[0].TexCoords, (std::vector<Vector2>{{0, 0}, {0.5f, 0}, {0.5f, 0.25f}, {0, 0.25f}}));
    EXPECT_EQ(quads[0].Color, Color(0xFF00FF00u));
    // The mesh hands its parent's transform on: the vertices carry its own.
    EXPECT_EQ(quads[0].World, Matrix32::Identity());
    EXPECT_EQ(quads[0].Texture, TextureManager::Instance()->FindTexture(Name("solid")));

    mesh->GetPoint(0, 1)->SetPosition(Vector2(10.0f, -6.0f));
    EXPECT_EQ(DrawQuads(scene)[0].Points[1], Vector2(55.0f, 0.0f));
    EXPECT_EQ(FailureOf([&] { mesh->GetPoint(2, 0); }), "Index out of bounds (Common/DistortionMesh:41)");
}

// Test that NumRows or NumCols of 0 or less build and draw one cell on that axis instead of
// dividing by zero, and that a grid beyond the largest size is refused as it is read.
TEST_F(DistortionMeshTests, DegenerateAndHugeGridsAreSafe)
{
    for (const int cells : {0, -3}) {
        Scene scene;
        auto* mesh = AddChild(scene, new DistortionMesh());
        mesh->SetTexturePath("mesh/solid");
        mesh->SetNumRows(cells);
        mesh->SetNumCols(2);
        mesh->UpdateSource();
        EXPECT_EQ(mesh->GetNumRows(), cells) << "the stored value is kept";
        EXPECT_EQ(PointNames(*mesh), (std::vector<std::string>{"0;0", "0;1", "0;2", "1;0", "1;1", "1;2"}));
        for (const Actor* child : mesh->GetChildren()) {
            const Vector2 anchor = static_cast<const MeshPoint*>(child)->GetAnchor();
            EXPECT_TRUE(std::isfinite(anchor.X) && std::isfinite(anchor.Y)) << child->GetName();
        }
        scene.Update(0);
        EXPECT_EQ(DrawQuads(scene).size(), 2u);
    }

    DistortionMesh mesh;
    EXPECT_EQ(FailureOf([&] { mesh.SetNumCols(DistortionMesh::MaxCells + 1); }),
              "NumCols 1025 is out of range: a mesh has at most 1024 cells on an axis (Common/DistortionMesh:58)");
    const std::string path = PutScene("huge.scene", "\t\t\"Vell::DistortionMesh\" {\r\n\t\t\tNumRows 2000000000\r\n"
                                                    "\t\t}\r\n");
    EXPECT_EQ(FailureOf([&] { delete LoadActor(path); }),
              "NumRows 2000000000 is out of range: a mesh has at most 1024 cells on an axis "
              "(Common/DistortionMesh:58)");
}

// Test that a mesh skins each vertex with its parent's bones.
TEST_F(DistortionMeshTests, AMeshSkinsItsVerticesWithItsParentsBones)
{
    Scene scene;
    AddLoweringBone(scene, 30.0f);
    auto* mesh = AddChild(scene, new DistortionMesh());
    mesh->SetTexturePath("mesh/solid");
    mesh->SetNumRows(1);
    mesh->SetNumCols(1);
    mesh->UpdateSource();
    mesh->GetPoint(1, 1)->SetSkinningWeights(WholeToBoneOne());
    scene.Update(0);
    const std::vector<RenderCall> quads = DrawQuads(scene);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Points[0], Vector2(0.0f, 0.0f));
    EXPECT_NEAR(quads[0].Points[2].X, 100.0f, 1e-3f);
    EXPECT_NEAR(quads[0].Points[2].Y, 130.0f, 1e-3f);
}

// Test that a mesh is hit in its rectangle under its own transform, and that its points show
// handles and are hit only in the scene tool, and then only while the mesh is highlighted.
TEST_F(DistortionMeshTests, HandlesAndHitsDependOnTheEditMode)
{
    Scene scene;
    auto* mesh = AddChild(scene, new DistortionMesh());
    mesh->SetTexturePath("mesh/solid");
    mesh->SetPosition(100.0f, 0.0f);
    mesh->SetHitTestMethod(HitTestMethod::BoundingRect);
    scene.Update(0);
    EXPECT_TRUE(mesh->HitTestPoint(Vector2(150.0f, 50.0f)));
    EXPECT_FALSE(mesh->HitTestPoint(Vector2(50.0f, 50.0f)));
    EXPECT_FALSE(mesh->GetPoint(0, 0)->HitTestPoint(Vector2(100.0f, 0.0f)));
    DrawQuads(scene);
    EXPECT_TRUE(Calls("DrawCircle2d").empty());

    SetEditorMode(1);
    RenderState handle;
    handle.Transform = Matrix32::MakeTranslation(Vector2(100.0f, 0.0f));
    EXPECT_TRUE(mesh->GetPoint(0, 0)->HitTest(handle, Vector2(102.0f, 2.0f)));
    EXPECT_FALSE(mesh->GetPoint(0, 0)->HitTest(handle, Vector2(106.0f, 0.0f)));
    DrawQuads(scene);
    EXPECT_TRUE(Calls("DrawCircle2d").empty()) << "the mesh is not highlighted";
    mesh->SetAttribute(Actor::ShowChildHandles, true);
    DrawQuads(scene);
    const std::vector<RenderCall> circles = Calls("DrawCircle2d");
    ASSERT_EQ(circles.size(), 9u);
    // The handles lie in the mesh's space: the last drawn is point 0;0 at the mesh's origin.
    EXPECT_EQ(circles.back().World, Matrix32::MakeTranslation(Vector2(100.0f, 0.0f)));
}

// Test that a mesh read from a scene file keeps its points (with their displacements) and
// resolves its texture against the file's directory.
TEST_F(DistortionMeshTests, AMeshIsReadFromASceneFile)
{
    std::string points;
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c)
            points += "\t\t\t\t\"Vell::MeshPoint\" {\r\n\t\t\t\t\tName \"" + std::to_string(r) + ";" + std::to_string(c) +
                      "\"\r\n\t\t\t\t\tAnchor [ " + std::to_string(c) + " " + std::to_string(r) +
                      " ]\r\n\t\t\t\t\tUV [ " + std::to_string(c) + " " + std::to_string(r) + " ]\r\n" +
                      (r == 1 && c == 1 ? "\t\t\t\t\tPosition [ 4 2 ]\r\n" : "") + "\t\t\t\t}\r\n";
    const std::string path = PutScene("flag.scene", "\t\t\"Vell::DistortionMesh\" {\r\n"
                                                    "\t\t\tName \"flag\"\r\n"
                                                    "\t\t\tTexturePath \"solid.png\"\r\n"
                                                    "\t\t\tNumRows 1\r\n"
                                                    "\t\t\tNumCols 1\r\n"
                                                    "\t\t\tActors [\r\n" +
                                                        points + "\t\t\t]\r\n\t\t}\r\n");
    std::unique_ptr<Actor> root(LoadActor(path));
    auto* mesh = DynamicCast<DistortionMesh>(root->FindChild("flag", false));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTextureName(), "mesh/solid");
    EXPECT_TRUE(mesh->IsSourceUpToDate());
    EXPECT_FALSE(mesh->HasMissingTexture());
    root->Update(0);
    const std::vector<RenderCall> quads = DrawQuads(*root);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Points[2], Vector2(104.0f, 102.0f));
    std::unique_ptr<Actor> copy(mesh->Clone());
    EXPECT_EQ(copy->GetChildren().GetCount(), 4u) << "a copy holds the points of the original only";
}

// Meshes drawn through the Direct3D 8 renderer, to confirm the quads' corners and texture
// coordinates down to pixels.
class MeshPixels : public ImageTest::QuadPixelsTest {
protected:
    static void SetUpTestSuite() { SetUpQuad("meshpixels"); }
};

// Test that a mesh of two cells shows its texture once over its rectangle, one texel per pixel
// at its natural size, the cells meeting without a seam.
TEST_F(MeshPixels, AMeshShowsItsTextureOverItsCells)
{
    Scene scene;
    auto* mesh = AddChild(scene, new DistortionMesh());
    mesh->SetTexturePath("meshpixels/quad");
    mesh->SetNumRows(1);
    mesh->UpdateSource();
    mesh->SetPosition(10.0f, 10.0f);
    mesh->SetSize(Vector2(4.0f, 4.0f));
    scene.Update(0);
    scene.AcquireResources();
    DrawFrame(kBlack, [&] { scene.RenderSubtree(); });
    scene.ReleaseResources();

    const std::uint32_t row[] = {kBlack, kRed, kRed, kBlue, kBlue, kBlack};
    for (int y : {10, 13})
        for (int x = 9; x <= 14; ++x)
            EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(x, y), row[x - 9], 1)) << x << "," << y;
    EXPECT_EQ(DX8Testing::CountOther(m_gameFrame, kBlack), 16);
}

} // namespace
