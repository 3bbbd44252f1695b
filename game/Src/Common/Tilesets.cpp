/*
 * Loads the tileset list file into a process-wide state: each line gives a TilesetInfo with its
 * scene loaded, an optional map-tile scene and a piece count per mask. The entries are kept in
 * list order and in a table of 256 slots keyed by tileset index. LoadTilesets frees the old set
 * first, builds the new one aside and then installs it; GetTileset reads by list position, while
 * FindTileset and GetPieceCount read the table. PreparePieces trims each scene to the children
 * that can be pieces, and the renderer later checks its clones against the counts it records.
 */
#include "Tilesets.h"

#include "Actor.h"
#include "Diagnostics.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "LineScanner.h"
#include "SceneFile.h"
#include "Strings.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* kSourceFile = "TileGrid";
constexpr int kReadErrorLine = 45;
constexpr int kIndexRangeLine = 48;
constexpr int kTileSizeLine = 50;
constexpr int kPositionLine = 70;

constexpr const char* kListPath = "Data\\Tilesets\\Tilesets.txt";

// list owns the entries in file order; table maps an index to its entry or to null. LoadTilesets
// and FreeTilesets keep the two in step.
struct TilesetState {
    std::vector<std::unique_ptr<TilesetInfo>> list;
    std::array<TilesetInfo*, 256> table{};
};

TilesetState& State()
{
    static TilesetState state;
    return state;
}

// What a line of the list holds, read as "%d %s %f %f \"%[^\"]\"" reads it.
struct ListLine {
    // The number of leading fields read, counted as a scanf return value counts them: LoadEntry
    // needs at least 4, and 5 means a description was read.
    int items = 0;
    int index = 0;
    std::string name;
    float tileSize = 0.0f;
    float secondValue = 0.0f;
    std::string description;
};

ListLine ScanListLine(const std::string& line)
{
    ListLine out;
    LineScanner scanner(line);
    if (scanner.ReadInt(out.index) == LineScanner::Result::Missing)
        return out;
    out.items = 1;
    if (!scanner.ReadWord(out.name))
        return out;
    out.items = 2;
    if (scanner.ReadFloat(out.tileSize) == LineScanner::Result::Missing)
        return out;
    out.items = 3;
    if (scanner.ReadFloat(out.secondValue) == LineScanner::Result::Missing)
        return out;
    out.items = 4;
    // The description counts only when both the opening space and quote match and the text up to a
    // closing quote is read.
    if (scanner.Match(" \"") && scanner.ReadUntil('"', out.description))
        out.items = 5;
    return out;
}

// Leaves out, with a warning each, the direct children that cannot be pieces: those that are not
// graphics, and those of a piece name beyond the variants a tile code can hold. Returns the
// number of pieces of each mask.
std::array<std::uint8_t, TileMaskCount> PreparePieces(Vell::Actor& scene, const std::string& tileset,
                                                      const std::string& path)
{
    std::array<int, TileMaskCount> counts{};
    std::array<int, TileMaskCount> dropped{};
    Vell::ActorCollection& children = scene.GetChildren();
    // i advances only when the child is kept, because DeleteAt shifts the later children down.
    for (std::uint32_t i = 0; i < children.GetCount();) {
        Vell::Actor* child = children.GetAt(i);
        auto* graphic = Vell::DynamicCast<Vell::Graphic>(child);
        if (!graphic) {
            Vell::LogWarning(Vell::Sprintf("Tileset %s: \"%s\" in %s is not a graphic and is left out\n",
                                           tileset.c_str(), child->GetName().c_str(), path.c_str()));
            children.DeleteAt(i);
            continue;
        }
        int mask = 1;
        // A graphic whose name matches no piece ends with mask equal to TileMaskCount; it is kept
        // and positioned but counted under no mask.
        while (mask < TileMaskCount && child->GetName() != PieceName(mask))
            ++mask;
        // Once a mask has MaxPieceVariants pieces, each later child of that name is deleted and
        // counted in dropped for the single warning below.
        if (mask < TileMaskCount && counts[mask] == MaxPieceVariants) {
            ++dropped[mask];
            children.DeleteAt(i);
            continue;
        }
        if (mask < TileMaskCount)
            ++counts[mask];
        // The position is zeroed because the renderer places each piece at its cell's corner
        // through the cell transform.
        graphic->SetPosition(0.0f, 0.0f);
        graphic->MarkTransformDirty();
        ++i;
    }
    std::array<std::uint8_t, TileMaskCount> result{};
    for (int mask = 1; mask < TileMaskCount; ++mask) {
        if (dropped[mask] > 0)
            Vell::LogWarning(Vell::Sprintf("Tileset %s: %s has %d pieces named \"%s\"; only the first %d are used\n",
                                           tileset.c_str(), path.c_str(), counts[mask] + dropped[mask],
                                           PieceName(mask), MaxPieceVariants));
        result[static_cast<std::size_t>(mask)] = static_cast<std::uint8_t>(counts[mask]);
    }
    return result;
}

std::unique_ptr<TilesetInfo> LoadEntry(const std::string& line, bool loadMapTiles)
{
    const ListLine scanned = ScanListLine(line);
    // Index, name, tile size and second value are required; otherwise the load stops with the
    // offending line in the message.
    if (scanned.items < 4)
        Vell::Panic(kSourceFile, kReadErrorLine, Vell::Sprintf("Read error at line \"%s\"", line.c_str()));
    if (scanned.index < 0 || scanned.index > 255)
        Vell::Panic(kSourceFile, kIndexRangeLine,
                    Vell::Sprintf("Tileset index value is out of range (0-255) at line \"%s\"", line.c_str()));
    // The pieces are scaled by the cell size over the tile size.
    if (!std::isfinite(scanned.tileSize) || scanned.tileSize <= 0.0f)
        Vell::Panic(kSourceFile, kTileSizeLine,
                    Vell::Sprintf("Tile size must be a positive number at line \"%s\"", line.c_str()));

    auto entry = std::make_unique<TilesetInfo>();
    entry->Name = scanned.name;
    entry->Index = static_cast<std::uint8_t>(scanned.index);
    entry->TileSize = scanned.tileSize;
    entry->SecondValue = scanned.secondValue;
    if (scanned.items == 5)
        entry->Description = scanned.description;

    const std::string scenePath = Vell::Sprintf("Data\\tilesets\\%s.scene", entry->Name.c_str());
    entry->Scene.reset(Vell::LoadActor(scenePath));
    // The main scene's counts become the tileset's PieceCounts, and the renderer's clone check
    // compares against them.
    entry->PieceCounts = PreparePieces(*entry->Scene, entry->Name, scenePath);

    if (loadMapTiles) {
        const std::string mapPath = Vell::Sprintf("Data\\tilesets\\_MapTiles\\%s.scene", entry->Name.c_str());
        entry->MapScene.reset(Vell::LoadActor(mapPath));
        // A map scene whose counts differ from the main scene's is dropped, so in map mode
        // GetPieces returns null and this tileset draws nothing.
        if (PreparePieces(*entry->MapScene, entry->Name, mapPath) != entry->PieceCounts) {
            entry->MapScene.reset();
            Vell::LogMessage(Vell::Sprintf("Map tiles outdated for tileset %s. Please run Mosaicer.exe.\n",
                                           entry->Name.c_str()));
        }
    }
    return entry;
}

} // namespace

TilesetInfo::TilesetInfo() = default;
TilesetInfo::~TilesetInfo() = default;

void LoadTilesets(bool loadMapTiles)
{
    // The old tilesets are freed before reading starts, so they are gone even when a line then
    // fails.
    FreeTilesets();
    // Built aside and taken over whole, so that a read error leaves nothing half loaded.
    std::vector<std::unique_ptr<TilesetInfo>> list;
    std::vector<std::string> lines;
    {
        Vell::FileStream file(kListPath, Vell::OpenMode::Read | Vell::OpenMode::ShareRead);
        // The list ends at the first line ReadLine returns empty.
        for (std::string line = ReadLine(file); !line.empty(); line = ReadLine(file)) {
            std::unique_ptr<TilesetInfo> entry = LoadEntry(line, loadMapTiles);
            // On a repeated index the earlier entry and its line are removed, and the new entry
            // goes to the end of the list; lines runs parallel to list only so that the warning
            // can quote the earlier line.
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i]->Index != entry->Index)
                    continue;
                Vell::LogWarning(Vell::Sprintf("Tileset index %d of line \"%s\" repeats line \"%s\"; the later line "
                                               "replaces the earlier\n",
                                               entry->Index, line.c_str(), lines[i].c_str()));
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
            list.push_back(std::move(entry));
            lines.push_back(line);
        }
    }
    TilesetState& state = State();
    state.list = std::move(list);
    // Indices missing from the new list keep the null that FreeTilesets put in their slots.
    for (const auto& entry : state.list)
        state.table[entry->Index] = entry.get();
}

void FreeTilesets()
{
    TilesetState& state = State();
    // The table is emptied before the list, so it never points at a freed entry.
    state.table.fill(nullptr);
    state.list.clear();
}

int GetTilesetCount()
{
    return static_cast<int>(State().list.size());
}

// The position counts in list order, not by tileset index.
TilesetInfo& GetTileset(int position)
{
    TilesetState& state = State();
    if (position < 0 || position >= static_cast<int>(state.list.size()))
        Vell::AssertFailed(kSourceFile, kPositionLine);
    return *state.list[static_cast<std::size_t>(position)];
}

TilesetInfo* FindTileset(int index)
{
    return index >= 0 && index < 256 ? State().table[static_cast<std::size_t>(index)] : nullptr;
}

// Returns 0 for an unknown tileset or a mask outside 0..TileMaskCount - 1.
int GetPieceCount(int tileset, int mask)
{
    const TilesetInfo* info = FindTileset(tileset);
    return info && mask >= 0 && mask < TileMaskCount ? info->PieceCounts[static_cast<std::size_t>(mask)] : 0;
}
