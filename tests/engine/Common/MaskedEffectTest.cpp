#include "MaskedEffect.h"

#include "BlendMode.h"
#include "Image.h"
#include "ImageTestSupport.h"
#include "PixelTestSupport.h"
#include "NineGrid.h"
#include "Scene.h"
#include "SceneFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using ImageTest::AddChild;

namespace {

constexpr float kTolerance = 1e-3f;

// Twice the area of the polygon (positive for either winding).
float Area(const std::vector<Vector2>& polygon)
{
    float twice = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2& a = polygon[i];
        const Vector2& b = polygon[(i + 1) % polygon.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return std::fabs(twice) * 0.5f;
}

class MaskedEffectTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite() { SetUpTextures("masked"); }

    // A scene of the effect followed by two images of Size 100 x 100 at the origin (solid, then
    // mask).
    struct Setup {
        Scene scene;
        MaskedEffect* effect;
        Image* a;
        Image* b;
    };
    static void Build(Setup& setup)
    {
        setup.effect = AddChild(setup.scene, new MaskedEffect());
        setup.a = AddChild(setup.scene, new Image());
        setup.a->SetTexturePath("masked/solid");
        setup.a->SetSize(Vector2(100.0f, 100.0f));
        setup.b = AddChild(setup.scene, new Image());
        setup.b->SetTexturePath("masked/mask");
        setup.b->SetSize(Vector2(100.0f, 100.0f));
    }

    void DrawFrame(Actor& root)
    {
        m_recorder.ClearCalls();
        root.AcquireResources();
        root.RenderSubtree();
        root.ReleaseResources();
    }
};

// Test that one polygon clip keeps the side to the left of the line (as the y-down screen shows
// it) with the crossing points, and that a polygon clipped away entirely is left empty.
TEST_F(MaskedEffectTests, ClippingByALineKeepsOneSide)
{
    Vector2 square[8] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    int count = 4;
    ClipPolygonByLine(square, count, Vector2(5, 20), Vector2(5, -20));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<Vector2>(square, square + count),
              (std::vector<Vector2>{{5, 0}, {10, 0}, {10, 10}, {5, 10}}));
    ClipPolygonByLine(square, count, Vector2(-5, -20), Vector2(-5, 20));
    EXPECT_EQ(count, 0);
}

// Test that two images of the same place are drawn as one masked fan covering them, with the
// first image's texture as the picture and the second's as the mask, and that neither draws
// itself, reports itself to a collect pass or is hit.
TEST_F(MaskedEffectTests, TheOverlapOfThePartnersIsDrawnOnce)
{
    Setup s;
    Build(s);
    s.a->SetColor(Color(0xFF808080u));
    s.effect->SetBlendMode(BlendMode::Add);
    s.scene.Update(0);
    EXPECT_TRUE(s.a->IsDrawnElsewhere());
    EXPECT_TRUE(s.b->IsDrawnElsewhere());
    DrawFrame(s.scene);

    EXPECT_TRUE(Calls("DrawTexturedRect2d").empty());
    const std::vector<RenderCall> fans = Calls("DrawMaskedTriangleFans2d");
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0].Texture, TextureManager::Instance()->FindTexture(Name("solid")));
    EXPECT_NEAR(Area(fans[0].Points), 10000.0f, 0.1f);
    for (std::size_t i = 0; i < fans[0].Points.size(); ++i) {
        EXPECT_NEAR(fans[0].TexCoords[i].X, fans[0].Points[i].X / 100.0f, kTolerance);
        EXPECT_NEAR(fans[0].TexCoords[i].Y, fans[0].Points[i].Y / 100.0f, kTolerance);
    }
    EXPECT_EQ(fans[0].Color, Color(0xFF808080u));
    EXPECT_EQ(fans[0].Source, GetBlendFactors(BlendMode::Add).Source);
    EXPECT_EQ(fans[0].Destination, GetBlendFactors(BlendMode::Add).Destination);
    EXPECT_EQ(m_recorder.GetTransformDepth(), 0u);

    ImageTest::RecordingCollector collector;
    RenderState state;
    s.scene.CollectDrawables(state, collector);
    ASSERT_EQ(collector.items.size(), 1u);
    EXPECT_EQ(collector.items[0].actor, s.effect);
    EXPECT_FALSE(s.a->HitTestPoint(Vector2(50.0f, 50.0f)));
}

// Test that the drawn polygon is the overlap: the octagon of a square turned by 45 degrees over
// another about their common centre, the same for a mirrored partner (the other winding), and
// nothing where the rectangles do not meet, while both partners stay hidden.
TEST_F(MaskedEffectTests, ThePolygonIsTheOverlapOfTheRectangles)
{
    struct Case {
        const char* what;
        float rotation;
        Vector2 size;
        Vector2 position;
        std::size_t vertices;
        float area;
    } cases[] = {
        {"turned", 45.0f, {100, 100}, {50, 50}, 8, 8284.27f},
        {"mirrored", 0.0f, {-100, 100}, {50, 50}, 4, 10000.0f},
        {"half over", 0.0f, {100, 100}, {100, 50}, 4, 5000.0f},
        {"apart", 0.0f, {100, 100}, {300, 50}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setup s;
        Build(s);
        for (Image* image : {s.a, s.b}) {
            image->SetPivot(0.5f, 0.5f);
            image->SetPosition(50.0f, 50.0f);
        }
        s.b->SetRotation(c.rotation);
        s.b->SetSize(c.size);
        s.b->SetPosition(c.position);
        s.scene.Update(0);
        DrawFrame(s.scene);
        EXPECT_TRUE(Calls("DrawTexturedRect2d").empty());
        const std::vector<RenderCall> fans = Calls("DrawMaskedTriangleFans2d");
        ASSERT_EQ(fans.size(), c.vertices ? 1u : 0u);
        if (c.vertices) {
            EXPECT_EQ(fans[0].Points.size(), c.vertices);
            // The engine's fast sine and cosine turn the square within a thousandth.
            EXPECT_NEAR(Area(fans[0].Points), c.area, 20.0f);
        }
    }
}

// Test that an effect without two graphics after it changes nothing, that a disabled effect
// gives its partners their own drawing back from the next update, and that a partner without a
// texture stops the drawing while both stay hidden.
TEST_F(MaskedEffectTests, WithoutPartnersOrEnabledTheGraphicsDrawThemselves)
{
    {
        Setup s;
        Build(s);
        s.scene.GetChildren().Remove(s.effect);
        s.scene.GetChildren().InsertAt(1, s.effect); // second to last
        s.scene.Update(0);
        EXPECT_FALSE(s.a->IsDrawnElsewhere());
        DrawFrame(s.scene);
        EXPECT_EQ(Calls("DrawTexturedRect2d").size(), 2u);
        EXPECT_TRUE(Calls("DrawMaskedTriangleFans2d").empty());
    }
    {
        Setup s;
        Build(s);
        s.scene.Update(0);
        s.effect->SetEnabled(false);
        s.scene.Update(0);
        DrawFrame(s.scene);
        EXPECT_EQ(Calls("DrawTexturedRect2d").size(), 2u);
        EXPECT_TRUE(Calls("DrawMaskedTriangleFans2d").empty());
    }
    {
        // A plain graphic has no texture to mask with.
        Setup s;
        Build(s);
        s.scene.GetChildren().Delete(s.b);
        auto* plain = AddChild(s.scene, new Graphic());
        s.scene.Update(0);
        EXPECT_TRUE(plain->IsDrawnElsewhere());
        DrawFrame(s.scene);
        EXPECT_TRUE(Calls("DrawMaskedTriangleFans2d").empty());
        EXPECT_TRUE(Calls("DrawTexturedRect2d").empty());
    }
    {
        // A nine-grid ignores the flag and keeps drawing itself; it offers no texture to mask.
        Scene scene;
        AddChild(scene, new MaskedEffect());
        auto* grid = AddChild(scene, new NineGrid());
        grid->SetTexturePath("masked/solid");
        AddChild(scene, new Image())->SetTexturePath("masked/mask");
        scene.Update(0);
        DrawFrame(scene);
        EXPECT_FALSE(Calls("DrawTexturedRect2d").empty());
        EXPECT_TRUE(Calls("DrawMaskedTriangleFans2d").empty());
    }
}

// Test that an effect read from a scene file takes its properties and draws its partners.
TEST_F(MaskedEffectTests, AnEffectIsReadFromASceneFile)
{
    TextureTest::WriteFile(s_root + "/masked", "window.scene",
                           std::string("\"Vell::Scene\" {\r\n\tActors [\r\n"
                                       "\t\t\"Vell::MaskedEffect\" {\r\n\t\t\tName \"window\"\r\n"
                                       "\t\t\tBlendMode 2\r\n\t\t}\r\n"
                                       "\t\t\"Vell::Image\" {\r\n\t\t\tTexturePath \"solid.png\"\r\n\t\t}\r\n"
                                       "\t\t\"Vell::Image\" {\r\n\t\t\tTexturePath \"mask.png\"\r\n\t\t}\r\n"
                                       "\t]\r\n}\r\n"));
    std::unique_ptr<Actor> root(LoadActor("masked/window.scene"));
    auto* effect = DynamicCast<MaskedEffect>(root->FindChild("window", false));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetBlendMode(), BlendMode::Add);
    EXPECT_TRUE(effect->GetEnabled());
    root->Update(0);
    DrawFrame(*root);
    EXPECT_EQ(Calls("DrawMaskedTriangleFans2d").size(), 1u);
}

// The masked effect drawn through the Direct3D 8 renderer: the picture multiplied by the mask.
class MaskedEffectPixels : public ImageTest::QuadPixelsTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpQuad("maskedpixels");
        TextureTest::WriteFile(s_directory, "picture.png", ImageTest::MakePng(4, 4, [](int, int) { return 0xFFFF8000u; }));
        // Opaque on the left half, transparent on the right.
        TextureTest::WriteFile(s_directory, "mask.png",
                               ImageTest::MakePng(4, 4, [](int x, int) { return x < 2 ? 0xFFFFFFFFu : 0x00FFFFFFu; }));
    }
};

// Test that only the overlap reaches the screen, in the picture's colour where the mask is
// opaque and not at all where it is transparent.
TEST_F(MaskedEffectPixels, ThePictureShowsThroughTheMask)
{
    Scene scene;
    AddChild(scene, new MaskedEffect());
    auto* picture = AddChild(scene, new Image());
    picture->SetTexturePath("maskedpixels/picture");
    picture->SetPosition(10.0f, 10.0f);
    picture->SetSize(Vector2(40.0f, 40.0f));
    auto* mask = AddChild(scene, new Image());
    mask->SetTexturePath("maskedpixels/mask");
    mask->SetPosition(30.0f, 10.0f);
    mask->SetSize(Vector2(40.0f, 40.0f));
    scene.Update(0);
    scene.AcquireResources();
    DrawFrame(kBlack, [&] { scene.RenderSubtree(); });
    scene.ReleaseResources();

    // The overlap is x 30..50; the mask is opaque over its left half, x 30..50 (its texels are
    // filtered: the pixels near x 50 take in some of the transparent ones).
    EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(35, 30), 0xFFFF8000u, 2));
    EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(40, 20), 0xFFFF8000u, 2));
    EXPECT_EQ(m_gameFrame.At(20, 30), kBlack) << "the picture outside the overlap";
    EXPECT_EQ(m_gameFrame.At(60, 30), kBlack) << "the mask outside the overlap";
    EXPECT_EQ(m_gameFrame.At(35, 55), kBlack);
}

} // namespace
