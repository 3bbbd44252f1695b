/*
 * Exercises Layer end to end: its text block, written with CR LF lines and read back to the same
 * bytes, the tile-grid text that follows a block with a tile layer, the rules for main layers and
 * for scale, and the messages naming file and line when a block is malformed. Further tests drive
 * the tile rectangle and tile size into the grid and renderer, then Clone, the world/layer
 * mapping, PrepareView's bounds, debris window and culling, drawing order, occlusion-circle
 * reporting, class registration, refusal inside actor archives and EnsureOneMainLayer. SaveText
 * and LoadText carry a layer to and from text through a memory stream.
 */
#include "Layer.h"

#include "ActorTestSupport.h"
#include "BinaryArchive.h"
#include "ClassInfo.h"
#include "ClassRegistry.h"
#include "Debris.h"
#include "FileTestSupport.h"
#include "GameConfig.h"
#include "LevelGraphicsTestSupport.h"
#include "LogCapture.h"
#include "MemoryStream.h"
#include "OcclusionCircle.h"
#include "Scene.h"
#include "TileGrid.h"
#include "TileRenderer.h"
#include "TilesetTestSupport.h"
#include "StreamText.h"
#include "TextArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ActorTest::AddChild;
using ActorTest::Box;
using FileTest::FailureOf;

// Saves into an empty memory stream and returns its contents, so cases compare exact bytes, CR LF
// line ends included.
std::string SaveText(Layer& layer)
{
    Vell::MemoryStream stream;
    layer.Save(stream);
    return TestSupport::StreamText(stream);
}

// Loads the text into a new layer, with the level file's name for messages.
void LoadText(Layer& layer, const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    layer.Load(stream, "Levels/Reef.lml");
}

// The debris image's default path, Data\Particles\Plankton_01.png, with each backslash doubled as
// it appears in saved text.
const std::string kPlankton = "Data\\\\Particles\\\\Plankton_01.png"; // as the writer escapes it

using LayerTest = ActorTest::SceneFixture;

TEST_F(LayerTest, WritesItsBlockExactlyAndReadsItBackToTheSameBytes)
{
    struct Case {
        const char* what;
        std::function<void(Layer&)> make;
        std::string fields; // the lines between the opening and the closing line
    };
    // A fresh layer writes no field, so defaults are left out, and an offset of (0.0005, -0.0009)
    // is not written either. The default plankton image is written only beside a debris count,
    // another image is written alone, and an empty path writes no line.
    const Case cases[] = {
        {"fresh", [](Layer&) {}, ""},
        {"named", [](Layer& l) { l.SetName("Layer 2"); }, "\tName \"Layer 2\"\r\n"},
        {"escapes", [](Layer& l) { l.SetName("a\tb\n\"c\" 'd' \\"); }, "\tName \"a\\tb\\n\\\"c\\\" \\'d\\' \\\\\"\r\n"},
        {"main, locked", [](Layer& l) { l.Main = l.Locked = true; }, "\tMain true\r\n\tLocked true\r\n"},
        {"plane",
         [](Layer& l) {
             l.SpeedFactor = 0.5f;
             l.GlobalScale = 2.0f;
             l.Offset = Vell::Vector2(0.001f, -300.0f);
         },
         "\tSpeedFactor 0.50000\r\n\tGlobalScale 2.00000\r\n\tOffset [ 0.00100 -300.00000 ]\r\n"},
        {"offset within a thousandth", [](Layer& l) { l.Offset = Vell::Vector2(0.0005f, -0.0009f); }, ""},
        {"colours",
         [](Layer& l) {
             l.SetColor(Vell::Color(0x80FF0000u));
             l.SetObjectsColor(Vell::Color(0x0000FF00u));
         },
         "\tColor 0x80FF0000\r\n\tObjectsColor 0x0000FF00\r\n"},
        {"debris of the plankton", [](Layer& l) { l.GetDebris()->SetCount(3); },
         "\tDebrisCount 3\r\n\tDebrisImage \"" + kPlankton + "\"\r\n"},
        {"no debris of another image", [](Layer& l) { l.GetDebris()->SetTexturePath("Data\\Particles\\Sand.png"); },
         "\tDebrisImage \"Data\\\\Particles\\\\Sand.png\"\r\n"},
        {"no debris image", [](Layer& l) { l.GetDebris()->SetTexturePath(""); }, ""},
        {"debris ranges",
         [](Layer& l) {
             l.GetDebris()->SetSpeed({0.1f, 0.3f});
             l.GetDebris()->SetScale({0.5f, 1.0f});
             l.GetDebris()->SetSpin({-10.0f, 10.0f});
             l.GetDebris()->SetAlpha({0.25f, 1.0f});
         },
         "\tDebrisSpeed [ 0.10000 0.30000 ]\r\n\tDebrisScale [ 0.50000 1.00000 ]\r\n\tDebrisSpin [ -10.00000 10.00000 ]\r\n"
         "\tDebrisAlpha [ 0.25000 1.00000 ]\r\n"},
    };
    for (const Case& c : cases) {
        Layer layer;
        c.make(layer);
        const std::string text = SaveText(layer);
        EXPECT_EQ(text, "\"Layer\" {\r\n" + c.fields + "}\r\n") << c.what;
        Layer read;
        LoadText(read, text);
        // Saving what was loaded must give the same bytes, which shows the loader takes back every
        // field the writer emits.
        EXPECT_EQ(SaveText(read), text) << c.what;
    }
}

TEST_F(LayerTest, TheGridTextFollowsTheBlockAndComesBackWithIt)
{
    Layer layer;
    layer.SetName("tiles");
    layer.SetTileRect(Vell::IntAabb2(-1, 2, 0, 3));
    layer.GetTileGrid()->GetCodes(1, 1)[1] = 0x0305;
    layer.GetTileGrid()->GetTerrainRow(0)[1] = 3;
    const std::string text = SaveText(layer);
    // After the block, in LF lines, comes the grid header: width x height x tile scale and the
    // cell offset, here 2 x 2 at scale 1.0 with offset (-1, 2) for the rectangle (-1, 2)-(0, 3).
    EXPECT_EQ(text, "\"Layer\" {\r\n\tName \"tiles\"\r\n\tHasTileLayer true\r\n}\r\n"
                    "2 x 2 x 1.000000 (ofs -1 x 2)\n\n\n\n305\n0\n3\n0\n0\n");

    // Two layers in a row, as in a level file, with a comment line the lexer skips before the grid.
    const std::string two = text + "\"Layer\" {\r\n\tHasTileLayer true\r\n}\r\n# grid\r\n" +
                            "3 x 2 x 0.500000 (ofs 0 x 0)\n\n\n\n\n\n\n1\n2\n3\n4\n5\n6\n";
    // Both layers read from one stream, so each Load has to stop right after its own grid; IsEof
    // then shows nothing was left unread.
    Vell::MemoryStream stream(two.data(), static_cast<int>(two.size()), 0);
    Layer first;
    Layer second;
    first.Load(stream, "Levels/Reef.lml");
    second.Load(stream, "Levels/Reef.lml");
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(SaveText(first), text);
    // The header 3 x 2 x 0.5 at offset (0, 0) gives the rectangle (0, 0)-(2, 1) and a tile size of
    // 0.5 x 256 = 128.
    EXPECT_EQ(second.GetTileRect(), Vell::IntAabb2(0, 0, 2, 1));
    EXPECT_EQ(second.GetTileSize(), 128.0f);
    EXPECT_EQ(second.GetTileRenderer()->GetGrid(), second.GetTileGrid());
    EXPECT_EQ(second.GetTileGrid()->GetTerrain(2, 1), 6);
}

// Test that a main layer takes no plane of its own wherever "Main" stands in its block, that a
// layer's final Main decides, and that what the block opens as saves and reads back unchanged.
TEST_F(LayerTest, AMainLayerTakesNoPlaneInAnyOrderAndTheScaleHasAFloor)
{
    struct Case {
        std::string fields;
        float speed, scale;
        Vell::Vector2 offset;
        bool main;
    };
    // A final Main true resets SpeedFactor, GlobalScale and Offset to 1, 1 and (0, 0) whether it
    // comes before or after them, while a closing Main false keeps them. A GlobalScale below 0.1,
    // negative included, becomes 0.1, and a SpeedFactor of 0 is kept.
    const Case cases[] = {
        {"Main true SpeedFactor 0.5", 1.0f, 1.0f, {0, 0}, true},
        {"SpeedFactor 0.5 Main true", 1.0f, 1.0f, {0, 0}, true},
        {"Main true GlobalScale 3 Offset [ 1 2 ]", 1.0f, 1.0f, {0, 0}, true},
        {"Offset [ 1 2 ] GlobalScale 3 Main 1", 1.0f, 1.0f, {0, 0}, true},
        {"SpeedFactor 2.25 Main true Main false", 2.25f, 1.0f, {0, 0}, false},
        {"GlobalScale 0.05", 1.0f, 0.1f, {0, 0}, false},
        {"GlobalScale -4", 1.0f, 0.1f, {0, 0}, false},
        {"Main false SpeedFactor 0", 0.0f, 1.0f, {0, 0}, false},
    };
    for (const Case& c : cases) {
        Layer layer;
        LoadText(layer, "\"Layer\" { " + c.fields + " }");
        EXPECT_EQ(layer.SpeedFactor, c.speed) << c.fields;
        EXPECT_EQ(layer.GlobalScale, c.scale) << c.fields;
        EXPECT_EQ(layer.Offset, c.offset) << c.fields;
        EXPECT_EQ(layer.Main, c.main) << c.fields;

        // Saved and reopened, the adjusted values come back unchanged, and a second save matches
        // the first.
        const std::string saved = SaveText(layer);
        Layer reopened;
        LoadText(reopened, saved);
        EXPECT_EQ(reopened.SpeedFactor, layer.SpeedFactor) << c.fields;
        EXPECT_EQ(reopened.GlobalScale, layer.GlobalScale) << c.fields;
        EXPECT_EQ(reopened.Offset, layer.Offset) << c.fields;
        EXPECT_EQ(SaveText(reopened), saved) << c.fields;
    }
}

TEST_F(LayerTest, MalformedBlocksStopWithAMessageNamingFileAndLine)
{
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string open = "\"Layer\" {\r\n\tName \"a\"\r\n";
    const Case cases[] = {
        {"\"Vell::Scene\" {\r\n}\r\n", "Layer class name mismatch"},
        {open + "\tFoo 5\r\n}\r\n", "Unknown key \"Foo\" in the layer block at line 3 of Levels/Reef.lml"},
        {open + "\tFoo \"quoted\"\r\n}\r\n", "Unknown key \"Foo\" in the layer block at line 3 of Levels/Reef.lml"},
        {open + "\tFoo [ 1 2 ]\r\n}\r\n", "Unknown key \"Foo\" in the layer block at line 3 of Levels/Reef.lml"},
        {open + "\tFoo -1\r\n}\r\n", "Unknown key \"Foo\" in the layer block at line 3 of Levels/Reef.lml"},
        {open + "\t\"Name\" \"b\"\r\n}\r\n", "Expected a key in the layer block at line 3 of Levels/Reef.lml"},
        {open + "\t-1\r\n}\r\n", "Expected a key in the layer block at line 3 of Levels/Reef.lml"},
        {open, "The layer block ends without its \"}\" at line 2 of Levels/Reef.lml"},
        {open + "\tMain true\r\n", "The layer block ends without its \"}\" at line 3 of Levels/Reef.lml"},
        {open + "\tSpeedFactor 1" + std::string(45, '0') + "\r\n}\r\n",
         "Number out of range for \"SpeedFactor\" in the layer block at line 3 of Levels/Reef.lml"},
        {open + "\tHasTileLayer true\r\n}\r\n1 x 1\n", "Invalid tile grid size at line 5 of Levels/Reef.lml (\"1 x 1\")"},
        {open + "\tHasTileLayer true\r\n}\r\n", "Read error at line 5 of Levels/Reef.lml (\"\")"},
    };
    for (const Case& c : cases) {
        Layer layer;
        EXPECT_EQ(FailureOf([&] { LoadText(layer, c.text); }), c.error) << c.text;
    }
    Layer layer;
    // Only that loading fails is checked here, not the message text.
    EXPECT_NE(FailureOf([&] { LoadText(layer, open + "\tMain maybe\r\n}\r\n"); }), "");
}

TEST_F(LayerTest, TileRectCreatesResizesAndRemovesTheGrid)
{
    Layer layer;
    layer.SetTileSize(128.0f);
    // Corners are inclusive: (0, 0)-(2, 1) is 3 by 2 cells, at a tile scale of 128 / 256 = 0.5.
    layer.SetTileRect(Vell::IntAabb2(0, 0, 2, 1));
    TileGrid* grid = layer.GetTileGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(layer.GetTileRenderer()->GetGrid(), grid);
    EXPECT_EQ(grid->GetTileScale(), 0.5f);
    grid->GetCodes(2, 1)[0] = 0x0503;
    grid->GetTerrainRow(0)[2] = 5;

    // Enlarged to the left and down: cell (2, 1) keeps its layer position.
    layer.SetTileRect(Vell::IntAabb2(-2, 0, 2, 3));
    grid = layer.GetTileGrid();
    EXPECT_EQ(grid->GetWidth(), 5);
    EXPECT_EQ(grid->GetHeight(), 4);
    EXPECT_EQ(grid->GetCellOffset().X, -2);
    EXPECT_EQ(grid->GetCodes(4, 1)[0], 0x0503);
    EXPECT_EQ(grid->GetTerrain(4, 0), 5);
    EXPECT_EQ(grid->GetCodes(0, 3)[0], 0x000F);
    EXPECT_EQ(grid->GetTerrain(0, 3), 0);
    EXPECT_EQ(layer.GetTileRenderer()->GetGrid(), grid);

    // The same rectangle changes nothing; one a cell wide removes the grid.
    layer.SetTileRect(Vell::IntAabb2(-2, 0, 2, 3));
    // An unchanged rectangle keeps the very same grid object.
    EXPECT_EQ(layer.GetTileGrid(), grid);
    // A width of 0 - 0 + 1 = 1 cell removes the grid and the renderer's pointer to it, yet the
    // rectangle is still stored.
    layer.SetTileRect(Vell::IntAabb2(0, 0, 0, 5));
    EXPECT_EQ(layer.GetTileGrid(), nullptr);
    EXPECT_EQ(layer.GetTileRenderer()->GetGrid(), nullptr);
    EXPECT_EQ(layer.GetTileRect(), Vell::IntAabb2(0, 0, 0, 5));

    // Larger than a grid may be: refused, with a warning.
    layer.SetTileRect(Vell::IntAabb2(0, 0, 3, 3));
    LogCapture log;
    layer.SetTileRect(Vell::IntAabb2(0, 0, 100000, 100000));
    EXPECT_EQ(log.log, "Warning: A tile grid of 100001 x 100001 cells is larger than a grid may be; the layer keeps "
                       "its tiles\n");
    EXPECT_EQ(layer.GetTileRect(), Vell::IntAabb2(0, 0, 3, 3));
    // A span of 2 x 2147483647 + 1 columns, past the int range, is refused as well and leaves the
    // rectangle as it was.
    layer.SetTileRect(Vell::IntAabb2(-2147483647, 0, 2147483647, 3));
    EXPECT_EQ(layer.GetTileRect(), Vell::IntAabb2(0, 0, 3, 3));
}

TEST_F(LayerTest, TileSizeReachesTheRendererAndTheGridUnlessItIsNoSize)
{
    Layer layer;
    layer.SetTileRect(Vell::IntAabb2(0, 0, 1, 1));
    layer.SetTileSize(512.0f);
    EXPECT_EQ(layer.GetTileRenderer()->GetCellSize(), 512.0f);
    // 512 / 256 gives a tile scale of 2 and an inverse of 0.5.
    EXPECT_EQ(layer.GetTileGrid()->GetTileScale(), 2.0f);
    EXPECT_EQ(layer.GetTileGrid()->GetInverseTileScale(), 0.5f);
    // Zero, negative, infinite, NaN and denormal sizes are each ignored, leaving 512.
    for (const float size : {0.0f, -256.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                             1e-44f}) {
        layer.SetTileSize(size);
        EXPECT_EQ(layer.GetTileSize(), 512.0f) << size;
    }
}

TEST_F(LayerTest, CloneCopiesAllButGameObjectsAndIsNeverMainOrLocked)
{
    Layer layer;
    layer.SetName("Main layer");
    layer.Main = true;
    layer.Locked = true;
    layer.SetColor(Vell::Color(0xFF102030u));
    layer.GetDebris()->SetCount(5);
    layer.SetTileRect(Vell::IntAabb2(1, 1, 3, 2));
    layer.GetTileGrid()->GetCodes(2, 1)[0] = 0x0702;
    Box* graphic = AddChild(*layer.GetLevelGraphics(), new Box("rock"));
    graphic->SetPosition(7.0f, 8.0f);
    AddChild(*layer.GetGameObjects(), new Box("crab"));

    // Clone copies the look, debris, tiles and level graphics, the graphics as new objects, but
    // drops the game objects and clears Main and Locked.
    const std::unique_ptr<Layer> copy = layer.Clone();
    EXPECT_FALSE(copy->Main);
    EXPECT_FALSE(copy->Locked);
    EXPECT_EQ(copy->GetName(), "Main layer");
    EXPECT_EQ(copy->GetColor(), Vell::Color(0xFF102030u));
    EXPECT_EQ(copy->GetTileRenderer()->GetColor(), Vell::Color(0xFF102030u));
    EXPECT_EQ(copy->GetDebris()->GetCount(), 5);
    EXPECT_EQ(copy->GetTileRect(), Vell::IntAabb2(1, 1, 3, 2));
    EXPECT_EQ(copy->GetTileGrid()->GetCodes(2, 1)[0], 0x0702);
    ASSERT_EQ(copy->GetLevelGraphics()->GetChildren().GetCount(), 1u);
    const auto* copied = static_cast<const Box*>(copy->GetLevelGraphics()->GetChildren().GetAt(0));
    EXPECT_NE(copied, graphic);
    EXPECT_EQ(copied->GetPosition(), Vell::Vector2(7.0f, 8.0f));
    EXPECT_EQ(copy->GetGameObjects()->GetChildren().GetCount(), 0u);
    EXPECT_EQ(copy->SpeedFactor, 1.0f);
}

TEST_F(LayerTest, WorldAndLayerCoordinatesAreInverse)
{
    Layer layer;
    // Every pairing of speed, negative included, and scale maps a world point into the layer and
    // back to within 1e-3.
    for (const float speed : {1.0f, 0.5f, 2.0f, -1.0f}) {
        for (const float scale : {1.0f, 0.25f, 3.0f}) {
            layer.SpeedFactor = speed;
            layer.GlobalScale = scale;
            layer.Offset = Vell::Vector2(100.0f, -50.0f);
            const Vell::Vector2 inLayer = layer.WorldToLayer(1280.0f, -640.0f);
            const Vell::Vector2 back = layer.LayerToWorld(inLayer.X, inLayer.Y);
            EXPECT_NEAR(back.X, 1280.0f, 1e-3f) << speed << " " << scale;
            EXPECT_NEAR(back.Y, -640.0f, 1e-3f) << speed << " " << scale;
        }
    }
    layer.SpeedFactor = 0.0f;
    layer.GlobalScale = 2.0f;
    // (10, 20) times GlobalScale 2 plus the offset (100, -50) gives (120, -10).
    EXPECT_EQ(layer.LayerToWorld(10.0f, 20.0f), Vell::Vector2(120.0f, -10.0f));
}

TEST_F(LayerTest, PrepareViewSetsBoundsDebrisWindowAndVisibleCells)
{
    // g_gameConfig is global, so the debris window values are saved here and restored at the end.
    const float width = g_gameConfig.DebrisWindowWidth;
    const float height = g_gameConfig.DebrisWindowHeight;
    g_gameConfig.DebrisWindowWidth = 4.0f;
    g_gameConfig.DebrisWindowHeight = 2.0f;
    Layer layer;
    layer.SpeedFactor = 0.5f;
    layer.GlobalScale = 2.0f;
    layer.Offset = Vell::Vector2(100.0f, 0.0f);
    // The bounds span 400 by 300 around the centre given below: the 800 by 600 view divided by
    // GlobalScale 2.
    layer.PrepareView(1000.0f, 400.0f, 800.0f, 600.0f, false);
    // Centre ((1000 x 0.5 - 100) / 2, 400 x 0.5 / 2) = (200, 100).
    EXPECT_EQ(layer.GetBounds(), Vell::Aabb2(0.0f, -50.0f, 400.0f, 250.0f));
    // The debris window, 512 by 256 here, is centred on the same point (200, 100) as the bounds.
    EXPECT_EQ(layer.GetDebris()->GetDebrisWindow(), Vell::Aabb2(-56.0f, -28.0f, 456.0f, 228.0f));
    EXPECT_EQ(layer.GetTileRenderer()->GetVisibleCells(), Vell::IntAabb2(-1, -1, 2, 1));
    // With the last argument true, the bounds keep their centre but shrink to 200 by 150.
    layer.PrepareView(1000.0f, 400.0f, 800.0f, 600.0f, true);
    EXPECT_EQ(layer.GetBounds(), Vell::Aabb2(100.0f, 25.0f, 300.0f, 175.0f));
    g_gameConfig.DebrisWindowWidth = width;
    g_gameConfig.DebrisWindowHeight = height;
}

TEST_F(LayerTest, CullingHidesGraphicsOutOfViewAndShowsThemWhenTheyComeBack)
{
    Layer layer;
    Vell::ActorCollection& graphics = layer.GetLevelGraphics()->GetChildren();
    Box* near = AddChild(*layer.GetLevelGraphics(), new Box("near"));
    Box* far = AddChild(*layer.GetLevelGraphics(), new Box("far"));
    near->SetSize(10.0f, 10.0f);
    far->SetSize(10.0f, 10.0f);
    far->SetPosition(5000.0f, 0.0f);
    // Both boxes are updated before the first PrepareView, which hides the far one and keeps its
    // bounds under its child index.
    layer.Update(0);
    layer.PrepareView(0.0f, 0.0f, 800.0f, 600.0f, false);
    EXPECT_FALSE(graphics.IsItemDisabled(0));
    EXPECT_TRUE(graphics.IsItemDisabled(1));
    EXPECT_EQ(layer.GetGraphicBounds()[1], Vell::Aabb2(5000.0f, 0.0f, 5010.0f, 10.0f));

    // The view comes to it: shown from its cached bounds.
    layer.PrepareView(5000.0f, 0.0f, 800.0f, 600.0f, false);
    // Near has left the view and is hidden in turn.
    EXPECT_TRUE(graphics.IsItemDisabled(0));
    EXPECT_FALSE(graphics.IsItemDisabled(1));

    // Moved into the view while hidden: measured again and shown.
    layer.PrepareView(0.0f, 0.0f, 800.0f, 600.0f, false);
    ASSERT_TRUE(graphics.IsItemDisabled(1));
    // Moving a hidden graphic is noticed at the next PrepareView, which measures it again and
    // stores (100, 0)-(110, 10).
    far->SetPosition(100.0f, 0.0f);
    layer.PrepareView(0.0f, 0.0f, 800.0f, 600.0f, false);
    EXPECT_FALSE(graphics.IsItemDisabled(1));
    EXPECT_EQ(layer.GetGraphicBounds()[1], Vell::Aabb2(100.0f, 0.0f, 110.0f, 10.0f));

    // Hidden for another reason, or another graphic come to a hidden index: measured again.
    graphics.SetItemDisabled(0, true);
    // Index 0 was hidden by other code while in view; PrepareView measures it again and shows it.
    layer.PrepareView(0.0f, 0.0f, 800.0f, 600.0f, false);
    EXPECT_FALSE(graphics.IsItemDisabled(0));
    layer.PrepareView(5000.0f, 0.0f, 800.0f, 600.0f, false);
    ASSERT_TRUE(graphics.IsItemDisabled(0));
    Box* inserted = new Box("inserted");
    inserted->SetSize(10.0f, 10.0f);
    inserted->SetPosition(5000.0f, 0.0f);
    // Inserting at 0 puts a new graphic at the index that was hidden, so PrepareView has to
    // measure it instead of trusting the old bounds there; the cache then holds three entries.
    graphics.InsertAt(0, inserted, true);
    inserted->UpdateStep(0);
    layer.PrepareView(5000.0f, 0.0f, 800.0f, 600.0f, false);
    EXPECT_FALSE(graphics.IsItemDisabled(0));
    EXPECT_EQ(layer.GetGraphicBounds().size(), 3u);
}

TEST_F(LayerTest, DrawsTilesThenGameObjectsThenLevelGraphicsThroughItsBounds)
{
    // A one-piece tileset and its list are written and loaded before the layer exists, and freed
    // only once the block's end has destroyed the layer.
    TilesetTest::PutTileset("Rock", TilesetTest::OnePieceEach(true));
    TilesetTest::PutList("2 Rock 256 1\n");
    LoadTilesets(false);
    {
        Layer layer;
        layer.SetTileRect(Vell::IntAabb2(0, 0, 1, 1));
        layer.GetTileGrid()->GetCodes(0, 0)[0] = 0x020F;
        AddChild(*layer.GetGameObjects(), new Box("crab"));
        AddChild(*layer.GetLevelGraphics(), new Box("rock"));
        layer.Update(0);
        layer.PrepareView(256.0f, 256.0f, 512.0f, 512.0f, false);
        ActorTest::Log().clear();
        Renderer().ClearCalls();
        layer.RenderSubtree();
        // Tiles ("Base") draw first, then game objects, then level graphics, although the children
        // were created as Debris, LevelGraphics, GameObjects, TileRenderer.
        EXPECT_EQ(ActorTest::LogOf("draw "), (std::vector<std::string>{"Base", "crab", "rock"}));
        EXPECT_EQ(Renderer().GetLines().front(), "PushTransform projection");
        // The 512 by 512 view centred on (256, 256), at speed 1 and scale 1, gives the projection
        // (0, 0)-(512, 512).
        EXPECT_EQ(Renderer().GetLines()[1], "SetOrthoProjection 0 0 512 512");
    }
    FreeTilesets();
}

// Not in the scene fixture: the effects scene, loaded once, lives on after the test.
TEST(LayerUpdate, OcclusionCirclesOfTheLevelGraphicsReportEachUpdate)
{
    LevelGraphicsTest::WriteEffects();
    Layer layer;
    auto* circle = AddChild(*layer.GetLevelGraphics(), new OcclusionCircle);
    auto* nested = AddChild(*AddChild(*layer.GetLevelGraphics(), new Vell::Scene), new OcclusionCircle);
    (void)nested;
    layer.Update(0);
    // Only the circle directly under LevelGraphics is listed; the one a sub-scene deeper is not.
    EXPECT_EQ(layer.GetOcclusionCircles(), (std::vector<OcclusionCircle*>{circle}));
    layer.Update(10);
    // A second update still lists one circle, so the list is rebuilt on each update and not added
    // to.
    EXPECT_EQ(layer.GetOcclusionCircles().size(), 1u);
}

TEST_F(LayerTest, IsRegisteredWithItsChildrenInDrawingOrder)
{
    const Vell::ClassInfo* info = Vell::ClassRegistry::Find("Layer");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetBase()->GetName(), "Vell::Actor");
    // The class lists no properties of its own.
    EXPECT_TRUE(info->GetProperties(false).empty());
    std::unique_ptr<Vell::Object> made(info->CreateInstance());
    auto* layer = Vell::DynamicCast<Layer>(made.get());
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < layer->GetChildren().GetCount(); ++i)
        names.push_back(layer->GetChildren().GetAt(i)->GetName());
    // A created instance already holds its four children in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"Debris", "LevelGraphics", "GameObjects", "TileRenderer"}));
    EXPECT_EQ(layer->GetDebris()->GetTexturePath(), "Data\\Particles\\Plankton_01.png");
    EXPECT_EQ(layer->GetTileSize(), 256.0f);

    const Vell::ClassInfo* clipper = Vell::ClassRegistry::Find("Clipper");
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(clipper->GetBase()->GetName(), "Vell::Scene");
}

// Test that a "Layer" named where an archive holds actors (a level's graphics section, a scene
// file, the clipboard) is refused with the file and the line before the generic reader could
// replace the four children it holds pointers to: what was read before it, the unwinding and what
// follows touch only live memory (the sanitizer build caught a use after free here).
TEST_F(LayerTest, IsRefusedWhereAnArchiveHoldsActors)
{
    const struct {
        const char* what;
        std::string text;
        const char* where;
    } cases[] = {
        {"graphics section cut off inside the layer", "\"Vell::Scene\" {Actors [\r\n\"Layer\" {\r\n", "line 2 of "},
        {"layer as graphics container",
         "\"Vell::Scene\" {\r\n\tName \"LayerGraphics\"\r\n\tActors [\r\n\t\t\"Layer\" {\r\n\t\t}\r\n\t]\r\n}\r\n",
         "line 4 of "},
        {"layer as level graphic",
         "\"Vell::Scene\" {\r\n\tActors [\r\n\t\t\"Vell::Scene\" {\r\n\t\t\tName \"LevelGraphics\"\r\n\t\t\tActors [\r\n"
         "\t\t\t\t\"Vell::Image\" { Name \"Rock\" }\r\n\t\t\t\t\"Layer\" { Name \"Top\" }\r\n\t\t\t]\r\n\t\t}\r\n\t]\r\n}\r\n",
         "line 7 of "},
        {"layer with children of its own", "\"Vell::Scene\" { Actors [\n\n\"Layer\" { Actors [ \"Vell::Image\" { } ] } ] }\n",
         "line 3 of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vell::MemoryStream stream(c.text.data(), static_cast<int>(c.text.size()), 0);
        Vell::ITextArchive archive(stream, "Data\\Levels\\fuzz.lml");
        auto scene = std::make_unique<Vell::Scene>();
        // Reading stops with a failure; the scene is then updated and cloned to show it is still
        // whole after the unwinding.
        const std::string failure = FailureOf([&] { scene->Read(archive); });
        EXPECT_NE(failure.find("\"Layer\""), std::string::npos) << failure;
        EXPECT_NE(failure.find(std::string(c.where) + "Data\\Levels\\fuzz.lml"), std::string::npos) << failure;
        scene->Update(0);
        std::unique_ptr<Vell::Actor> copy(scene->Clone());
        EXPECT_NE(copy, nullptr);
    }

    // The clipboard's binary form names no line.
    Layer layer;
    Vell::OBinaryArchive out;
    layer.Write(out);
    Vell::MemoryStream words;
    out.WriteTo(words);
    // Rewound so the binary reader starts at the first word written.
    words.Seek(0, Vell::Stream::Begin);
    Vell::IBinaryArchive in(words, "clipboard");
    std::unique_ptr<Vell::Object> read;
    const std::string failure = FailureOf([&] { read.reset(Vell::Object::CreateFromArchive(in)); });
    EXPECT_NE(failure.find("\"Layer\" cannot be an object of a scene or of the level graphics in clipboard"),
              std::string::npos)
        << failure;
    // CreateFromArchive hands back no object when it refuses.
    EXPECT_EQ(read, nullptr);
}

TEST_F(LayerTest, ALevelGetsExactlyOneMainLayer)
{
    struct Case {
        std::vector<bool> main;
        std::vector<float> speed;
        int expected; // index of the main layer afterwards
        std::string log;
    };
    // With one main layer, that layer stays main. Of two, the first stays and the second is
    // cleared with a warning. With none, the first layer at SpeedFactor 1 is chosen (index 1 of
    // 0.5, 1, 1); if no layer is at speed 1, the first layer is chosen and its speed is set to 1.
    const Case cases[] = {
        {{false, true, false}, {0.5f, 1.0f, 1.0f}, 1, ""},
        {{true, true}, {1.0f, 1.0f}, 0, "Warning: Layer \"L1\" is a second main layer; \"L0\" stays the main layer\n"},
        {{false, false, false}, {0.5f, 1.0f, 1.0f}, 1, "Warning: The level has no main layer; \"L1\" becomes the main layer\n"},
        {{false, false}, {0.5f, 2.0f}, 0, "Warning: The level has no main layer; \"L0\" becomes the main layer\n"},
    };
    for (const Case& c : cases) {
        // owned keeps the layers alive while EnsureOneMainLayer sees only the raw pointers.
        std::vector<std::unique_ptr<Layer>> owned;
        std::vector<Layer*> layers;
        for (std::size_t i = 0; i < c.main.size(); ++i) {
            owned.push_back(std::make_unique<Layer>());
            owned.back()->SetName("L" + std::to_string(i));
            owned.back()->Main = c.main[i];
            owned.back()->SpeedFactor = c.speed[i];
            layers.push_back(owned.back().get());
        }
        LogCapture log;
        Layer* main = EnsureOneMainLayer(layers);
        EXPECT_EQ(main, layers[static_cast<std::size_t>(c.expected)]) << c.log;
        EXPECT_EQ(log.log, c.log);
        for (std::size_t i = 0; i < layers.size(); ++i)
            EXPECT_EQ(layers[i]->Main, static_cast<int>(i) == c.expected) << c.log;
        EXPECT_EQ(main->SpeedFactor, 1.0f);
    }
    // An empty list yields no main layer, only null.
    EXPECT_EQ(EnsureOneMainLayer({}), nullptr);
}

} // namespace
