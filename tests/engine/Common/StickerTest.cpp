#include "Sticker.h"

#include "BlendMode.h"
#include "ImageTestSupport.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vell;
using ImageTest::AddChild;

namespace {

class StickerTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite() { SetUpTextures("sticker"); }

    // The glyphs one frame of the tree draws with the default font's texture.
    std::vector<RenderCall> DrawGlyphs(Actor& root)
    {
        m_recorder.ClearCalls();
        root.RenderSubtree();
        std::vector<RenderCall> glyphs;
        for (const RenderCall& call : Calls("DrawTexturedRect2d"))
            if (call.Texture == m_fonts.GetDefaultFont()->GetTexture())
                glyphs.push_back(call);
        return glyphs;
    }
};

// Test that a sticker is a pale note hit as a rectangle.
TEST_F(StickerTests, ANewStickerIsAPaleRectangle)
{
    Sticker sticker;
    EXPECT_EQ(sticker.GetColor(), Color(0xFFFFFFC0u));
    EXPECT_EQ(sticker.GetHitTestMethod(), HitTestMethod::BoundingRect);
    EXPECT_EQ(sticker.GetText(), "");
}

// Test that a sticker fills its rectangle with its own Color (not the inherited tint), outlines it
// in black and centres a black caption of size 15 in it, always blending with alpha.
TEST_F(StickerTests, ANoteIsAFilledRectangleWithABorderAndACaption)
{
    Scene scene;
    scene.SetColor(Color(0xFF808080u));
    auto* sticker = AddChild(scene, new Sticker());
    sticker->SetSize(Vector2(120.0f, 40.0f));
    sticker->SetPosition(5.0f, 6.0f);
    sticker->SetText("Hi");
    sticker->SetBlendMode(BlendMode::Add);
    scene.Update(0);
    const std::vector<RenderCall> glyphs = DrawGlyphs(scene);

    RenderState state;
    sticker->GetRenderState(state);
    const std::vector<RenderCall> boxes = Calls("DrawAabb2d");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Args, "(0,0)-(120,40) #FFFFFFC0 filled");
    EXPECT_EQ(boxes[1].Args, "(0,0)-(120,40) #FF000000 outline");
    for (const RenderCall& box : boxes) {
        EXPECT_EQ(box.World, state.Transform);
        EXPECT_EQ(box.Source, GetBlendFactors(BlendMode::Alpha).Source);
        EXPECT_EQ(box.Destination, GetBlendFactors(BlendMode::Alpha).Destination);
    }
    ASSERT_EQ(glyphs.size(), 2u);
    for (const RenderCall& glyph : glyphs) {
        EXPECT_EQ(glyph.Color, Color(0xFF000000u));
        EXPECT_EQ(glyph.World, state.Transform);
        // Line height 15, centred vertically in the 40 units.
        EXPECT_FLOAT_EQ(glyph.Points[0].Y, 12.5f);
    }
    // Centred horizontally: a short caption starts well inside the left edge.
    EXPECT_GT(glyphs.front().Points[0].X, 40.0f);
    EXPECT_EQ(m_recorder.GetTransformDepth(), 0u);
}

// Test that an empty Text shows the parent's Name, and that a sticker without either draws only
// its rectangles.
TEST_F(StickerTests, AnEmptyTextShowsTheParentsName)
{
    Scene scene;
    scene.SetName("Door");
    auto* sticker = AddChild(scene, new Sticker());
    scene.Update(0);
    EXPECT_EQ(sticker->GetCaption(), "Door");
    EXPECT_EQ(DrawGlyphs(scene).size(), 4u);

    Sticker alone;
    alone.Update(0);
    EXPECT_EQ(alone.GetCaption(), "");
    EXPECT_TRUE(DrawGlyphs(alone).empty());
    EXPECT_EQ(Calls("DrawAabb2d").size(), 2u);

    // Bytes above 0x7F are widened to '?', one glyph each.
    sticker->SetText("caf\xC3\xA9");
    EXPECT_EQ(DrawGlyphs(scene).size(), 5u);
}

// Test that a sticker hands itself to a collector without a texture.
TEST_F(StickerTests, AStickerIsCollectedWithoutTexture)
{
    Sticker sticker;
    ImageTest::RecordingCollector collector;
    RenderState state;
    state.Blend = static_cast<std::int32_t>(BlendMode::Add);
    sticker.CollectDrawables(state, collector);
    ASSERT_EQ(collector.items.size(), 1u);
    EXPECT_EQ(collector.items[0].actor, &sticker);
    EXPECT_EQ(collector.items[0].texture, nullptr);
    EXPECT_EQ(collector.items[0].blendMode, BlendMode::Add);
}

} // namespace
