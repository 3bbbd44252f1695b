/*
 * Builds and mounts, once per process, the scratch project that the tile fuzz targets read
 * tilesets from. Each tileset scene is text built by joining Piece entries inside Scene. Project
 * must come first, since the mount happens there. LoadStandardTilesets rewrites the list file in
 * that project on every call and then loads it with map tiles.
 */
#include "TilesetFuzzing.h"

#include "BundleSystem.h"
#include "EngineClasses.h"
#include "ReadGuard.h"
#include "TileCode.h"
#include "Tilesets.h"

#include <string>

namespace TilesetFuzzing {

namespace {

std::string Piece(const std::string& className, const std::string& name)
{
    // Gives one child entry two tabs deep: the quoted class name, a brace, a Name line and a
    // closing brace, each ending in a newline.
    return "\t\t\"" + className + "\" {\n\t\t\tName \"" + name + "\"\n\t\t}\n";
}

std::string Scene(const std::string& pieces)
{
    return "\"Vell::Scene\" {\n\tActors [\n" + pieces + "\t]\n}\n";
}

// masks 1 to 15 once each, "Top" the given number of times, slash pieces when asked.
std::string Pieces(int tops, bool slashes)
{
    std::string pieces;
    for (int mask = 1; mask < TileMaskCount; ++mask) {
        // Masks 6 and 9 are the slash pieces, and they are left out when slashes is false.
        if (!slashes && (mask == 6 || mask == 9))
            continue;
        // Only mask 3 repeats, and a tops of 0 leaves it out entirely.
        for (int i = 0; i < (mask == 3 ? tops : 1); ++i)
            pieces += Piece("Vell::Image", PieceName(mask));
    }
    return pieces;
}

} // namespace

const FuzzSupport::ScratchDirectory& Project()
{
    static FuzzSupport::ScratchDirectory directory("tilesets");
    // Runs once: the classes are registered before any scene text exists, and the directory is
    // mounted only after every scene is in it.
    static const bool ready = [] {
        Vell::RegisterEngineClasses();
        const std::string odd = Piece("Vell::Actor", "Left") + [] {
            std::string bases;
            for (int i = 0; i < 17; ++i)
                bases += Piece("Vell::Image", "Base");
            return bases;
        }();
        directory.Put("Data/Tilesets/Rock.scene", Scene(Pieces(3, true)));
        directory.Put("Data/Tilesets/_MapTiles/Rock.scene", Scene(Pieces(3, true)));
        directory.Put("Data/Tilesets/Sand.scene", Scene(Pieces(2, false)));
        // Sand's map tiles have one mask-3 piece fewer than its scene.
        directory.Put("Data/Tilesets/_MapTiles/Sand.scene", Scene(Pieces(1, false)));
        directory.Put("Data/Tilesets/Odd.scene", Scene(odd));
        directory.Put("Data/Tilesets/_MapTiles/Odd.scene", Scene(odd));
        // Bare has no _MapTiles file.
        directory.Put("Data/Tilesets/Bare.scene", Scene(""));
        Vell::BundleSystem::Instance()->Mount(directory.Path());
        return true;
    }();
    (void)ready;
    return directory;
}

void LoadStandardTilesets()
{
    // Overwrites whatever list an earlier fuzz input left in the project.
    Project().Put("Data/Tilesets/Tilesets.txt", "3 Rock 256 1\n5 Sand 128 1\n7 Odd 64 1\n");
    Vell::ReadGuard guard;
    try {
        // Under the guard a failed load arrives as a ReadError, which is turned into a fatal
        // failure here.
        LoadTilesets(true);
    } catch (const Vell::ReadError& error) {
        FuzzSupport::Fail("the standard tilesets do not load: " + error.Message());
    }
}

} // namespace TilesetFuzzing
