#include "DX8Renderer.h"

#include "BlendMode.h"
#include "DX8TestSupport.h"
#include "ManagedTexture.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace DX8Testing;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
const Vell::Vector2 kNoScale(1.0f, 1.0f);
const Vell::Color kWhite = Vell::Color::White();

class DX8RendererDrawTest : public DX8RendererTest {
protected:
    void Rect(float left, float top, float right, float bottom, std::uint32_t colour, bool filled = true)
    {
        m_renderer->DrawAabb2d(Vell::Vector2(left, top), Vell::Vector2(right, bottom), Vell::Color(colour), filled);
    }

    void Textured(Vell::Texture* texture, float left, float top, float right, float bottom,
                  std::uint32_t colour = 0xFFFFFFFFu, CombineMode mode = CombineMode::Modulate)
    {
        m_renderer->DrawTexturedRect2d(texture, Vell::Vector2(left, top), Vell::Vector2(right, bottom),
                                       Vell::Vector2(0.0f, 0.0f), Vell::Vector2(1.0f, 1.0f), 0.0f, kNoScale,
                                       Vell::Color(colour), mode);
    }

    // Whether any pixel of the square of radius 1 around (x, y) has the colour.
    bool AnyNear(int x, int y, std::uint32_t colour) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (NearColour(m_gameFrame.At(x + dx, y + dy), colour, 8))
                    return true;
        return false;
    }
};

// Test that the half-pixel shift of the orthographic projection puts every unit square of the
// view on exactly one pixel, for geometry and for texels drawn at their size.
TEST_F(DX8RendererDrawTest, ViewUnitsFallExactlyOnPixelsAndTexelCentresOnPixelCentres)
{
    std::vector<std::uint32_t> texels;
    for (int i = 0; i < 16; ++i)
        texels.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 16) << 16 |
                         static_cast<std::uint32_t>(255 - i * 16));
    Vell::Texture* texture = MakeTexture(4, 4, texels);

    DrawFrame(kBlack, [&] {
        Rect(2, 3, 5, 7, kRed);
        Textured(texture, 10, 10, 14, 14);
    });
    for (int y = 2; y <= 7; ++y) {
        for (int x = 1; x <= 5; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 3 && y <= 6;
            EXPECT_EQ(m_gameFrame.At(x, y), inside ? kRed : kBlack) << x << "," << y;
        }
    }
    // Linear filtering reproduces each texel exactly only when texel and pixel centres coincide.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(NearColour(m_gameFrame.At(10 + x, 10 + y), texels[static_cast<std::size_t>(y * 4 + x)], 1))
                << x << "," << y;

    // At half the pixels per unit, a unit square covers two by two pixels.
    m_renderer->BeginFrame();
    m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(400.0f, 300.0f));
    m_renderer->ClearScreen(Vell::Color(kBlack));
    Rect(1, 1, 2, 2, kGreen);
    m_renderer->EndFrame();
    EXPECT_EQ(m_gameFrame.At(1, 1), kBlack);
    EXPECT_EQ(m_gameFrame.At(2, 2), kGreen);
    EXPECT_EQ(m_gameFrame.At(3, 3), kGreen);
    EXPECT_EQ(m_gameFrame.At(4, 4), kBlack);
}

// Test that clearing stays inside the viewport and that the next frame's viewport covers the
// whole back buffer again.
TEST_F(DX8RendererDrawTest, ClearingIsLimitedToTheViewport)
{
    DrawFrame(kBlack, [&] {
        m_renderer->SetViewport(Vell::IntVector2(100, 50), Vell::IntVector2(20, 10));
        m_renderer->ClearScreen(Vell::Color(kGreen));
    });
    EXPECT_EQ(m_gameFrame.At(100, 50), kGreen);
    EXPECT_EQ(m_gameFrame.At(119, 59), kGreen);
    EXPECT_EQ(m_gameFrame.At(99, 50), kBlack);
    EXPECT_EQ(m_gameFrame.At(120, 50), kBlack);
    EXPECT_EQ(m_gameFrame.At(100, 49), kBlack);
    EXPECT_EQ(m_gameFrame.At(100, 60), kBlack);

    DrawFrame(kBlue, [] {});
    EXPECT_EQ(m_gameFrame.At(0, 0), kBlue);
    EXPECT_EQ(m_gameFrame.At(799, 599), kBlue);
}

// Test that switching the render target resets the viewport to the whole new target, and that a
// viewport reaching outside the target is refused, leaving the old one.
TEST_F(DX8RendererDrawTest, RenderTargetsResetTheViewportAndRefuseLargerViewports)
{
    Vell::ManagedTexture* target = Vell::TextureManager::Instance()->GetTexture("#a");
    Vell::IntVector2 origin, size;
    m_renderer->BeginFrame();
    m_renderer->SetViewport(Vell::IntVector2(10, 10), Vell::IntVector2(50, 50));
    m_renderer->SetRenderTargetTexture(target);
    m_renderer->GetViewport(origin, size);
    EXPECT_EQ(origin, Vell::IntVector2(0, 0));
    EXPECT_EQ(size, Vell::IntVector2(256, 256));

    m_renderer->SetViewport(Vell::IntVector2(0, 0), Vell::IntVector2(512, 512));
    m_renderer->GetViewport(origin, size);
    EXPECT_EQ(size, Vell::IntVector2(256, 256));
    m_renderer->SetViewport(Vell::IntVector2(200, 0), Vell::IntVector2(100, 100));
    m_renderer->GetViewport(origin, size);
    EXPECT_EQ(origin, Vell::IntVector2(0, 0));
    m_renderer->SetViewport(Vell::IntVector2(128, 0), Vell::IntVector2(128, 128));
    m_renderer->GetViewport(origin, size);
    EXPECT_EQ(origin, Vell::IntVector2(128, 0));
    EXPECT_EQ(size, Vell::IntVector2(128, 128));

    m_renderer->SetRenderTargetTexture(nullptr);
    m_renderer->GetViewport(origin, size);
    EXPECT_EQ(origin, Vell::IntVector2(0, 0));
    EXPECT_EQ(size, Vell::IntVector2(800, 600));
    m_renderer->EndFrame();
    target->Release();
}

// Test that each reserved render target can be drawn into, starts cleared to transparent black
// when it becomes the target, and is drawn with as a texture afterwards.
TEST_F(DX8RendererDrawTest, RenderTargetsAToDAreDrawnIntoAndThenDrawnWith)
{
    const struct {
        const char* Name;
        int Size;
    } targets[] = {{"#a", 256}, {"#b", 256}, {"#c", 512}, {"#d", 1024}};
    for (const auto& row : targets) {
        SCOPED_TRACE(row.Name);
        Vell::ManagedTexture* target = Vell::TextureManager::Instance()->GetTexture(row.Name);
        ASSERT_EQ(target->GetTextureWidth(), row.Size);
        const float size = static_cast<float>(row.Size);

        m_renderer->BeginFrame();
        m_renderer->SetRenderTargetTexture(target);
        EXPECT_EQ(target->GetRefCount(), 2);
        m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(size, size));
        m_renderer->ClearScreen(Vell::Color(kBlue));
        Rect(size / 2, 0, size, size, kRed);
        m_renderer->SetRenderTargetTexture(nullptr);
        m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(800.0f, 600.0f));
        m_renderer->ClearScreen(Vell::Color(kBlack));
        Textured(target, 0, 0, 200, 200);
        m_renderer->EndFrame();
        EXPECT_EQ(target->GetRefCount(), 1);
        EXPECT_TRUE(NearColour(m_gameFrame.At(20, 100), kBlue));
        EXPECT_TRUE(NearColour(m_gameFrame.At(180, 100), kRed));
        EXPECT_EQ(m_gameFrame.At(220, 100), kBlack);

        // Becoming the target again clears it: drawing it then leaves the background alone.
        m_renderer->BeginFrame();
        m_renderer->SetRenderTargetTexture(target);
        m_renderer->SetRenderTargetTexture(nullptr);
        m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(800.0f, 600.0f));
        m_renderer->ClearScreen(Vell::Color(kGreen));
        Textured(target, 0, 0, 200, 200);
        m_renderer->EndFrame();
        EXPECT_EQ(m_gameFrame.At(20, 100), kGreen);
        EXPECT_EQ(m_gameFrame.At(180, 100), kGreen);
        target->Release();
    }
}

// Test every blend mode's factors and combine mode against the colours Direct3D produces: a
// texel 0x80FF8040 with vertex colour 0xC0FFFFFF over 0xFF4080C0. All modes are drawn in one
// frame, so a draw that left its stage setup behind would spoil the next one.
TEST_F(DX8RendererDrawTest, EachBlendModeBlendsAsDirect3DDoes)
{
    const struct {
        int Mode;
        std::uint32_t Expected;
    } rows[] = {
        {0, 0xFF888090u}, {1, 0xFF888090u}, {2, 0xFFA0B0D8u}, {3, 0xFF6890A8u}, {4, 0xFF80C0F0u},
        {5, 0xFF404030u}, {6, 0xFF808160u}, {7, 0xFF88B0D8u}, {8, 0xFFD08060u}, {42, 0xFF888090u},
    };
    Vell::Texture* texture = MakeSolidTexture(8, 8, 0x80FF8040u);
    DrawFrame(0xFF4080C0u, [&] {
        float x = 0;
        for (const auto& row : rows) {
            const auto mode = static_cast<Vell::BlendMode>(row.Mode);
            Vell::ApplyBlendMode(mode);
            Textured(texture, x, 0, x + 10, 10, 0xC0FFFFFFu, Vell::BlendModeToCombineMode(mode));
            x += 20;
        }
    });
    int x = 5;
    for (const auto& row : rows) {
        EXPECT_TRUE(NearColour(m_gameFrame.At(x, 5), row.Expected, 3)) << "blend mode " << row.Mode;
        x += 20;
    }
}

// Test each combine mode's stage setup, including BLENDFACTORALPHA with the device's default
// texture factor (opaque white, which selects the vertex colour or the vertex alpha) and the
// two-stage masked fan. Texel 0x80FFFF00, vertex colour 0xC000FFFF, over black.
TEST_F(DX8RendererDrawTest, EachCombineModeCombinesTextureAndVertexColour)
{
    Vell::Texture* texture = MakeSolidTexture(4, 4, 0x80FFFF00u);
    Vell::Texture* mask = MakeTexture(2, 1, {0xFFFFFFFFu, 0x00FFFFFFu});
    const struct {
        int Mode;
        std::uint32_t Expected;
    } rows[] = {
        // Silhouette first: the draws after it must be back in the Modulate setup.
        {2, 0xFF006060u}, // colour from the vertex, alpha = 0.5 x 0.75
        {0, 0xFF006000u}, // colour and alpha modulated
        {5, 0xFF00BF00u}, // colour modulated, alpha from the vertex
        {3, 0xFF006000u}, // the stages as they stand: Modulate
        {1, 0xFF006000u},
    };
    DrawFrame(kBlack, [&] {
        m_renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
        float x = 0;
        for (const auto& row : rows) {
            Textured(texture, x, 0, x + 10, 10, 0xC000FFFFu, static_cast<CombineMode>(row.Mode));
            x += 20;
        }
        const Vell::Vector2 positions[4] = {{0, 40}, {40, 40}, {40, 50}, {0, 50}};
        const Vell::Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        m_renderer->DrawMaskedTriangleFans2d(texture, mask, positions, uvs, uvs, 4, Vell::Color(0xC000FFFFu));
        EXPECT_EQ(m_renderer->GetCurrentTexture(1), nullptr);
        Textured(texture, 0, 60, 10, 70, 0xC000FFFFu, CombineMode::Modulate);
    });
    int x = 5;
    for (const auto& row : rows) {
        EXPECT_TRUE(NearColour(m_gameFrame.At(x, 5), row.Expected, 3)) << "combine mode " << row.Mode;
        x += 20;
    }
    // The mask's opaque left texel lets the modulated colour through, its clear right one nothing.
    EXPECT_TRUE(NearColour(m_gameFrame.At(2, 45), 0xFF006000u, 3));
    EXPECT_TRUE(NearColour(m_gameFrame.At(38, 45), kBlack, 3));
    EXPECT_TRUE(NearColour(m_gameFrame.At(5, 65), 0xFF006000u, 3));
}

// Test that textures are sampled with clamped addressing (the edges do not pick up the opposite
// side) and linear filtering (stretched texels blend).
TEST_F(DX8RendererDrawTest, TexturesAreClampedAndLinearlyFiltered)
{
    Vell::Texture* texture = MakeTexture(2, 1, {kRed, kBlue});
    DrawFrame(kBlack, [&] { Textured(texture, 0, 0, 16, 4); });
    for (int x : {0, 1, 2, 3})
        EXPECT_TRUE(NearColour(m_gameFrame.At(x, 1), kRed, 1)) << x;
    for (int x : {12, 13, 14, 15})
        EXPECT_TRUE(NearColour(m_gameFrame.At(x, 1), kBlue, 1)) << x;
    // Pixel 7's centre lies 0.4375 of the way from the red texel's centre to the blue one's.
    EXPECT_TRUE(NearColour(m_gameFrame.At(7, 1), 0xFF8F0070u, 3));
    EXPECT_TRUE(NearColour(m_gameFrame.At(8, 1), 0xFF70008Fu, 3));
}

// Test that texture coordinates 0..1 span the image, not its power-of-two allocation: a 100x50
// image in 128x64 ends with its own last column and row.
TEST_F(DX8RendererDrawTest, TextureCoordinatesSpanTheImageInsideItsAllocation)
{
    std::vector<std::uint32_t> texels(100 * 50, kRed);
    for (int y = 0; y < 50; ++y)
        texels[static_cast<std::size_t>(y * 100 + 99)] = kGreen;
    for (int x = 0; x < 100; ++x)
        texels[static_cast<std::size_t>(49 * 100 + x)] = kBlue;
    Vell::Texture* texture = MakeTexture(100, 50, texels);
    ASSERT_EQ(texture->GetTextureWidth(), 128);
    DrawFrame(kBlack, [&] { Textured(texture, 0, 0, 100, 50); });
    EXPECT_TRUE(NearColour(m_gameFrame.At(98, 10), kRed, 1));
    EXPECT_TRUE(NearColour(m_gameFrame.At(99, 10), kGreen, 1));
    EXPECT_TRUE(NearColour(m_gameFrame.At(50, 49), kBlue, 1));
    EXPECT_EQ(m_gameFrame.At(100, 10), kBlack);
}

// Test the textured rectangle's corners: rotation 0 with a scale within 0.001 of 1 keeps the
// corners as given; otherwise the rectangle is scaled and turned about its centre.
TEST_F(DX8RendererDrawTest, TexturedRectanglesScaleAndTurnAboutTheirCentre)
{
    Vell::Texture* texture = MakeSolidTexture(4, 4, kRed);
    auto draw = [&](float left, float top, float right, float bottom, float rotation, Vell::Vector2 scale) {
        m_renderer->DrawTexturedRect2d(texture, Vell::Vector2(left, top), Vell::Vector2(right, bottom),
                                       Vell::Vector2(0.0f, 0.0f), Vell::Vector2(1.0f, 1.0f), rotation, scale,
                                       kWhite, CombineMode::Modulate);
    };
    DrawFrame(kBlack, [&] {
        draw(40, 40, 60, 50, 90.0f, kNoScale);                     // becomes 45..55 x 35..55
        draw(140, 40, 160, 50, 0.0f, Vell::Vector2(2.0f, 1.0f)); // becomes 130..170 x 40..50
        draw(240, 40, 260, 50, 0.0f, Vell::Vector2(1.0005f, 1.0f));
    });
    EXPECT_EQ(m_gameFrame.At(50, 37), kRed);
    EXPECT_EQ(m_gameFrame.At(50, 53), kRed);
    EXPECT_EQ(m_gameFrame.At(42, 45), kBlack);
    EXPECT_EQ(m_gameFrame.At(57, 45), kBlack);

    EXPECT_EQ(m_gameFrame.At(131, 45), kRed);
    EXPECT_EQ(m_gameFrame.At(169, 45), kRed);
    EXPECT_EQ(m_gameFrame.At(129, 45), kBlack);

    EXPECT_EQ(m_gameFrame.At(239, 45), kBlack);
    EXPECT_EQ(m_gameFrame.At(240, 45), kRed);
    EXPECT_EQ(m_gameFrame.At(259, 45), kRed);
    EXPECT_EQ(m_gameFrame.At(260, 45), kBlack);
}

// Test that a multiplied world transform applies before the world it joins, that pushes and pops
// restore world and projection, and that the draw-call counter counts each primitive batch.
TEST_F(DX8RendererDrawTest, TransformsNestAndDrawCallsAreCounted)
{
    DrawFrame(kBlack, [&] {
        EXPECT_EQ(m_renderer->GetDrawCallCount(), 0);
        m_renderer->PushTransform(false);
        m_renderer->MultiplyWorldTransform(Vell::Matrix32::MakeScale(2.0f, 2.0f));
        m_renderer->MultiplyWorldTransform(Vell::Matrix32::MakeTranslation(Vell::Vector2(10.0f, 0.0f)));
        Rect(0, 0, 5, 5, kRed); // (p + 10) x 2: 20..30 x 0..10
        m_renderer->PopTransform(false);
        Rect(100, 100, 105, 105, kGreen);

        m_renderer->PushTransform(true);
        m_renderer->SetViewRect(Vell::Vector2(0.0f, 0.0f), Vell::Vector2(400.0f, 300.0f));
        m_renderer->PopTransform(true);
        Rect(200, 200, 201, 201, kBlue);
        EXPECT_EQ(m_renderer->GetTransformDepth(), 0u);

        m_renderer->DrawVector2d(Vell::Vector2(300, 300), Vell::Vector2(320, 300), Vell::Color(kRed),
                                 Vell::Color(kRed), 2.0f);
        // A line is its strip and two caps; a draw without a texture draws nothing.
        EXPECT_EQ(m_renderer->GetDrawCallCount(), 6);
        Textured(nullptr, 0, 0, 10, 10);
        EXPECT_EQ(m_renderer->GetDrawCallCount(), 6);
    });
    EXPECT_EQ(m_gameFrame.At(19, 5), kBlack);
    EXPECT_EQ(m_gameFrame.At(20, 0), kRed);
    EXPECT_EQ(m_gameFrame.At(29, 9), kRed);
    EXPECT_EQ(m_gameFrame.At(30, 5), kBlack);
    EXPECT_EQ(m_gameFrame.At(100, 100), kGreen);
    EXPECT_EQ(m_gameFrame.At(200, 200), kBlue);
    EXPECT_EQ(m_gameFrame.At(201, 201), kBlack);
}

// Test the thick line (strip and round caps, also for a zero-length line), line pairs, circles,
// gradient circles and rectangle outlines.
TEST_F(DX8RendererDrawTest, LinesCirclesAndOutlinesCoverTheirPixels)
{
    DrawFrame(kBlack, [&] {
        const Vell::Color red(kRed);
        m_renderer->DrawVector2d(Vell::Vector2(10, 20), Vell::Vector2(50, 20), red, red, 4.0f);
        m_renderer->DrawVector2d(Vell::Vector2(70, 30), Vell::Vector2(70, 30), red, red, 6.0f);
        const Vell::Vector2 pairs[4] = {{100, 10}, {140, 10}, {100, 30}, {140, 30}};
        m_renderer->DrawLines(pairs, 4, 2.0f, red);
        m_renderer->DrawCircle2d(Vell::Vector2(200, 100), 20.0f, Vell::Color(kGreen), -1);
        m_renderer->DrawGradientCircle2d(Vell::Vector2(300, 100), 20.0f, red, Vell::Color(kBlue), -1);
        Rect(400, 100, 440, 140, kGreen, false);
    });
    EXPECT_EQ(m_gameFrame.At(30, 18), kRed);
    EXPECT_EQ(m_gameFrame.At(30, 21), kRed);
    EXPECT_EQ(m_gameFrame.At(30, 17), kBlack);
    EXPECT_EQ(m_gameFrame.At(30, 22), kBlack);
    EXPECT_EQ(m_gameFrame.At(8, 20), kRed); // the cap of radius 2 about (10, 20)
    EXPECT_EQ(m_gameFrame.At(7, 20), kBlack);

    EXPECT_EQ(m_gameFrame.At(70, 30), kRed); // only the caps: a disc of radius 3
    EXPECT_EQ(m_gameFrame.At(72, 30), kRed);
    EXPECT_EQ(m_gameFrame.At(74, 30), kBlack);

    EXPECT_EQ(m_gameFrame.At(120, 10), kRed);
    EXPECT_EQ(m_gameFrame.At(120, 30), kRed);
    EXPECT_EQ(m_gameFrame.At(120, 20), kBlack);

    EXPECT_TRUE(AnyNear(219, 100, kGreen));
    EXPECT_TRUE(AnyNear(200, 80, kGreen));
    EXPECT_EQ(m_gameFrame.At(200, 100), kBlack);

    EXPECT_TRUE(NearColour(m_gameFrame.At(300, 100), kRed, 16));
    const std::uint32_t rim = m_gameFrame.At(300, 118);
    EXPECT_GT(rim & 0xFFu, 0xC0u);
    EXPECT_LT((rim >> 16) & 0xFFu, 0x40u);

    EXPECT_TRUE(AnyNear(420, 100, kGreen));
    EXPECT_TRUE(AnyNear(400, 120, kGreen));
    EXPECT_EQ(m_gameFrame.At(420, 120), kBlack);
}

// Test the draw calls' fatal misuse: an odd number of line points, a masked fan outside 3 to 99
// vertices, and a pop without a push.
TEST_F(DX8RendererDrawTest, MisusedDrawCallsAreFatal)
{
    Vell::Texture* texture = MakeSolidTexture(4, 4, kRed);
    const Vell::Vector2 points[100] = {};
    m_renderer->BeginFrame();
    EXPECT_EXIT(m_renderer->DrawLines(points, 3, 1.0f, kWhite), testing::ExitedWithCode(1),
                "DX8Renderer::DrawLines : numPositions must be an even number");
    EXPECT_EXIT(m_renderer->DrawMaskedTriangleFans2d(texture, texture, points, points, points, 2, kWhite),
                testing::ExitedWithCode(1), "DX8Renderer::DrawMaskedTriangleFans2d failed");
    EXPECT_EXIT(m_renderer->DrawMaskedTriangleFans2d(texture, texture, points, points, points, 100, kWhite),
                testing::ExitedWithCode(1), "DX8Renderer::DrawMaskedTriangleFans2d failed");
    EXPECT_EXIT(m_renderer->PopTransform(false), testing::ExitedWithCode(1), "the transform stack is empty");
    m_renderer->EndFrame();
}

} // namespace
