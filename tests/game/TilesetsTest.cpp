/*
 * Tests loading the tileset list and its scenes. It covers each list line's fields and refusals,
 * the table's list order and lookup by index, and what a failed load leaves. It also covers how
 * pieces are counted by name and which children are left out, when map-tile scenes are dropped,
 * repeated indexes, and numbers read and written regardless of the locale. The fixture writes Rock
 * with slash pieces and Sand without them, and each test writes its own list and calls
 * LoadTilesets, whose argument decides whether map-tile scenes are loaded.
 */
#include "CommaLocale.h"
#include "Tilesets.h"

#include "Actor.h"
#include "FileTestSupport.h"
#include "Graphic.h"
#include "LogCapture.h"
#include "TileGrid.h"
#include "TilesetTestSupport.h"

#include "MemoryStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

namespace {

using FileTest::FailureOf;
using TilesetTest::OnePieceEach;
using TilesetTest::Piece;
using TilesetTest::PiecesOf;
using TilesetTest::PutList;
using TilesetTest::PutMapTiles;
using TilesetTest::PutTileset;

class Tilesets : public TilesetTest::TilesetFixture {
protected:
    void SetUp() override
    {
        TilesetFixture::SetUp();
        PutTileset("Rock", OnePieceEach(true));
        PutTileset("Sand", OnePieceEach(false));
    }
};

TEST_F(Tilesets, ReadsEachLineOfTheListOrStopsWithItsMessage)
{
    struct Case {
        std::string line;
        std::string error; // empty: loads
        int index = 0;
        float tileSize = 0.0f;
        float secondValue = 0.0f;
        std::string description = std::string();
    };
    // A line holds an index, a name, a tile size and a second value, then an optional quoted
    // description. An unclosed quote runs to the line end, and text after the closing quote is
    // ignored. Missing fields, a name before the index and a decimal comma are read errors.
    const Case cases[] = {
        {"3 Rock 256.0 1.0 \"Grey rock\"", "", 3, 256.0f, 1.0f, "Grey rock"},
        {"3 Rock 256.0 1.0", "", 3, 256.0f, 1.0f, ""},
        {"3 Rock 256.0 1.0 \"\"", "", 3, 256.0f, 1.0f, ""},
        {"\t0   Rock\t128 -2.5 \"open ended", "", 0, 128.0f, -2.5f, "open ended"},
        {"255 Rock 1e1 0 \"a\" trailing", "", 255, 10.0f, 0.0f, "a"},
        {"3 Rock 256.0", "Read error at line \"3 Rock 256.0\""},
        {"Rock 3 256 1", "Read error at line \"Rock 3 256 1\""},
        {"3 Rock 256,5 1", "Read error at line \"3 Rock 256,5 1\""},
        {"256 Rock 256 1", "Tileset index value is out of range (0-255) at line \"256 Rock 256 1\""},
        {"-1 Rock 256 1", "Tileset index value is out of range (0-255) at line \"-1 Rock 256 1\""},
        {"99999999999 Rock 256 1", "Tileset index value is out of range (0-255) at line \"99999999999 Rock 256 1\""},
        {"3 Rock 0 1", "Tile size must be a positive number at line \"3 Rock 0 1\""},
        {"3 Rock -256 1", "Tile size must be a positive number at line \"3 Rock -256 1\""},
        {"3 Rock nan 1", "Tile size must be a positive number at line \"3 Rock nan 1\""},
        {"3 Rock inf 1", "Tile size must be a positive number at line \"3 Rock inf 1\""},
        {"3 Rock 1e40 1", "Tile size must be a positive number at line \"3 Rock 1e40 1\""},
    };
    for (const Case& c : cases) {
        // Each case is a whole list of one line, ended by CR LF.
        PutList(c.line + "\r\n");
        EXPECT_EQ(FailureOf([] { LoadTilesets(false); }), c.error) << c.line;
        // A refused line leaves the table empty.
        if (!c.error.empty()) {
            EXPECT_EQ(GetTilesetCount(), 0) << c.line;
            continue;
        }
        ASSERT_EQ(GetTilesetCount(), 1) << c.line;
        const TilesetInfo& info = GetTileset(0);
        EXPECT_EQ(info.Index, c.index) << c.line;
        EXPECT_EQ(info.Name, "Rock") << c.line;
        EXPECT_EQ(info.TileSize, c.tileSize) << c.line;
        EXPECT_EQ(info.SecondValue, c.secondValue) << c.line;
        EXPECT_EQ(info.Description, c.description) << c.line;
        // Index lookup returns the table entry itself, not a copy.
        EXPECT_EQ(FindTileset(c.index), &info) << c.line;
    }
}

TEST_F(Tilesets, ListEndsAtTheFirstEmptyLineAndFillsTheTableByIndex)
{
    // Nowhere has no scene written, so only the empty line before it keeps this load from failing
    // as in the next test.
    PutList("7 Sand 128 1\r\n2 Rock 256 1 \"Rock\"\r\n\r\n9 Nowhere 256 1\r\n");
    LoadTilesets(true);
    ASSERT_EQ(GetTilesetCount(), 2);
    EXPECT_EQ(GetTileset(0).Name, "Sand");
    EXPECT_EQ(GetTileset(1).Name, "Rock");
    // Table position follows list order, while FindTileset maps the index written in the list;
    // indexes outside 0 to 255 find nothing.
    EXPECT_EQ(FindTileset(7), &GetTileset(0));
    EXPECT_EQ(FindTileset(2), &GetTileset(1));
    EXPECT_EQ(FindTileset(9), nullptr);
    EXPECT_EQ(FindTileset(-1), nullptr);
    EXPECT_EQ(FindTileset(256), nullptr);
    // Loading with true also loads each map-tile scene.
    EXPECT_NE(GetTileset(1).MapScene, nullptr);
    EXPECT_EQ(FailureOf([] { GetTileset(2); }), "<assertion>");

    FreeTilesets();
    EXPECT_EQ(GetTilesetCount(), 0);
    EXPECT_EQ(FindTileset(7), nullptr);
}

TEST_F(Tilesets, AFailedLoadLeavesNoTilesets)
{
    PutList("2 Rock 256 1\n");
    LoadTilesets(false);
    PutList("2 Rock 256 1\n5 Nowhere 256 1\n");
    // The second load fails on Nowhere, which has no scene, and drops even Rock, which loaded the
    // first time.
    EXPECT_NE(FailureOf([] { LoadTilesets(false); }), "");
    EXPECT_EQ(GetTilesetCount(), 0);
    EXPECT_EQ(FindTileset(2), nullptr);
}

// Test that a tileset scene with a "Layer" among its pieces, whole or cut off inside it, is refused
// as a damaged scene naming its file and line and leaves no tileset: the layer's children were
// once replaced behind its back while it was read, and freed memory used when it was dropped.
TEST_F(Tilesets, ASceneWithALayerAmongItsPiecesIsRefused)
{
    const std::string scenes[] = {
        "\"Vell::Scene\" { Actors [ \"Layer\" { Name \"Top\" } \"Vell::Image\" { Name \"Top\" } ] }\n",
        "\"Vell::Scene\" { Actors [ \"Vell::Image\" { Name \"Top\" } \"Layer\" { Name \"Top\" ",
    };
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        FileTest::SharedBundleRoot().Put("Data/Tilesets/Layered.scene", scene);
        FileTest::SharedBundleRoot().Put("Data/Tilesets/_MapTiles/Layered.scene", scene);
        PutList("2 Rock 256 1\n6 Layered 256 1\n");
        const std::string failure = FailureOf([] { LoadTilesets(true); });
        EXPECT_NE(failure.find("\"Layer\" cannot be"), std::string::npos) << failure;
        // The message names the path with backslashes and a lower-case tilesets folder.
        EXPECT_NE(failure.find("line 1 of Data\\tilesets\\Layered.scene"), std::string::npos) << failure;
        // Rock precedes the refused scene in the list, yet no tileset is left.
        EXPECT_EQ(GetTilesetCount(), 0);
    }
}

TEST_F(Tilesets, CountsPiecesByNameAndLeavesOutWhatCannotBeAPiece)
{
    std::vector<int> counts(TileMaskCount, 0);
    counts[3] = 3;
    counts[15] = 1;
    // Seventeen Bottom pieces, one more than the sixteen that are counted.
    counts[12] = 17;
    std::vector<Piece> pieces = PiecesOf(counts);
    // A Left child that is no graphic, then a graphic whose name is no piece name.
    pieces.push_back({"Left", 10.0f, "ActorTest::TestActor"});
    pieces.push_back({"Decor", 10.0f});
    PutTileset("Odd", pieces);
    PutList("4 Odd 256 1\n");
    LogCapture log;
    LoadTilesets(false);

    const TilesetInfo& info = GetTileset(0);
    // Left counts for nothing, and Decor is kept as a child but adds to no mask.
    const std::array<std::uint8_t, TileMaskCount> expected = {0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 1};
    EXPECT_EQ(info.PieceCounts, expected);
    EXPECT_EQ(log.log, "Warning: Tileset Odd: \"Left\" in Data\\tilesets\\Odd.scene is not a graphic and is left out\n"
                       "Warning: Tileset Odd: Data\\tilesets\\Odd.scene has 17 pieces named \"Bottom\"; only the first "
                       "16 are used\n");
    const Vell::ActorCollection& children = info.Scene->GetChildren();
    // Three Tops, sixteen Bottoms, Base and Decor remain; the non-graphic child and the
    // seventeenth Bottom are removed.
    ASSERT_EQ(children.GetCount(), 3u + 16u + 1u + 1u);
    for (std::uint32_t i = 0; i < children.GetCount(); ++i) {
        const auto* graphic = Vell::DynamicCast<Vell::Graphic>(static_cast<const Vell::Actor*>(children.GetAt(i)));
        ASSERT_NE(graphic, nullptr);
        // Every kept child is moved to the origin, though the scene placed each at (3, 4).
        EXPECT_EQ(graphic->GetPosition(), Vell::Vector2(0.0f, 0.0f)) << graphic->GetName();
    }
    // The first sixteen Bottom pieces (widths 120 to 135) are kept, the seventeenth is left out.
    const auto* lastBottom = static_cast<const Vell::Graphic*>(children.GetAt(18));
    // Child 18 is the last kept Bottom, since the Bottoms follow the three Tops at children 3 to
    // 18, with widths of 120 + variant.
    EXPECT_EQ(lastBottom->GetName(), "Bottom");
    EXPECT_EQ(lastBottom->GetSize().X, 135.0f);
    EXPECT_EQ(children.GetAt(19)->GetName(), "Base");
    EXPECT_EQ(children.GetAt(20)->GetName(), "Decor");
}

TEST_F(Tilesets, OutdatedMapTilesAreDroppedWithAMessage)
{
    std::vector<int> counts(TileMaskCount, 1);
    counts[0] = 0;
    counts[3] = 3;
    PutTileset("Reef", PiecesOf(counts));
    counts[3] = 2;
    // The map tiles have one Top fewer than the tileset scene.
    PutMapTiles("Reef", PiecesOf(counts));
    PutList("6 Reef 256 1\n2 Rock 256 1\n");
    LogCapture log;
    LoadTilesets(true);
    // The mismatch drops Reef's map scene with a message instead of failing the load, and the
    // counts come from the tileset scene.
    EXPECT_EQ(log.log, "Map tiles outdated for tileset Reef. Please run Mosaicer.exe.\n");
    EXPECT_EQ(GetTileset(0).MapScene, nullptr);
    EXPECT_EQ(GetTileset(0).PieceCounts[3], 3);
    EXPECT_NE(GetTileset(1).MapScene, nullptr);

    // With map tiles not requested, no tileset gets a map scene, not even Rock, whose scenes
    // match.
    LoadTilesets(false);
    EXPECT_EQ(GetTileset(1).MapScene, nullptr);
}

TEST_F(Tilesets, OfTwoLinesWithOneIndexTheLaterIsKept)
{
    PutList("3 Rock 256 1 \"first\"\n5 Rock 256 1\n3 Sand 128 1 \"second\"\n");
    LogCapture log;
    LoadTilesets(false);
    // The later line replaces the earlier one and takes a place after index 5, and the warning
    // quotes both lines.
    EXPECT_EQ(log.log, "Warning: Tileset index 3 of line \"3 Sand 128 1 \"second\"\" repeats line \"3 Rock 256 1 "
                       "\"first\"\"; the later line replaces the earlier\n");
    ASSERT_EQ(GetTilesetCount(), 2);
    EXPECT_EQ(GetTileset(0).Index, 5);
    EXPECT_EQ(GetTileset(1).Name, "Sand");
    EXPECT_EQ(FindTileset(3), &GetTileset(1));
    // The four corners of one index make one code, as the table always drew it.
    const CellCodes codes = TileGrid::ComputeCellCodes(3, 3, 3, 3);
    EXPECT_EQ(std::vector<TileCode>(codes.begin(), codes.end()), (std::vector<TileCode>{0x30F, 0, 0, 0}));
}

// Test that the numbers of the tileset list and of the grid text are read and written with a
// point while the process runs in a decimal-comma locale, as the GUI toolkit may set one.
TEST_F(Tilesets, NumbersDoNotFollowTheLocale)
{
    // Puts the process in a decimal-comma locale if one is installed.
    TestSupport::CommaLocale locale;
    if (!locale.Active()) {
        const char* ci = std::getenv("CI");
        // On CI a missing locale fails the test instead of skipping it, so the check cannot drop
        // out unnoticed.
        if (ci && std::strcmp(ci, "true") == 0)
            FAIL() << "no de_DE.UTF-8 locale (scripts/install-deps makes it)";
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    }
    PutList("3 Rock 256.5 0.25\n");
    LoadTilesets(false);
    const float tileSize = GetTileset(0).TileSize;
    const float secondValue = GetTileset(0).SecondValue;

    TileGrid grid(2, 2, 3);
    grid.SetTileScale(1.5f);
    Vell::MemoryStream written;
    grid.Write(written);
    // The header is the first 29 bytes: "2 x 2 x 1.500000 (ofs 0 x 0)" and its line end.
    const std::string header(reinterpret_cast<const char*>(written.GetData()), 29);
    const std::string text = "2 x 2 x 0.75\n\n\n\n\n0\n0\n0\n0\n";
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    grid.Read(stream);

    // The checks come after both reads and the write, so each of those ran under the comma locale.
    EXPECT_EQ(tileSize, 256.5f);
    EXPECT_EQ(secondValue, 0.25f);
    EXPECT_EQ(header, "2 x 2 x 1.500000 (ofs 0 x 0)\n");
    EXPECT_EQ(grid.GetTileScale(), 0.75f);
}

} // namespace
