// libFuzzer target: the tile grid text of a layer, read over the standard tilesets
// (TilesetFuzzing.h) as the level loader reads it.
//
// Reading ends in a grid or a Vell::ReadError that leaves the grid as it was. A grid read must
// write text that reads back into the same text (write, read, write gives equal bytes), the
// stream must stand right after the grid's last line, and the repair of lost pieces and the
// tile renderer's update over the whole grid must hold.
#include "Aabb2.h"
#include "FuzzSupport.h"
#include "MemoryStream.h"
#include "ReadGuard.h"
#include "TileGrid.h"
#include "TileRenderer.h"
#include "TilesetFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string Text(const TileGrid& grid)
{
    Vell::MemoryStream stream;
    grid.Write(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (TilesetFuzzing::LoadStandardTilesets(), true);
    (void)ready;

    Vell::MemoryStream input(data, static_cast<int>(size), 0);
    TileGrid grid(2, 2, 3);
    const std::string before = Text(grid);
    {
        Vell::ReadGuard guard;
        try {
            grid.Read(input, "fuzz.lml");
        } catch (const Vell::ReadError& error) {
            FuzzSupport::NoteRefused(error);
            if (Text(grid) != before)
                FuzzSupport::Fail("a refused grid text changed the grid");
            return 0;
        }
    }
    if (input.GetPosition() > input.GetSize())
        FuzzSupport::Fail("the stream stands beyond its end");

    grid.RegenerateMissingTiles();
    const std::string written = Text(grid);
    Vell::MemoryStream again(written.data(), static_cast<int>(written.size()), 0);
    TileGrid copy(2, 2, 0);
    {
        Vell::ReadGuard guard;
        try {
            copy.Read(again);
        } catch (const Vell::ReadError& error) {
            FuzzSupport::Fail("written grid text does not read back: " + error.Message());
        }
    }
    if (again.GetPosition() != again.GetSize())
        FuzzSupport::Fail("reading written grid text did not end at its last line");
    if (Text(copy) != written)
        FuzzSupport::Fail("write, read, write gives other text");

    TileRenderer renderer;
    renderer.SetGrid(&grid);
    renderer.SetCellSize(256.0f * grid.GetTileScale());
    const Vell::IntVector2 offset = grid.GetCellOffset();
    const float cell = renderer.GetCellSize();
    renderer.SetViewRect(Vell::Aabb2(offset.X * cell, offset.Y * cell, (offset.X + grid.GetWidth()) * cell,
                                     (offset.Y + grid.GetHeight()) * cell));
    renderer.UpdateStep(0);
    return 0;
}
