// A small level of the sample project drawn through the engine's Direct3D 8 renderer (headless
// EGL), the way the level view draws its layers: a main layer whose tile grid is painted with two
// tilesets, game objects in its objects scene and a landscape element among its level graphics.
// The pixels show each tileset's terrain, the water left empty, and the looks where the objects
// stand.
#include "SampleProjectSupport.h"

#include "../engine/ZoraSources/Platforms/Win32/DX8TestSupport.h"

#include "ClassInfo.h"
#include "ClassRegistry.h"
#include "GameConfig.h"
#include "GameObject.h"
#include "GameUtils.h"
#include "Image.h"
#include "Layer.h"
#include "LogCapture.h"
#include "MemoryTexture.h"
#include "Scene.h"
#include "TileGrid.h"
#include "TileRenderer.h"
#include "Tilesets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWater = 0xFF000000u;
// The view: 2048 x 1536 world units on the fixture's 800 x 600 pixels; cells of 128 units are 50
// pixels wide.
constexpr float kPixelsPerUnit = 800.0f / 2048.0f;
constexpr float kCellSize = 128.0f;
constexpr int kRock = 1;
constexpr int kSand = 2;

int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 255); }
int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 255); }
int Blue(std::uint32_t c) { return static_cast<int>(c & 255); }

// The sample's rock is a blue grey, its sand a pale yellow brown.
bool LooksLikeRock(std::uint32_t c) { return c != kWater && Blue(c) > Red(c) + 10 && Red(c) > 40; }
bool LooksLikeSand(std::uint32_t c) { return Red(c) > Blue(c) + 40 && Green(c) > Blue(c) + 20; }

class SampleLevelPixels : public DX8Testing::DX8RendererTest {
protected:
    static void SetUpTestSuite()
    {
        SampleTest::MountSampleProject();
        g_gameConfig.Load("Config.cfg");
    }

    void SetUp() override
    {
        DX8RendererTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        LoadTilesets(true);
    }

    void TearDown() override
    {
        // Game objects take their visuals out of the scene before the layer deletes it.
        for (GameObject* object : m_objects)
            object->SetParentScene(nullptr);
        m_objects.clear();
        m_owned.clear();
        m_layer.reset();
        FreeTilesets();
        DX8RendererTest::TearDown();
    }

    // A game object made by its class name as the placement tool makes it, at a level position.
    GameObject* Place(const std::string& className, float x, float y)
    {
        std::unique_ptr<Vell::Object> created(Vell::ClassRegistry::Get(className)->CreateInstance());
        auto* object = Vell::DynamicCast<GameObject>(created.get());
        EXPECT_NE(object, nullptr) << className;
        if (!object)
            return nullptr;
        m_owned.emplace_back(static_cast<GameObject*>(created.release()));
        object->InitNew();
        object->SetPosition(Vell::Vector2(x, y));
        object->SetParentScene(m_layer->GetGameObjects());
        m_objects.push_back(object);
        return object;
    }

    // Prepares the layer for the view as the level view does before each frame, and draws it.
    void DrawLevel()
    {
        m_layer->Update(0);
        m_layer->PrepareView(1024.0f, 768.0f, 2048.0f, 1536.0f, false);
        m_layer->AcquireResources();
        DrawFrame(kWater, [&] { m_layer->RenderSubtree(); });
        m_layer->ReleaseResources();
    }

    std::uint32_t PixelAtWorld(const Vell::Vector2& world) const
    {
        return m_gameFrame.At(static_cast<int>(world.X * kPixelsPerUnit), static_cast<int>(world.Y * kPixelsPerUnit));
    }

    // The texel of the picture at the middle of a graphic, where the graphic shows its picture
    // whole: what the frame holds at the middle of the graphic's bounds.
    static std::uint32_t MiddleTexel(const std::string& picturePath)
    {
        Vell::MemoryTexture picture;
        picture.LoadFromFile(picturePath);
        EXPECT_GT(picture.GetImageWidth(), 0) << picturePath;
        const std::uint32_t argb = picture.GetPixel(picture.GetImageWidth() / 2, picture.GetImageHeight() / 2).Value;
        return argb;
    }

    std::unique_ptr<Layer> m_layer = std::make_unique<Layer>();
    std::vector<std::unique_ptr<GameObject>> m_owned;
    std::vector<GameObject*> m_objects;
};

// Test that a main layer of 16 x 12 cells draws rock on its left, sand along its bottom, nothing
// in the water between, and on top of the terrain the looks of a tank fish and a stem and a
// landscape element where they were placed.
TEST_F(SampleLevelPixels, TilesObjectsAndLevelGraphicsReachTheScreen)
{
    m_layer->SetName("Main layer");
    m_layer->Main = true;
    m_layer->SetTileRect(Vell::IntAabb2(0, 0, 15, 11));
    m_layer->SetTileSize(kCellSize);
    TileGrid& grid = *m_layer->GetTileGrid();
    // Cells 0 to 3 of every row are rock, cells 6 to 15 of rows 9 to 11 sand; cell column 4 and
    // row 8 hold the edge pieces; the rest is water.
    grid.FillTerrain(0, 0, 3, 10, kRock, true);
    grid.FillTerrain(5, 8, 14, 10, kSand, true);

    GameObject* tank = Place("TankFish", 4.25f, 1.5f);
    GameObject* stem = Place("Stem", 6.5f, 1.0f);
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(stem, nullptr);
    auto* starfish = new Vell::Image;
    starfish->SetBasePath(LandscapeElementsFolder);
    starfish->SetTexturePath("Starfish01.png");
    Vell::Vector2 natural;
    starfish->SetSize(starfish->GetNaturalSize(natural));
    starfish->SetPosition(1500.0f, 700.0f);
    m_layer->GetLevelGraphics()->GetChildren().InsertAt(0, starfish);

    DrawLevel();
    ASSERT_EQ(m_gameFrame.Count, 1);

    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Vell::Vector2 centre((x + 0.5f) * kCellSize, (y + 0.5f) * kCellSize);
            const std::uint32_t pixel = PixelAtWorld(centre);
            if (x <= 3) {
                EXPECT_TRUE(LooksLikeRock(pixel)) << std::hex << pixel << " in cell " << std::dec << x << "," << y;
            } else if (x >= 6 && y >= 9) {
                EXPECT_TRUE(LooksLikeSand(pixel)) << std::hex << pixel << " in cell " << std::dec << x << "," << y;
            }
        }
    }
    // The edge pieces end the terrain half way across their cells, at the cells' scale: the rock
    // at x = 4.5 cells, the sand at y = 8.5 cells.
    for (float y : {2.5f, 6.5f}) {
        EXPECT_TRUE(LooksLikeRock(PixelAtWorld(Vell::Vector2(4.1f, y) * kCellSize)));
        EXPECT_EQ(PixelAtWorld(Vell::Vector2(4.8f, y) * kCellSize), kWater);
    }
    for (float x : {7.5f, 14.5f}) {
        EXPECT_TRUE(LooksLikeSand(PixelAtWorld(Vell::Vector2(x, 8.9f) * kCellSize)));
        EXPECT_EQ(PixelAtWorld(Vell::Vector2(x, 8.2f) * kCellSize), kWater);
    }
    // Water where no object stands.
    for (const Vell::Vector2 world : {Vell::Vector2(1984, 64), Vell::Vector2(1984, 960), Vell::Vector2(768, 960)})
        EXPECT_EQ(PixelAtWorld(world), kWater) << world.X << "," << world.Y;

    // Each look shows the middle of its picture at the middle of where it was placed (the looks
    // of both classes are centred on their object's position; the element is placed by its
    // left-top corner), and covers the water around it.
    const struct {
        const Vell::Graphic* graphic;
        Vell::Vector2 middle;
        std::string picture;
    } looks[] = {
        {tank->GetVisual(), Vell::Vector2(4.25f, 1.5f) * 256.0f, "Data\\Characters\\Tank.png"},
        {stem->GetVisual(), Vell::Vector2(6.5f, 1.0f) * 256.0f, "Data\\Characters\\Stem.png"},
        {starfish, Vell::Vector2(1500.0f, 700.0f) + starfish->GetSize() * 0.5f, "Data\\LandscapeElements\\Starfish01.png"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.picture);
        ASSERT_NE(look.graphic, nullptr);
        EXPECT_TRUE(DX8Testing::NearColour(PixelAtWorld(look.middle), MiddleTexel(look.picture), 12));
        const Vell::Aabb2 bounds = GetActorWorldBounds(*look.graphic);
        EXPECT_NEAR(bounds.GetCenter().X, look.middle.X, 1.0f);
        EXPECT_NEAR(bounds.GetCenter().Y, look.middle.Y, 1.0f);
        int covered = 0, pixels = 0;
        for (float y = bounds.Top; y < bounds.Bottom; y += 4.0f / kPixelsPerUnit)
            for (float x = bounds.Left; x < bounds.Right; x += 4.0f / kPixelsPerUnit, ++pixels)
                covered += PixelAtWorld(Vell::Vector2(x, y)) != kWater;
        EXPECT_GT(covered, pixels / 4) << covered << " of " << pixels;
        EXPECT_EQ(PixelAtWorld(Vell::Vector2(bounds.Left - 8.0f, look.middle.Y)), kWater);
        EXPECT_EQ(PixelAtWorld(Vell::Vector2(bounds.Right + 8.0f, look.middle.Y)), kWater);
    }
}

// Test that each piece of every tileset, in the level view and as map tiles, covers the corners of
// its cell that its mask names and leaves the others to the water: one cell per mask (column)
// and variant (row).
TEST_F(SampleLevelPixels, EveryTilesetDrawsEachOfItsPiecesOnItsCorners)
{
    ASSERT_GE(GetTilesetCount(), 3);
    for (int i = 0; i < GetTilesetCount(); ++i) {
        const TilesetInfo& tileset = GetTileset(i);
        int rows = 2;
        for (int mask = 1; mask < TileMaskCount; ++mask)
            rows = std::max<int>(rows, tileset.PieceCounts[mask]);
        for (bool mapMode : {false, true}) {
            SCOPED_TRACE(tileset.Name + (mapMode ? " map tiles" : ""));
            // A new layer: its renderer clones the pieces of the mode on first use.
            m_layer = std::make_unique<Layer>();
            m_layer->GetTileRenderer()->SetMapMode(mapMode);
            m_layer->SetTileRect(Vell::IntAabb2(0, 0, TileMaskCount - 1, rows - 1));
            m_layer->SetTileSize(kCellSize);
            TileGrid& grid = *m_layer->GetTileGrid();
            for (int y = 0; y < rows; ++y) {
                for (int mask = 0; mask < TileMaskCount; ++mask) {
                    TileCode* codes = grid.GetCodes(mask, y);
                    codes[0] = mask > 0 && y < tileset.PieceCounts[mask] ? MakeTileCodeOf(tileset.Index, y, mask) : 0;
                    codes[1] = codes[2] = codes[3] = 0;
                }
            }
            DrawLevel();
            for (int y = 0; y < rows; ++y) {
                for (int mask = 0; mask < TileMaskCount; ++mask) {
                    const bool piece = mask > 0 && y < tileset.PieceCounts[mask];
                    // A point near each corner, an eighth of the cell inside.
                    const struct {
                        int corner;
                        float u, v;
                    } corners[] = {{CornerLeftTop, 0.125f, 0.125f},
                                   {CornerRightTop, 0.875f, 0.125f},
                                   {CornerLeftBottom, 0.125f, 0.875f},
                                   {CornerRightBottom, 0.875f, 0.875f}};
                    for (const auto& c : corners) {
                        const std::uint32_t pixel =
                            PixelAtWorld(Vell::Vector2((mask + c.u) * kCellSize, (y + c.v) * kCellSize));
                        const bool terrain = piece && (mask & c.corner) != 0;
                        EXPECT_EQ(pixel != kWater, terrain)
                            << PieceName(mask) << " variant " << y << " corner " << c.corner << std::hex << " 0x" << pixel;
                    }
                }
            }
        }
    }
}

// Test that every placeable game class, created by its name as the placement tool creates it,
// takes its look from the sample's scenes and shows it where it stands, and that the level
// graphics made by name take theirs (the occlusion circle from the effects scene), all without a
// warning.
TEST_F(SampleLevelPixels, EveryPlaceableClassShowsItsLookFromTheSampleScenes)
{
    const std::set<std::string> bases = {"GameObject", "Creature", "ProgressChainElement", "Fruit"};
    std::vector<std::string> names;
    Vell::ClassRegistry::ForEach([&](Vell::ClassInfo* description) {
        if (description->IsKindOf(&GameObject::GetStaticClassInfo()) && !bases.count(description->GetName()))
            names.push_back(description->GetName());
    });
    EXPECT_EQ(names.size(), 59u);

    LogCapture log;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* object = Place(name, 4.0f, 3.0f);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->GetVisual(), nullptr);
        DrawLevel();
        // The look drawn round the object's position, whatever its size.
        EXPECT_GT(DX8Testing::CountOther(m_gameFrame, kWater), 50);
        int near = 0;
        for (int y = 250; y < 350; ++y)
            for (int x = 350; x < 450; ++x)
                near += m_gameFrame.At(x, y) != kWater;
        EXPECT_GT(near, 0);
        object->SetParentScene(nullptr);
        m_objects.clear();
        m_owned.clear();
    }
    for (const char* name : {"GradientCircle", "OcclusionCircle"}) {
        std::unique_ptr<Vell::Object> graphic(Vell::ClassRegistry::Get(name)->CreateInstance());
        EXPECT_NE(Vell::DynamicCast<Vell::Graphic>(graphic.get()), nullptr) << name;
    }
    EXPECT_EQ(log.log, "");
}

} // namespace
