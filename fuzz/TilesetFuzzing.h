// What the fuzz targets of the game's tile readers share: a scratch directory mounted as the
// project, holding the tileset scenes that lists may name (pieces are engine images, which need
// no texture until drawn):
//   Rock  - one piece of every mask, three "Top" pieces; map tiles alike
//   Sand  - no slash pieces; map tiles with a "Top" too few (outdated)
//   Odd   - a plain actor named "Left" and 17 "Base" pieces; map tiles alike
//   Bare  - no pieces at all, and no map tiles
#pragma once

#include "FuzzSupport.h"

namespace TilesetFuzzing {

// Made and mounted on first use; the list file itself is the caller's.
const FuzzSupport::ScratchDirectory& Project();

// Loads the list "3 Rock 256 1\n5 Sand 128 1\n7 Odd 64 1\n" (with map tiles); fatal when it
// does not load.
void LoadStandardTilesets();

} // namespace TilesetFuzzing
