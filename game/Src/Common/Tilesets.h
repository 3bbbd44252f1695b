// The tilesets: the families of tile pieces that layers are tiled with, listed one a line in
// "Data\Tilesets\Tilesets.txt":
//
//     3 Rock 256.0 1.0 "Grey rock"
//
// index (0 to 255, the value terrain and tile codes hold), name, tile size in the scene's units,
// a second value that nothing uses, and an optional description in double quotes. Each tileset
// has a scene "Data\tilesets\<name>.scene" whose direct children are its pieces, named after
// the corner mask they cover (PieceName), and a map-tile scene "Data\tilesets\_MapTiles\<name>.scene"
// with the same pieces for a small map view.
//
// The list is loaded once at start-up and freed at exit; the table finds an entry by its index.
// Main thread only.
#pragma once

#include "TileCode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Vell {
class Actor;
}

struct TilesetInfo {
    TilesetInfo();
    ~TilesetInfo();
    TilesetInfo(const TilesetInfo&) = delete;
    TilesetInfo& operator=(const TilesetInfo&) = delete;

    std::string Name;
    // Empty when the line has none.
    std::string Description;
    // Every direct child is a graphic at position (0, 0).
    std::unique_ptr<Vell::Actor> Scene;
    // Null when map tiles were not asked for or are outdated.
    std::unique_ptr<Vell::Actor> MapScene;
    // Positive and finite.
    float TileSize = 256.0f;
    float SecondValue = 0.0f;
    // The number of direct children of Scene named after each mask, at most MaxPieceVariants;
    // 0 for mask 0.
    std::array<std::uint8_t, TileMaskCount> PieceCounts{};
    std::uint8_t Index = 0;
};

// Reads the list and every scene it names, replacing what was loaded. Malformed lines, a missing
// file and a missing scene are fatal (under a Vell::ReadGuard: thrown, with nothing loaded).
// What the tile code cannot hold is mended and logged as a warning: a child that is not a
// graphic is left out; pieces of one name beyond the 16 a variant can number are left out; of
// two lines with the same index, the later one is kept (as the table always kept it).
void LoadTilesets(bool loadMapTiles);
// Deletes every tileset with its scenes; empties the list and the table. Call it before the
// engine shuts down (the scenes hold textures).
void FreeTilesets();

// The list in file order.
int GetTilesetCount();
// An entry of the list by its position (a fatal assertion outside 0..count - 1).
TilesetInfo& GetTileset(int position);
// The table: the tileset of an index, or null when none has it (or outside 0..255).
TilesetInfo* FindTileset(int index);

// The number of pieces the tileset of an index has for a mask; 0 when no tileset has the index.
int GetPieceCount(int tileset, int mask);
