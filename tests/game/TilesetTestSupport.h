// Tilesets for the tests of the tile grid, the tile renderer and the layer: the list file and
// the scenes are written below the bundle root that the test binary shares, where the game
// looks for them ("Data/Tilesets"), and loaded with LoadTilesets.
//
// Pieces are ActorTest::Box graphics, which log their steps and draws; a piece's width is
// mask x 10 + variant, so that a draw in the recording renderer tells which piece it was.
#pragma once

#include "ActorTestSupport.h"
#include "FileTestSupport.h"
#include "GameRandom.h"
#include "TileCode.h"
#include "Tilesets.h"

#include <string>
#include <vector>

namespace TilesetTest {

struct Piece {
    std::string name;
    float width = 10.0f;
    std::string className = "ActorTest::Box";
};

// variants[m] pieces named after mask m (1 to 15), in mask order.
inline std::vector<Piece> PiecesOf(const std::vector<int>& variants)
{
    std::vector<Piece> pieces;
    for (int mask = 1; mask < TileMaskCount && mask < static_cast<int>(variants.size()); ++mask)
        for (int v = 0; v < variants[static_cast<std::size_t>(mask)]; ++v)
            pieces.push_back({PieceName(mask), static_cast<float>(mask * 10 + v)});
    return pieces;
}

// One piece of every mask; the slash pieces only when asked.
inline std::vector<Piece> OnePieceEach(bool slashes)
{
    std::vector<int> counts(TileMaskCount, 1);
    counts[0] = 0;
    if (!slashes)
        counts[6] = counts[9] = 0;
    return PiecesOf(counts);
}

inline std::string SceneText(const std::string& name, const std::vector<Piece>& pieces)
{
    std::string text = "\"Vell::Scene\" {\n\tName \"" + name + "\"\n\tActors [\n";
    for (const Piece& piece : pieces) {
        text += "\t\t\"" + piece.className + "\" {\n\t\t\tName \"" + piece.name + "\"\n";
        // Other classes stand for children that are no graphics: they have neither field.
        if (piece.className == "ActorTest::Box")
            text += "\t\t\tPosition [ 3.00000 4.00000 ]\n\t\t\tSize [ " + std::to_string(piece.width) + " 1.00000 ]\n";
        text += "\t\t}\n";
    }
    return text + "\t]\n}\n";
}

// The tileset scene and its map-tile scene (the same pieces unless others are given).
inline void PutTileset(const std::string& name, const std::vector<Piece>& pieces)
{
    FileTest::SharedBundleRoot().Put("Data/Tilesets/" + name + ".scene", SceneText(name, pieces));
    FileTest::SharedBundleRoot().Put("Data/Tilesets/_MapTiles/" + name + ".scene", SceneText(name, pieces));
}

inline void PutMapTiles(const std::string& name, const std::vector<Piece>& pieces)
{
    FileTest::SharedBundleRoot().Put("Data/Tilesets/_MapTiles/" + name + ".scene", SceneText(name, pieces));
}

inline void PutList(const std::string& text)
{
    FileTest::SharedBundleRoot().Put("Data/Tilesets/Tilesets.txt", text);
}

// The scene fixture (recording renderer, live actors checked at the end), the game's random
// sequence restarted, and the tilesets freed afterwards.
class TilesetFixture : public ActorTest::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        SeedGameRand(1);
    }
    void TearDown() override
    {
        FreeTilesets();
        SceneFixture::TearDown();
    }
};

} // namespace TilesetTest
