// Tile painting on a 1000 x 1000 grid: 1,000 paint steps of the largest brush at random places,
// each recorded as the painting state records it (the patch before, the terrain filled and
// re-tiled with the sample project's tilesets, the patch after, pushed onto an undo history).
//
// BM_PaintHistory reports the heap memory the history holds after the 1,000 steps against the
// 50 MiB goal (history_MiB, limit_MiB, history_over_limit) and the microseconds per step.
#include "DrawTilesAction.h"
#include "UndoHistory.h"

#include "BundleSystem.h"
#include "Layer.h"
#include "MemoryHeap.h"
#include "MemoryManager.h"
#include "TileGrid.h"
#include "Tilesets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

constexpr int kGridSide = 1000;
constexpr int kSteps = 1000;
constexpr int kBrush = 2;
constexpr double kLimitMiB = 50.0;

std::size_t HeapBytes()
{
    return Vell::MemoryHeap::GetAllocatedSize(Vell::MemoryManager::GetCurrentHeap());
}

void BM_PaintHistory(benchmark::State& state)
{
    // The bundle system cannot unmount: the project stays mounted for the run.
    static const bool mounted = [] {
        Vell::BundleSystem::Instance()->Mount(VELL_SAMPLE_PROJECT_DIR);
        return true;
    }();
    static_cast<void>(mounted);
    LoadTilesets(false);

    double historyMiB = 0.0;
    double microsecondsPerStep = 0.0;
    for (auto _ : state) {
        Layer layer;
        layer.SetTileRect(Vell::IntAabb2(0, 0, kGridSide - 1, kGridSide - 1));
        TileGrid& grid = *layer.GetTileGrid();
        std::mt19937 random(1000);
        std::uniform_int_distribution<int> place(kBrush + 1, kGridSide - kBrush - 3);
        std::uniform_int_distribution<int> tileset(1, 3);

        const std::size_t before = HeapBytes();
        const auto start = std::chrono::steady_clock::now();
        auto history = std::make_unique<UndoHistory>();
        for (int step = 0; step < kSteps; ++step) {
            const int x = place(random);
            const int y = place(random);
            const Vell::IntAabb2 patch(x - kBrush, y - kBrush, x + kBrush, y + kBrush);
            auto* action = new DrawTilesAction(nullptr, &layer, layer.GetTileRect(), patch);
            grid.FillTerrain(patch.Left, patch.Top, patch.Right, patch.Bottom, static_cast<std::uint8_t>(tileset(random)),
                             true);
            action->CaptureAfter();
            history->Push(action);
        }
        const auto end = std::chrono::steady_clock::now();
        historyMiB = static_cast<double>(HeapBytes() - before) / 1048576.0;
        microsecondsPerStep = std::chrono::duration<double, std::micro>(end - start).count() / kSteps;
        history.reset();
    }
    FreeTilesets();
    state.counters["history_MiB"] = historyMiB;
    state.counters["limit_MiB"] = kLimitMiB;
    state.counters["history_over_limit"] = historyMiB / kLimitMiB;
    state.counters["us_per_step"] = microsecondsPerStep;
}
BENCHMARK(BM_PaintHistory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
