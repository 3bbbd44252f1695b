// The level the level benchmarks measure: 4 layers of 1000 x 1000 cells, terrain painted in
// patches of every tileset of the sample project and re-tiled, and 5,000 game objects of the
// placeable classes spread over the main layer. Built from a fixed seed, so every run and every
// benchmark has the same level. The sample project must be mounted and its tuning variables and
// tilesets loaded.
#pragma once

#include "ClassInfo.h"
#include "ClassRegistry.h"
#include "Debris.h"
#include "GameObject.h"
#include "GameObjectCollection.h"
#include "Layer.h"
#include "TileGrid.h"
#include "Tilesets.h"
#include "TiledPeer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace BenchLevel {

constexpr int kLayers = 4;
constexpr int kCells = 1000;
constexpr int kObjects = 5000;
constexpr int kTmxTileSize = 8;

// The memory counters of a level benchmark: the process's peak, the peak before the level and
// what the level added to it; with Tiled's peak for the same map measured in the same run
// (tiledPeakMiB > 0), the peak against it.
inline void CountPeak(benchmark::State& state, double peakMiB, double baselineMiB, double tiledPeakMiB)
{
    state.counters["peak_MiB"] = peakMiB;
    state.counters["before_level_MiB"] = baselineMiB;
    state.counters["level_MiB"] = peakMiB - baselineMiB;
    if (tiledPeakMiB > 0.0) {
        state.counters["tiled_peak_MiB"] = tiledPeakMiB;
        state.counters["peak_over_tiled"] = peakMiB / tiledPeakMiB;
    }
}

// Terrain as a designer paints it: patches of every tileset over a background, re-tiled whole.
inline void PaintLayer(Layer& layer, std::mt19937& random)
{
    layer.SetTileRect(Vell::IntAabb2(0, 0, kCells - 1, kCells - 1));
    TileGrid& grid = *layer.GetTileGrid();
    std::uniform_int_distribution<int> corner(0, kCells - 2);
    std::uniform_int_distribution<int> extent(2, 40);
    std::uniform_int_distribution<int> tileset(0, GetTilesetCount() - 1);
    grid.FillTerrain(0, 0, kCells - 2, kCells - 2, GetTileset(0).Index, false);
    for (int patch = 0; patch < 4000; ++patch) {
        const int x0 = corner(random);
        const int y0 = corner(random);
        const int x1 = std::min(x0 + extent(random), kCells - 2);
        const int y1 = std::min(y0 + extent(random), kCells - 2);
        grid.FillTerrain(x0, y0, x1, y1, GetTileset(tileset(random)).Index, false);
    }
    grid.Retile(0, 0, kCells - 1, kCells - 1);
}

// Every placeable class: the registered game classes that are not abstract.
inline std::vector<const Vell::ClassInfo*> PlaceableClasses()
{
    std::vector<const Vell::ClassInfo*> classes;
    const Vell::ClassInfo* base = &GameObject::GetStaticClassInfo();
    Vell::ClassRegistry::ForEach([&](Vell::ClassInfo* info) {
        if (info != base && info->IsKindOf(base) && !info->IsAbstract())
            classes.push_back(info);
    });
    return classes;
}

// Layer 0 is the main layer; the others move slower the further back they are and carry debris.
inline void Build(std::vector<std::unique_ptr<Layer>>& layers, GameObjectCollection& objects)
{
    std::mt19937 random(7);
    for (int i = 0; i < kLayers; ++i) {
        layers.push_back(std::make_unique<Layer>());
        Layer& layer = *layers.back();
        layer.SetName(i == 0 ? "Main layer" : "Layer " + std::to_string(i + 1));
        layer.Main = i == 0;
        layer.SpeedFactor = i == 0 ? 1.0f : 1.0f - 0.2f * static_cast<float>(i);
        layer.GetDebris()->SetCount(20 * i);
        PaintLayer(layer, random);
    }
    const std::vector<const Vell::ClassInfo*> classes = PlaceableClasses();
    std::uniform_real_distribution<float> coordinate(0.0f, static_cast<float>(kCells));
    for (int i = 0; i < kObjects; ++i) {
        std::unique_ptr<Vell::Object> made(classes[static_cast<std::size_t>(i) % classes.size()]->CreateInstance());
        auto* object = Vell::DynamicCast<GameObject>(made.get());
        object->SetPosition(Vell::Vector2(coordinate(random), coordinate(random)));
        object->SetName("object" + std::to_string(i));
        made.release();
        objects.Add(object);
    }
}

// The level as a TMX map that Tiled reads, for measuring Tiled on the same content: the four
// layers of 1000 x 1000 cells as CSV tile layers (each cell's back tile piece, by its index in
// its tileset, as one of 256 tiles of an 8 x 8 pixel tileset image written beside the map), and
// the 5,000 objects as one object layer (name, class as type, position in pixels). Written at run
// time into the directory; returns the map's path, empty when it cannot be written.
inline std::string WriteTmx(const std::string& directory, const std::vector<std::unique_ptr<Layer>>& layers,
                            const GameObjectCollection& objects)
{
    constexpr int kImageSide = 16 * kTmxTileSize;
    // The tileset image: a 24-bit BMP of 16 x 16 tiles, each a grey of its own.
    {
        std::ofstream image(directory + "/tiles.bmp", std::ios::binary);
        const std::uint32_t row = kImageSide * 3;
        const std::uint32_t pixels = row * kImageSide;
        auto put32 = [&](std::uint32_t value) { image.write(reinterpret_cast<const char*>(&value), 4); };
        auto put16 = [&](std::uint16_t value) { image.write(reinterpret_cast<const char*>(&value), 2); };
        image.write("BM", 2);
        put32(54 + pixels);
        put32(0);
        put32(54);
        put32(40);
        put32(kImageSide);
        put32(kImageSide);
        put16(1);
        put16(24);
        put32(0);
        put32(pixels);
        put32(2835);
        put32(2835);
        put32(0);
        put32(0);
        std::string line(row, '\0');
        for (int y = 0; y < kImageSide; ++y) {
            for (int x = 0; x < kImageSide; ++x) {
                const char grey = static_cast<char>((y / kTmxTileSize * 16 + x / kTmxTileSize) & 0xFF);
                line[static_cast<std::size_t>(x) * 3] = line[static_cast<std::size_t>(x) * 3 + 1] =
                    line[static_cast<std::size_t>(x) * 3 + 2] = grey;
            }
            image.write(line.data(), static_cast<std::streamsize>(line.size()));
        }
        if (!image)
            return {};
    }
    const std::string path = directory + "/bench.tmx";
    std::ofstream map(path, std::ios::binary);
    map << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << kCells << "\" height=\"" << kCells << "\" tilewidth=\"" << kTmxTileSize << "\" tileheight=\"" << kTmxTileSize
        << "\" infinite=\"0\" nextlayerid=\"" << kLayers + 2 << "\" nextobjectid=\"" << kObjects + 1 << "\">\n"
        << " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" << kTmxTileSize << "\" tileheight=\"" << kTmxTileSize
        << "\" tilecount=\"256\" columns=\"16\">\n"
        << "  <image source=\"tiles.bmp\" width=\"" << kImageSide << "\" height=\"" << kImageSide << "\"/>\n"
        << " </tileset>\n";
    std::string text;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TileGrid& grid = *layers[i]->GetTileGrid();
        map << " <layer id=\"" << i + 1 << "\" name=\"" << layers[i]->GetName() << "\" width=\"" << grid.GetWidth()
            << "\" height=\"" << grid.GetHeight() << "\">\n  <data encoding=\"csv\">\n";
        for (int y = 0; y < grid.GetHeight(); ++y) {
            text.clear();
            for (int x = 0; x < grid.GetWidth(); ++x) {
                text += std::to_string((grid.GetCodes(x, y)[0] & 0xFF) + 1);
                if (x + 1 < grid.GetWidth() || y + 1 < grid.GetHeight())
                    text += ',';
            }
            map << text << '\n';
        }
        map << "</data>\n </layer>\n";
    }
    map << " <objectgroup id=\"" << layers.size() + 1 << "\" name=\"Objects\">\n";
    for (std::uint32_t i = 0; i < objects.GetCount(); ++i) {
        const GameObject& object = *objects[i];
        map << "  <object id=\"" << i + 1 << "\" name=\"" << object.GetName() << "\" type=\""
            << object.GetClassInfo()->GetName() << "\" x=\"" << object.GetPosition().X * kTmxTileSize << "\" y=\""
            << object.GetPosition().Y * kTmxTileSize << "\"/>\n";
    }
    map << " </objectgroup>\n</map>\n";
    return map ? path : std::string();
}

// Tiled beside a level benchmark: `tiled --export-map` of the level's map (opening and saving
// it, the whole process) run once per round, in turn with the bench's own rounds. Absent
// (Present() false, nothing run) when tiled is not installed or the map is missing.
class TiledRounds {
public:
    // map: the level's map (WriteTmx); its directory takes Tiled's settings and saved map. bench:
    // the bench's name for the line saying that Tiled is absent.
    TiledRounds(const char* bench, const std::string& map) : m_tiled(TiledPeer::Find()), m_map(map)
    {
        if (m_tiled.empty())
            TiledPeer::SayAbsent(bench);
        if (m_map.empty())
            m_tiled.clear();
        else
            m_directory = std::filesystem::path(m_map).parent_path().string();
    }
    TiledRounds(const TiledRounds&) = delete;
    TiledRounds& operator=(const TiledRounds&) = delete;

    bool Present() const { return !m_tiled.empty(); }
    // One export; false when Tiled failed (its figures are then left out).
    bool Round()
    {
        if (!Present())
            return false;
        const TiledPeer::Finished finished =
            TiledPeer::ExportMap(m_tiled, m_map, m_directory + "/saved.tmx", m_directory);
        if (finished.Seconds < 0.0)
            return false;
        m_seconds.push_back(finished.Seconds);
        m_peakMiB = std::max(m_peakMiB, finished.PeakMiB);
        return true;
    }
    // The median seconds of the exports and their largest peak; 0 without any.
    double Seconds() const
    {
        std::vector<double> sorted = m_seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double PeakMiB() const { return m_peakMiB; }

    // The counters of the bench's open plus save against Tiled's export, and the line saying both.
    void Count(benchmark::State& state, const char* bench, double seconds) const
    {
        if (Seconds() <= 0.0)
            return;
        state.counters["tiled_export_s"] = Seconds();
        state.counters["total_over_tiled"] = seconds / Seconds();
        std::printf("%s: open+save %.3f s, Tiled --export-map of the same map %.3f s (whole process, median of "
                    "%zu), ratio %.2f; Tiled's peak %.0f MiB\n",
                    bench, seconds, Seconds(), m_seconds.size(), seconds / Seconds(), m_peakMiB);
    }

private:
    std::string m_tiled;
    std::string m_map;
    std::string m_directory;
    std::vector<double> m_seconds;
    double m_peakMiB = 0.0;
};

} // namespace BenchLevel
