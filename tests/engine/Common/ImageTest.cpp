#include "Image.h"

#include "BlendMode.h"
#include "ImageTestSupport.h"
#include "PixelTestSupport.h"
#include "Scene.h"
#include "SceneFile.h"
#include "Sticker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using ImageTest::AddChild;

namespace {

class ImageTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite() { SetUpTextures("image"); }

    // One frame of the tree as the application draws it.
    static void DrawFrame(Actor& root)
    {
        root.AcquireResources();
        root.RenderSubtree();
        root.ReleaseResources();
    }

    // A scene of Size 200 x 200 holding one updated image of the texture path.
    Image* MakeImage(Scene& scene, const std::string& path, const Vector2& size = Vector2(80.0f, 80.0f))
    {
        Image* image = AddChild(scene, new Image());
        image->SetTexturePath(path);
        image->SetSize(size);
        scene.Update(0);
        return image;
    }
};

// Test that the region suffix and the two texture coordinates choose the part of the texture
// drawn over (0, 0)-Size, and that a name without a well-formed suffix is kept whole.
TEST_F(ImageTests, TheRegionAndTheTexCoordsChooseThePartShown)
{
    struct Case {
        const char* path;
        Vector2 mins;
        Vector2 maxs;
        std::string textureName;
        Vector2 uvMin;
        Vector2 uvMax;
    } cases[] = {
        {"image/Mask.PNG", {0, 0}, {1, 1}, "image/mask", {0, 0}, {1, 1}},
        {"image/mask?000000400400", {0, 0}, {1, 1}, "image/mask", {0, 0}, {0.5f, 0.5f}},
        {"image/mask?000000400400", {0.5f, 0}, {1, 1}, "image/mask", {0.25f, 0}, {0.5f, 0.5f}},
        {"image/mask?400200800600", {0, 0}, {1, 1}, "image/mask", {0.5f, 0.25f}, {1, 0.75f}},
        // The thirteenth character from the end is no '?': the whole text names a texture.
        {"image/mask?00000040040", {0, 0}, {1, 1}, "image/mask?00000040040", {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Scene scene;
        Image* image = MakeImage(scene, c.path, Vector2(40.0f, 30.0f));
        image->SetTexCoordForMins(c.mins);
        image->SetTexCoordForMaxs(c.maxs);
        EXPECT_EQ(image->GetTextureName(), c.textureName);
        m_recorder.ClearCalls();
        scene.AcquireResources();
        ManagedTexture* texture = image->GetHeldTexture();
        scene.RenderSubtree();
        scene.ReleaseResources();

        const std::vector<RenderCall> draws = Calls("DrawTexturedRect2d");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].Texture, texture);
        EXPECT_EQ(draws[0].Points, (std::vector<Vector2>{{0, 0}, {40, 30}}));
        EXPECT_EQ(draws[0].TexCoords, (std::vector<Vector2>{c.uvMin, c.uvMax}));
        EXPECT_EQ(draws[0].Rotation, 0.0f);
        EXPECT_EQ(draws[0].Scale, Vector2(1.0f, 1.0f));
        Vector2 mapped;
        EXPECT_EQ(image->MapTexCoord(mapped, Vector2(1.0f, 1.0f)),
                  (Vector2{image->GetRegion().Right, image->GetRegion().Bottom}));
    }
}

// Test that an image draws inside the drawing bracket with its render state: the world transform
// of its placement, the blend factors and combine mode of its blend mode, and its Color applied
// on top of the tint that already holds it.
TEST_F(ImageTests, AnImageDrawsWithItsRenderState)
{
    Scene scene;
    scene.SetColor(Color(0xFF80FF80u));
    Image* image = MakeImage(scene, "image/mask");
    image->SetPosition(10.0f, 20.0f);
    image->SetScale(2.0f, 0.5f);
    image->SetRotation(90.0f);
    image->SetColor(Color(0x80FFFFFFu));
    image->SetBlendMode(BlendMode::Add);
    scene.Update(0);
    m_recorder.ClearCalls();
    DrawFrame(scene);

    RenderState state;
    image->GetRenderState(state);
    const std::vector<RenderCall> draws = Calls("DrawTexturedRect2d");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].World, state.Transform);
    EXPECT_EQ(state.Tint, Color(0x8080FF80u));
    // Color twice: once in the tint, once on top of it.
    EXPECT_EQ(draws[0].Color, Color(0x4080FF80u));
    EXPECT_EQ(draws[0].Mode, BlendModeToCombineMode(BlendMode::Add));
    EXPECT_EQ(draws[0].Source, GetBlendFactors(BlendMode::Add).Source);
    EXPECT_EQ(draws[0].Destination, GetBlendFactors(BlendMode::Add).Destination);
    EXPECT_EQ(m_recorder.GetTransformDepth(), 0u);
    EXPECT_EQ(m_recorder.GetWorld(), Matrix32::Identity());
}

// Test that only a held texture is drawn: nothing before AcquireResources, after
// ReleaseResources, or while a masked effect draws the image; and that each frame holds one
// reference, given back by the release and by the destructor.
TEST_F(ImageTests, TheTextureIsHeldFromAcquireToRelease)
{
    Scene scene;
    Image* image = MakeImage(scene, "image/mask");
    const std::string name = Name("mask");
    ImageTest::RecordingCollector collector;
    RenderState state;

    scene.RenderSubtree();
    EXPECT_EQ(image->GetTexture(), nullptr);
    EXPECT_EQ(References(name), 0);

    scene.AcquireResources();
    scene.AcquireResources();
    EXPECT_EQ(References(name), 1);
    EXPECT_EQ(image->GetTexture(), image->GetHeldTexture());
    image->SetDrawnElsewhere(true);
    scene.RenderSubtree();
    image->CollectDrawables(state, collector);
    EXPECT_TRUE(collector.items.empty());
    image->SetDrawnElsewhere(false);
    image->CollectDrawables(state, collector);
    ASSERT_EQ(collector.items.size(), 1u);
    EXPECT_EQ(collector.items[0].actor, image);
    EXPECT_EQ(collector.items[0].texture, image->GetHeldTexture());

    scene.ReleaseResources();
    scene.RenderSubtree();
    EXPECT_EQ(References(name), 0);
    EXPECT_TRUE(Calls("DrawTexturedRect2d").empty());

    scene.AcquireResources();
    EXPECT_EQ(References(name), 1);
    delete image;
    EXPECT_EQ(References(name), 0);
}

// Test that the images and the sticker of one scene draw back to front: the child at index 0
// last, each with its own transform (skinned images: BoneTest).
TEST_F(ImageTests, SiblingsDrawBackToFront)
{
    Scene scene;
    scene.SetName("Door");
    auto* note = AddChild(scene, new Sticker());
    auto* front = AddChild(scene, new Image());
    auto* back = AddChild(scene, new Image());
    front->SetTexturePath("image/solid");
    front->SetPosition(50.0f, 0.0f);
    back->SetTexturePath("image/mask");
    scene.Update(0);
    m_recorder.ClearCalls();
    DrawFrame(scene);

    const std::vector<RenderCall> draws = Calls("DrawTexturedRect2d");
    ASSERT_GE(draws.size(), 3u);
    ManagedTexture* mask = TextureManager::Instance()->FindTexture(Name("mask"));
    ManagedTexture* solid = TextureManager::Instance()->FindTexture(Name("solid"));
    EXPECT_EQ(draws[0].Texture, mask);
    EXPECT_EQ(draws[1].Texture, solid);
    EXPECT_EQ(draws[1].World, Matrix32::MakeTranslation(Vector2(50.0f, 0.0f)));
    // Then the sticker: its rectangles, then its caption's glyphs.
    const std::vector<std::string> names = m_recorder.GetNames();
    const auto firstAabb = std::find(names.begin(), names.end(), "DrawAabb2d");
    ASSERT_NE(firstAabb, names.end());
    std::size_t texturedBefore = 0;
    for (auto it = names.begin(); it != firstAabb; ++it)
        texturedBefore += *it == "DrawTexturedRect2d";
    EXPECT_EQ(texturedBefore, 2u);
    EXPECT_EQ(note->GetCaption(), "Door");
    EXPECT_EQ(draws.size(), 2u + 4u);
}

// Test that the pixel test reads the texel under the point through the inverse of the state's
// transform: opaque and alpha-1 texels hit, transparent ones and points outside do not; a
// negative Size mirrors the point with the picture; a region selects the texels read.
TEST_F(ImageTests, ThePixelTestReadsTheTexelUnderThePoint)
{
    struct Case {
        const char* path;
        Vector2 size;
        Vector2 local; // where the point lies in the image's own space
        bool hit;
    } cases[] = {
        {"image/mask", {80, 80}, {5, 5}, true},     // column 0, opaque
        {"image/mask", {80, 80}, {35, 75}, true},   // column 3, alpha 1
        {"image/mask", {80, 80}, {45, 5}, false},   // column 4, transparent
        {"image/mask", {80, 80}, {-1, 5}, false},   // outside
        {"image/mask", {80, 80}, {80, 5}, false},   // the far edge is outside
        {"image/mask", {80, 80}, {5, 80}, false},
        {"image/mask", {-80, 80}, {-5, 5}, true},   // mirrored: column 0
        {"image/mask", {-80, 80}, {-45, 5}, false}, // mirrored: column 4
        {"image/mask", {-80, 80}, {5, 5}, false},   // mirrored: outside
        {"image/mask", {80, -80}, {5, -5}, true},
        {"image/mask", {0.0005f, 80}, {0, 5}, false},
        // The right half of the texture is transparent, the left half is not.
        {"image/mask?400000800800", {80, 80}, {5, 5}, false},
        {"image/mask?000000400800", {80, 80}, {75, 75}, true},
    };
    Matrix32 placement;
    placement.SetTransform(Vector2(0.0f, 0.0f), Vector2(2.0f, 2.0f), 0.0f, Vector2(100.0f, 50.0f));
    RenderState state;
    state.Transform = placement;
    for (const Case& c : cases) {
        Image image;
        image.SetTexturePath(c.path);
        image.SetSize(c.size);
        EXPECT_EQ(image.HitTest(state, placement.TransformPoint(c.local)), c.hit)
            << c.path << " size " << c.size.X << "," << c.size.Y << " at " << c.local.X << "," << c.local.Y;
    }
    EXPECT_EQ(References(Name("mask")), 0);
}

// Test that the texel's alpha counts after the tint, that a masked effect's drawing hides the
// image from hit tests, and which methods fall back to the graphic's own test.
TEST_F(ImageTests, TintMethodAndEditModeDecideThePixelTest)
{
    Image image;
    image.SetTexturePath("image/mask");
    image.SetSize(Vector2(80.0f, 80.0f));
    RenderState state;
    const Vector2 opaque(5.0f, 5.0f);
    const Vector2 faint(35.0f, 5.0f);
    const Vector2 clear(45.0f, 5.0f);

    state.Tint = Color(0x01FFFFFFu);
    EXPECT_TRUE(image.HitTest(state, opaque));
    EXPECT_TRUE(image.HitTest(state, faint));
    EXPECT_FALSE(image.HitTest(state, clear));
    // A tint of alpha 0 leaves nothing to hit.
    state.Tint = Color(0x00FFFFFFu);
    EXPECT_FALSE(image.HitTest(state, opaque));
    state.Tint = Color::White();

    image.SetDrawnElsewhere(true);
    EXPECT_FALSE(image.HitTest(state, opaque));
    image.SetDrawnElsewhere(false);

    // The graphic's rectangle test, whatever the texels say.
    image.SetHitTestMethod(HitTestMethod::BoundingRect);
    EXPECT_TRUE(image.HitTest(state, clear));
    image.SetHitTestMethod(HitTestMethod::Skip);
    EXPECT_FALSE(image.HitTest(state, opaque));
    // The scene tool tests the pixels whatever the method.
    SetEditorMode(1);
    EXPECT_TRUE(image.HitTest(state, opaque));
    EXPECT_FALSE(image.HitTest(state, clear));
}

// Test that texture paths resolve against the base path above the image, at once and again when
// the base path changes, and that '#' names and paths from the data root keep their form.
TEST_F(ImageTests, TexturePathsResolveAgainstTheBasePath)
{
    struct Case {
        const char* path;
        const char* textureName;
    } cases[] = {
        {"Rock.PNG", "levels/one/rock"},
        {"sub/Wall.dds?000000400400", "levels/one/sub/wall"},
        {"/Shared/Tex.png", "shared/tex"},
        {"\\Shared/Tex", "shared/tex"},
        {"#A", "#a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.SetBasePath("levels/one");
        auto* image = AddChild(scene, new Image());
        image->SetTexturePath(c.path);
        EXPECT_EQ(image->GetTexturePath(), c.path);
        EXPECT_EQ(image->GetTextureName(), c.textureName) << c.path;
    }

    Scene scene;
    scene.SetBasePath("levels/one");
    auto* image = AddChild(scene, new Image());
    image->SetTexturePath("rock?000000400400");
    EXPECT_EQ(image->GetRegion(), Aabb2(0.0f, 0.0f, 0.5f, 0.5f));
    scene.SetBasePath("levels/two");
    EXPECT_EQ(image->GetTextureName(), "levels/two/rock");
    scene.GetChildren().Remove(image);
    std::unique_ptr<Image> detached(image);
    EXPECT_EQ(image->GetTextureName(), "rock");
    image->SetTexturePath("rock");
    EXPECT_EQ(image->GetRegion(), Aabb2(0.0f, 0.0f, 1.0f, 1.0f));
}

// Test that the natural size is the whole texture's image size whatever the region, that a
// missing file gives the stub's size and counts as a missing texture, and that both questions
// leave no reference behind.
TEST_F(ImageTests, NaturalSizeAndMissingTextureAskTheTextureManager)
{
    Image image;
    Vector2 size;
    image.SetTexturePath("image/solid?000000400400");
    image.SetTexCoordForMaxs(Vector2(0.5f, 0.5f));
    EXPECT_EQ(image.GetNaturalSize(size), Vector2(64.0f, 32.0f));
    EXPECT_FALSE(image.HasMissingTexture());
    EXPECT_EQ(References(Name("solid")), 0);

    image.SetTexturePath("image/nothing-here");
    EXPECT_TRUE(image.HasMissingTexture());
    EXPECT_EQ(image.GetNaturalSize(size), Vector2(128.0f, 128.0f));
}

// Test that an image read from a scene file takes its properties and resolves its texture
// against the file's directory, and that the constructor's defaults are not written.
TEST_F(ImageTests, AnImageIsReadFromASceneFile)
{
    TextureTest::WriteFile(s_root + "/image", "level.scene",
                           std::string("\"Vell::Scene\" {\r\n"
                                       "\tActors [\r\n"
                                       "\t\t\"Vell::Image\" {\r\n"
                                       "\t\t\tName \"picture\"\r\n"
                                       "\t\t\tTexturePath \"mask.png?000000400400\"\r\n"
                                       "\t\t\tTexCoordForMins [ 0.5 0 ]\r\n"
                                       "\t\t}\r\n"
                                       "\t]\r\n"
                                       "}\r\n"));
    std::unique_ptr<Actor> root(LoadActor("image/level.scene"));
    auto* image = DynamicCast<Image>(root->FindChild("picture", false));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTexturePath(), "mask.png?000000400400");
    EXPECT_EQ(image->GetTextureName(), "image/mask");
    EXPECT_EQ(image->GetRegion(), Aabb2(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(image->GetTexCoordForMins(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(image->GetTexCoordForMaxs(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(image->GetHitTestMethod(), HitTestMethod::Contents);
    EXPECT_FALSE(image->HasMissingTexture());
}

// Images drawn through the Direct3D 8 renderer, to confirm the whole chain down to pixels.
class ImagePixels : public ImageTest::QuadPixelsTest {
protected:
    static void SetUpTestSuite() { SetUpQuad("imagepixels"); }
};

// Test that a scene's images reach the screen at their placement, one texel per pixel at their
// natural size: plain, mirrored by a negative width, and showing a region; nothing else drawn.
TEST_F(ImagePixels, ImagesReachTheScreen)
{
    Scene scene;
    auto place = [&](const char* path, float x, const Vector2& size) {
        Image* image = AddChild(scene, new Image());
        image->SetTexturePath(path);
        image->SetPosition(x, 10.0f);
        image->SetSize(size);
    };
    place("imagepixels/quad", 10.0f, Vector2(4.0f, 4.0f));
    place("imagepixels/quad", 30.0f, Vector2(-4.0f, 4.0f));
    place("imagepixels/quad?400000800800", 40.0f, Vector2(4.0f, 4.0f));
    scene.Update(0);
    scene.AcquireResources();
    DrawFrame(kBlack, [&] { scene.RenderSubtree(); });
    scene.ReleaseResources();

    struct Expected {
        int x;
        std::uint32_t colour;
    } row[] = {
        {9, kBlack},  {10, kRed},  {11, kRed},  {12, kBlue}, {13, kBlue}, {14, kBlack},
        {25, kBlack}, {26, kBlue}, {27, kBlue}, {28, kRed},  {29, kRed},  {30, kBlack},
        // The right half stretched twice: the first pixel still filters in some red.
        {39, kBlack}, {41, kBlue}, {43, kBlue}, {44, kBlack},
    };
    for (int y : {10, 13}) {
        for (const Expected& e : row)
            EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(e.x, y), e.colour, 1)) << e.x << "," << y;
    }
    EXPECT_EQ(m_gameFrame.At(12, 9), kBlack);
    EXPECT_EQ(m_gameFrame.At(12, 14), kBlack);
    EXPECT_EQ(DX8Testing::CountOther(m_gameFrame, kBlack), 3 * 16);
}

} // namespace
