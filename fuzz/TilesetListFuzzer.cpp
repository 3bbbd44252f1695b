// libFuzzer target: the tileset list "Data/Tilesets/Tilesets.txt", read with its scenes and map
// tiles from a mounted scratch project (TilesetFuzzing.h names the scenes there).
//
// Loading ends in a list or a Vell::ReadError that leaves no tileset behind. A loaded list must
// hold what the tile codes can address: unique indexes, each entry in the table at its index,
// at most 16 pieces of a mask, only graphics as pieces; and re-tiling over its tilesets gives
// at most four codes a cell, each naming a piece its tileset has.
#include "Actor.h"
#include "FuzzSupport.h"
#include "Graphic.h"
#include "ReadGuard.h"
#include "TileGrid.h"
#include "TilesetFuzzing.h"
#include "Tilesets.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void CheckPieces(const TilesetInfo& info, const Vell::Actor* scene)
{
    if (!scene)
        return;
    for (std::uint32_t i = 0; i < scene->GetChildren().GetCount(); ++i)
        if (!Vell::DynamicCast<Vell::Graphic>(static_cast<const Vell::Actor*>(scene->GetChildren().GetAt(i))))
            FuzzSupport::Fail("tileset " + info.Name + " keeps a child that is no graphic");
}

void CheckLoadedList()
{
    bool seen[256] = {};
    for (int i = 0; i < GetTilesetCount(); ++i) {
        const TilesetInfo& info = GetTileset(i);
        if (seen[info.Index])
            FuzzSupport::Fail("two tilesets of index " + std::to_string(info.Index));
        seen[info.Index] = true;
        if (FindTileset(info.Index) != &info)
            FuzzSupport::Fail("the table does not hold tileset " + info.Name + " at its index");
        for (const std::uint8_t count : info.PieceCounts)
            if (count > MaxPieceVariants)
                FuzzSupport::Fail("more pieces of one mask than a variant can number");
        CheckPieces(info, info.Scene.get());
        CheckPieces(info, info.MapScene.get());
    }
    // Every pair of corner values of the loaded tilesets and one value that is none.
    for (int i = 0; i <= GetTilesetCount(); ++i) {
        for (int j = 0; j <= GetTilesetCount(); ++j) {
            const auto a = static_cast<std::uint8_t>(i < GetTilesetCount() ? GetTileset(i).Index : 0);
            const auto b = static_cast<std::uint8_t>(j < GetTilesetCount() ? GetTileset(j).Index : 0);
            for (const CellCodes& codes :
                 {TileGrid::ComputeCellCodes(a, b, b, a), TileGrid::ComputeCellCodes(a, a, a, b),
                  TileGrid::ComputeCellCodes(b, a, b, b), TileGrid::ComputeCellCodes(a, a, a, a)}) {
                for (const TileCode code : codes) {
                    if (code == 0)
                        continue;
                    if (TileCodeVariant(code) >= GetPieceCount(TileCodeTileset(code), TileCodeMask(code)))
                        FuzzSupport::Fail("re-tiling made a code without a piece: " + std::to_string(code));
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TilesetFuzzing::Project().Put("Data/Tilesets/Tilesets.txt",
                                  std::string(reinterpret_cast<const char*>(data), size));
    {
        Vell::ReadGuard guard;
        try {
            LoadTilesets(true);
        } catch (const Vell::ReadError& error) {
            FuzzSupport::NoteRefused(error);
            if (GetTilesetCount() != 0)
                FuzzSupport::Fail("a refused list left tilesets behind");
            return 0;
        }
    }
    CheckLoadedList();
    FreeTilesets();
    Vell::Actor::FlushDeferredDeletes();
    return 0;
}
