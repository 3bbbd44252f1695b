#include "NineGrid.h"

#include "BlendMode.h"
#include "ImageTestSupport.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vell;
using ImageTest::AddChild;

namespace {

struct ExpectedCell {
    Vector2 min;
    Vector2 max;
    Vector2 uvMin;
    Vector2 uvMax;
};

void SetOffsets(NineGrid& grid, float offset)
{
    grid.SetLeftOffset(offset);
    grid.SetTopOffset(offset);
    grid.SetRightOffset(offset);
    grid.SetBottomOffset(offset);
}

class NineGridTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite() { SetUpTextures("ninegrid"); }

    // A nine-grid of frame.png (32 x 16) in a scene, updated.
    NineGrid* MakeGrid(Scene& scene, const Vector2& size, float offset, const std::string& suffix = std::string())
    {
        NineGrid* grid = AddChild(scene, new NineGrid());
        grid->SetTexturePath("ninegrid/frame" + suffix);
        grid->SetSize(size);
        SetOffsets(*grid, offset);
        scene.Update(0);
        return grid;
    }

    // The nine draws of one frame of the scene.
    std::vector<RenderCall> DrawCells(Scene& scene)
    {
        m_recorder.ClearCalls();
        scene.AcquireResources();
        scene.RenderSubtree();
        scene.ReleaseResources();
        return Calls("DrawTexturedRect2d");
    }

    static void ExpectCells(const std::vector<RenderCall>& draws, const std::vector<ExpectedCell>& cells)
    {
        ASSERT_EQ(draws.size(), cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE("cell " + std::to_string(i + 1));
            EXPECT_EQ(draws[i].Points, (std::vector<Vector2>{cells[i].min, cells[i].max}));
            EXPECT_EQ(draws[i].TexCoords, (std::vector<Vector2>{cells[i].uvMin, cells[i].uvMax}));
        }
    }
};

// Test that the corners keep their pixel size while the edges and the centre stretch, in the
// order corners, centre, edges, each drawn with the state's tint and blend mode.
TEST_F(NineGridTests, TheCornersKeepTheirSizeAndTheRestStretches)
{
    Scene scene;
    scene.SetColor(Color(0xFF808080u));
    NineGrid* grid = MakeGrid(scene, Vector2(100.0f, 60.0f), 0.25f);
    grid->SetBlendMode(BlendMode::Modulate);
    const std::vector<RenderCall> draws = DrawCells(scene);
    // Borders of 8 (a quarter of 32) and 4 (a quarter of 16) units.
    ExpectCells(draws, {
                           {{0, 0}, {8, 4}, {0, 0}, {0.25f, 0.25f}},
                           {{92, 0}, {100, 4}, {0.75f, 0}, {1, 0.25f}},
                           {{0, 56}, {8, 60}, {0, 0.75f}, {0.25f, 1}},
                           {{92, 56}, {100, 60}, {0.75f, 0.75f}, {1, 1}},
                           {{8, 4}, {92, 56}, {0.25f, 0.25f}, {0.75f, 0.75f}},
                           {{8, 0}, {92, 4}, {0.25f, 0}, {0.75f, 0.25f}},
                           {{8, 56}, {92, 60}, {0.25f, 0.75f}, {0.75f, 1}},
                           {{0, 4}, {8, 56}, {0, 0.25f}, {0.25f, 0.75f}},
                           {{92, 4}, {100, 56}, {0.75f, 0.25f}, {1, 0.75f}},
                       });
    for (const RenderCall& draw : draws) {
        EXPECT_EQ(draw.Color, Color(0xFF808080u));
        EXPECT_EQ(draw.Mode, BlendModeToCombineMode(BlendMode::Modulate));
        EXPECT_EQ(draw.Texture, TextureManager::Instance()->FindTexture(Name("frame")));
    }
    EXPECT_EQ(m_recorder.GetTransformDepth(), 0u);
}

// Test the degenerate layouts: an axis shorter than the texture has no border (the whole
// texture stretches over it), offsets of 0 put the whole texture in the centre cell, a negative
// Size negates the cells of its axis, and a region maps every texture coordinate.
TEST_F(NineGridTests, DegenerateLayouts)
{
    {
        SCOPED_TRACE("narrower than the texture");
        Scene scene;
        MakeGrid(scene, Vector2(20.0f, 60.0f), 0.25f);
        ExpectCells(DrawCells(scene), {
                                          {{0, 0}, {0, 4}, {0, 0}, {0, 0.25f}},
                                          {{20, 0}, {20, 4}, {1, 0}, {1, 0.25f}},
                                          {{0, 56}, {0, 60}, {0, 0.75f}, {0, 1}},
                                          {{20, 56}, {20, 60}, {1, 0.75f}, {1, 1}},
                                          {{0, 4}, {20, 56}, {0, 0.25f}, {1, 0.75f}},
                                          {{0, 0}, {20, 4}, {0, 0}, {1, 0.25f}},
                                          {{0, 56}, {20, 60}, {0, 0.75f}, {1, 1}},
                                          {{0, 4}, {0, 56}, {0, 0.25f}, {0, 0.75f}},
                                          {{20, 4}, {20, 56}, {1, 0.25f}, {1, 0.75f}},
                                      });
    }
    {
        SCOPED_TRACE("offsets of 0");
        Scene scene;
        MakeGrid(scene, Vector2(100.0f, 60.0f), 0.0f);
        const std::vector<RenderCall> draws = DrawCells(scene);
        ASSERT_EQ(draws.size(), 9u);
        EXPECT_EQ(draws[4].Points, (std::vector<Vector2>{{0, 0}, {100, 60}}));
        EXPECT_EQ(draws[4].TexCoords, (std::vector<Vector2>{{0, 0}, {1, 1}}));
        for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 8u}) {
            const Vector2 extent = draws[i].Points[1] - draws[i].Points[0];
            EXPECT_TRUE(extent.X == 0.0f || extent.Y == 0.0f) << "cell " << i + 1;
        }
    }
    {
        SCOPED_TRACE("negative width");
        Scene scene;
        MakeGrid(scene, Vector2(-100.0f, 60.0f), 0.25f);
        const std::vector<RenderCall> draws = DrawCells(scene);
        ASSERT_EQ(draws.size(), 9u);
        EXPECT_EQ(draws[0].Points, (std::vector<Vector2>{{-0.0f, 0}, {-8, 4}}));
        EXPECT_EQ(draws[1].Points, (std::vector<Vector2>{{-92, 0}, {-100, 4}}));
        EXPECT_EQ(draws[1].TexCoords, (std::vector<Vector2>{{0.75f, 0}, {1, 0.25f}}));
    }
    {
        SCOPED_TRACE("region");
        Scene scene;
        MakeGrid(scene, Vector2(100.0f, 60.0f), 0.25f, "?000000400400");
        const std::vector<RenderCall> draws = DrawCells(scene);
        ASSERT_EQ(draws.size(), 9u);
        EXPECT_EQ(draws[3].TexCoords, (std::vector<Vector2>{{0.375f, 0.375f}, {0.5f, 0.5f}}));
    }
}

// Test that the hit test reads the texel drawn under the point, cell by cell: the frame's border
// hits, its transparent middle (drawn in the centre cell) does not; mirrored sizes mirror the
// point; other methods use the graphic's test.
TEST_F(NineGridTests, TheHitTestReadsTheTexelDrawnUnderThePoint)
{
    struct Case {
        Vector2 size;
        Vector2 local;
        bool hit;
    } cases[] = {
        {{100, 60}, {4, 2}, true},    // top-left corner
        {{100, 60}, {50, 2}, true},   // top edge
        {{100, 60}, {96, 30}, true},  // right edge
        {{100, 60}, {50, 30}, false}, // centre: the frame's hole
        {{100, 60}, {100, 30}, false}, // outside
        {{-100, 60}, {-4, 2}, true},
        {{-100, 60}, {-50, 30}, false},
        {{-100, 60}, {4, 2}, false},
        {{100, -60}, {50, -2}, true},
    };
    RenderState state;
    state.Transform = Matrix32::MakeTranslation(Vector2(-20.0f, 10.0f));
    for (const Case& c : cases) {
        NineGrid grid;
        grid.SetTexturePath("ninegrid/frame");
        grid.SetSize(c.size);
        SetOffsets(grid, 0.25f);
        EXPECT_EQ(grid.HitTest(state, state.Transform.TransformPoint(c.local)), c.hit)
            << "size " << c.size.X << "," << c.size.Y << " at " << c.local.X << "," << c.local.Y;
    }
    EXPECT_EQ(References(Name("frame")), 0);

    NineGrid grid;
    grid.SetTexturePath("ninegrid/frame");
    grid.SetSize(Vector2(100.0f, 60.0f));
    SetOffsets(grid, 0.25f);
    state.Transform = Matrix32::Identity();
    grid.SetHitTestMethod(HitTestMethod::BoundingRect);
    EXPECT_TRUE(grid.HitTest(state, Vector2(50.0f, 30.0f)));
    SetEditorMode(1);
    EXPECT_FALSE(grid.HitTest(state, Vector2(50.0f, 30.0f)));
    EXPECT_TRUE(grid.HitTest(state, Vector2(4.0f, 2.0f)));
}

// Test the texture path, natural size and missing texture, which work as the image's.
TEST_F(NineGridTests, TexturePathAndNaturalSizeWorkAsTheImages)
{
    Scene scene;
    scene.SetBasePath("NineGrid");
    auto* grid = AddChild(scene, new NineGrid());
    EXPECT_EQ(grid->GetHitTestMethod(), HitTestMethod::Contents);
    grid->SetTexturePath("Frame.png?000000400400");
    EXPECT_EQ(grid->GetTextureName(), "ninegrid/frame");
    EXPECT_EQ(grid->GetRegion(), Aabb2(0.0f, 0.0f, 0.5f, 0.5f));
    Vector2 size;
    EXPECT_EQ(grid->GetNaturalSize(size), Vector2(32.0f, 16.0f));
    EXPECT_FALSE(grid->HasMissingTexture());
    grid->SetTexturePath("none");
    EXPECT_TRUE(grid->HasMissingTexture());
    EXPECT_EQ(References(Name("frame")), 0);
}

} // namespace
