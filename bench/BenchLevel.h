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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace BenchLevel {

constexpr int kLayers = 4;
constexpr int kCells = 1000;
constexpr int kObjects = 5000;
// Tiled 1.8's figures for the same content as TMX: opening and saving it, and its peak memory.
constexpr double kTiledSeconds = 0.64;
constexpr double kTiledMiB = 113.0;

// The memory counters of a level benchmark: the process's peak, the peak before the level and
// what the level added to it, the first and the last against Tiled's.
inline void CountPeak(benchmark::State& state, double peakMiB, double baselineMiB)
{
    state.counters["peak_MiB"] = peakMiB;
    state.counters["peak_over_tiled"] = peakMiB / kTiledMiB;
    state.counters["before_level_MiB"] = baselineMiB;
    state.counters["level_MiB"] = peakMiB - baselineMiB;
    state.counters["level_over_tiled"] = (peakMiB - baselineMiB) / kTiledMiB;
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

} // namespace BenchLevel
