/*
 * Tests the GradientCircle level graphic and the SceneIgnoresParentColor scene. The circle tests
 * check how radius, level radius and size track one another and survive a text archive round trip,
 * how hit testing depends on the chosen method and on visibility, and what the circle sends to a
 * RecordingRenderer installed as the renderer subsystem. The scene test checks which parts of a
 * parent render state the scene inherits.
 */
#include "GradientCircle.h"
#include "SceneIgnoresParentColor.h"

#include "LevelGraphicsTestSupport.h"
#include "RecordingRenderer.h"

#include "ZoraCommon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(GradientCircle, RadiusSetsTheSizeInWorldOrLevelUnits)
{
    GradientCircle circle;
    // The defaults show the ratios: 2560 world units is 10 level units times 256, and the size is
    // twice the radius.
    EXPECT_EQ(circle.GetRadius(), 2560.0f);
    EXPECT_EQ(circle.GetLevelRadius(), 10.0f);
    EXPECT_EQ(circle.GetSize(), Vell::Vector2(5120.0f, 5120.0f));
    EXPECT_EQ(circle.GetPivot(), Vell::Vector2(0.5f, 0.5f));
    EXPECT_EQ(circle.GetBlendMode(), Vell::BlendMode::Add);
    EXPECT_EQ(circle.GetInnerColor(), Vell::Color(0xFF000016u));
    EXPECT_EQ(circle.GetOuterColor(), Vell::Color(0xFF00598Fu));

    circle.SetRadius(100.0f);
    EXPECT_EQ(circle.GetSize(), Vell::Vector2(200.0f, 200.0f));
    EXPECT_TRUE(circle.IsTransformDirty());
    // A level radius of 2 becomes a radius of 2 × 256 = 512 and a size of 1024.
    circle.SetLevelRadius(2.0f);
    EXPECT_EQ(circle.GetRadius(), 512.0f);
    EXPECT_EQ(circle.GetSize(), Vell::Vector2(1024.0f, 1024.0f));

    // Written and read back, the radius brings its size along.
    const auto copy = LevelGraphicsTest::ReadText(LevelGraphicsTest::WriteText(circle));
    const auto* read = Vell::DynamicCast<GradientCircle>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRadius(), 512.0f);
    EXPECT_EQ(read->GetSize(), Vell::Vector2(1024.0f, 1024.0f));
}

// Test that the circle is hit inside its circle with the Contents method and inside its square
// with the others, around its centre, and never while hidden.
TEST(GradientCircle, HitTestsFollowTheMethod)
{
    GradientCircle circle;
    circle.SetPosition(1000.0f, 1000.0f);
    circle.Update(0);
    Vell::RenderState state;
    // The render state must be computed after Update, because HitTest takes the circle's placement
    // from it.
    circle.ComputeRenderState(state, Vell::RenderState());
    const struct {
        Vell::Vector2 offset; // from the centre
        bool boundingRect;
        bool contents;
    } cases[] = {
        {{2000.0f, 2000.0f}, true, false},
        {{2600.0f, 0.0f}, false, false},
        {{0.0f, -2500.0f}, true, true},
        {{2560.0f, 2560.0f}, true, false},
    };
    for (const auto& c : cases) {
        const Vell::Vector2 point(1000.0f + c.offset.X, 1000.0f + c.offset.Y);
        circle.SetHitTestMethod(Vell::HitTestMethod::BoundingRect);
        EXPECT_EQ(circle.HitTest(state, point), c.boundingRect) << c.offset.X << "," << c.offset.Y;
        // Skip is expected to answer exactly as BoundingRect does.
        circle.SetHitTestMethod(Vell::HitTestMethod::Skip);
        EXPECT_EQ(circle.HitTest(state, point), c.boundingRect) << c.offset.X << "," << c.offset.Y;
        circle.SetHitTestMethod(Vell::HitTestMethod::Contents);
        EXPECT_EQ(circle.HitTest(state, point), c.contents) << c.offset.X << "," << c.offset.Y;
    }
    circle.SetVisible(false);
    EXPECT_FALSE(circle.HitTest(state, Vell::Vector2(1000.0f, 1000.0f)));
}

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current renderer is saved so that TearDown can restore it and later tests do not
        // draw into this recorder.
        previous = SubsystemBase<PlatformRenderer>::GetInstance();
        RendererSubsystem::SetInstance(&recorder);
    }
    void TearDown() override { RendererSubsystem::SetInstance(previous); }

    RecordingRenderer recorder;
    PlatformRenderer* previous = nullptr;
};

// Test that the glow is drawn around the centre of its own square, its colours tinted by its own
// Color and not by its parents'.
TEST_F(RecordingTest, GradientCircleDrawsItsGlowTintedByItsOwnColourOnly)
{
    Vell::Scene parent;
    parent.SetColor(Vell::Color(0xFFFF0000u));
    auto* circle = new GradientCircle();
    parent.GetChildren().Add(circle);
    circle->SetRadius(50.0f);
    circle->SetColor(Vell::Color(0x80FFFFFFu));
    parent.Update(0);
    circle->RenderSubtree();
    ASSERT_EQ(recorder.GetCalls("DrawGradientCircle2d").size(), 1u);
    const RenderCall draw = recorder.GetCalls("DrawGradientCircle2d")[0];
    // With a radius of 50, the circle's own square is 100 × 100, so its centre is at (50, 50) in
    // local coordinates.
    EXPECT_EQ(draw.Points, std::vector<Vell::Vector2>({{50.0f, 50.0f}}));
    // The inner colour 0xFF000016 tinted by 0x80FFFFFF halves the alpha and keeps the low byte.
    // The parent's 0xFFFF0000 would have zeroed that byte.
    EXPECT_EQ(draw.Color, Vell::Color(0x80000016u));
    EXPECT_NE(draw.Args.find(" 50 "), std::string::npos) << draw.Args;
    EXPECT_NE(draw.Args.find(" 20"), std::string::npos) << draw.Args; // segments
    // A depth of zero means every transform the draw pushed was popped again.
    EXPECT_EQ(recorder.GetTransformDepth(), 0u);
}

TEST(SceneIgnoresParentColor, TheSubtreeIsTintedByItsOwnColourOnly)
{
    SceneIgnoresParentColor scene;
    scene.SetColor(Vell::Color(0xFF00FF00u));
    scene.SetPosition(5.0f, 6.0f);
    Vell::RenderState parent;
    parent.Tint = Vell::Color(0xFFFF0000u);
    parent.Blend = static_cast<std::int32_t>(Vell::BlendMode::Add);
    Vell::RenderState state;
    scene.ComputeRenderState(state, parent);
    // The tint is the scene's own colour and the red parent tint is dropped. The blend mode is
    // still inherited, and the translation comes from the scene's position.
    EXPECT_EQ(state.Tint, Vell::Color(0xFF00FF00u));
    EXPECT_EQ(state.Blend, parent.Blend);
    EXPECT_EQ(state.Transform.Translation, Vell::Vector2(5.0f, 6.0f));
}

} // namespace
