// A level at size, saved and opened as the level file holds it: 4 layers of 1000 x 1000 cells
// (each block followed by its tile grid's text) and 5,000 game objects of the placeable classes,
// written as text into one memory stream and read back into new layers and objects.
//
// BM_LevelText builds the level once over the sample project (its tilesets for re-tiling the
// terrain, its scenes for the objects' looks), then runs writing and reading in interleaved
// rounds (the order alternating) and reports the median of each:
//   write_s, read_s, total_s       seconds for the whole text; total_over_goal against the goal
//                                  of 0.3 s; with Tiled installed, tiled_export_s is `tiled
//                                  --export-map` of the same content as a TMX map (opening and
//                                  saving it, the whole process, run in turn with the rounds) and
//                                  total_over_tiled the ratio
//   write_MBps, read_MBps          text bytes per second; *_over_memcpy against copying the same
//                                  bytes with memcpy (the limit), measured in the same rounds
//   peak_MiB                       the process's peak resident memory; tiled_peak_MiB Tiled's peak
//                                  in those exports, peak_over_tiled the ratio. before_level_MiB
//                                  is the peak before the level was made (the engine, the render
//                                  layer on Mesa's llvmpipe, the sample project's scenes);
//                                  level_MiB what the level and its text added to it
// LEVEL_BENCH_ROUNDS changes the rounds (default 5). Pin it to one core for steady figures:
// taskset -c 3 build/bench/level_bench. The objects' icons are textures: the render layer is set
// up as for the view benches (skipped on a machine without Direct3D, EGL).
#include "BenchFigures.h"
#include "BenchLevel.h"
#include "BundleSystem.h"
#include "GameConfig.h"
#include "MemoryStream.h"
#include "SceneCache.h"
#include "TextArchive.h"
#include "ViewBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchLevel::kLayers;
using BenchLevel::kObjects;
constexpr double kGoalSeconds = 0.3;

struct Level {
    std::vector<std::unique_ptr<Layer>> layers;
    GameObjectCollection objects{nullptr};
};

std::unique_ptr<Level> MakeLevel()
{
    Vell::BundleSystem::Instance()->Mount(VELL_SAMPLE_PROJECT_DIR);
    g_gameConfig.Load("Config.cfg");
    LoadTilesets(false);
    auto level = std::make_unique<Level>();
    BenchLevel::Build(level->layers, level->objects);
    return level;
}

// The render layer for the objects' icons, and the level; at exit the level, the tilesets and
// the scene cache go before the render layer.
class Bench : public ViewBench::SessionBench<Bench> {
public:
    // Made on first use; the rounds replace it by the level they read.
    std::unique_ptr<Level>& TheLevel()
    {
        if (!m_level) {
            m_baselineMiB = BenchFigures::PeakResidentMiB();
            m_level = MakeLevel();
        }
        return m_level;
    }
    // The process's peak before the level was made: the engine, the render layer, the sample.
    double BaselineMiB() const { return m_baselineMiB; }
    // The level's map for Tiled in the session's directory (written on first use); empty when
    // Tiled is not installed.
    const std::string& TmxMap()
    {
        if (m_map.empty() && !TiledPeer::Find().empty())
            m_map = BenchLevel::WriteTmx(m_session.Path(""), TheLevel()->layers, TheLevel()->objects);
        return m_map;
    }

private:
    friend class ViewBench::SessionBench<Bench>;
    Bench()
    {
        if (Open("Level Bench View", "levelbench"))
            m_session.Mount(true);
    }
    ~Bench() override
    {
        m_level.reset();
        FreeTilesets();
        ClearSceneCache();
    }

    std::unique_ptr<Level> m_level;
    double m_baselineMiB = 0.0;
    std::string m_map;
};

double WriteSeconds(Level& level, Vell::MemoryStream& stream)
{
    const auto start = std::chrono::steady_clock::now();
    // Over the text of the last round, which has the same size: as a level is saved again.
    stream.Seek(0, Vell::Stream::Begin);
    for (const auto& layer : level.layers)
        layer->Save(stream);
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
    level.objects.WriteToArchive(archive);
    benchmark::DoNotOptimize(stream.GetData());
    return BenchFigures::SecondsSince(start);
}

// Opens the level as a level window does: the level in memory goes first (untimed), then the
// text is read into a new one, which the next rounds write. So one level is alive at a time, as
// in the editor, and the peak counts one level with its text.
double ReadSeconds(Vell::MemoryStream& stream, std::unique_ptr<Level>& level)
{
    level.reset();
    const auto start = std::chrono::steady_clock::now();
    stream.Seek(0, Vell::Stream::Begin);
    auto read = std::make_unique<Level>();
    for (int i = 0; i < kLayers; ++i) {
        read->layers.push_back(std::make_unique<Layer>());
        read->layers.back()->Load(stream, "bench.lml");
    }
    Vell::ITextArchive archive(stream, "bench.lml");
    read->objects.ReadFromArchive(archive);
    benchmark::DoNotOptimize(read->objects.GetCount());
    const double seconds = BenchFigures::SecondsSince(start);
    if (read->objects.GetCount() != kObjects)
        std::abort();
    level = std::move(read);
    return seconds;
}

// The limit: copying the same bytes, a quarter of the text at a time.
double MemcpySeconds(const Vell::MemoryStream& stream, std::vector<std::uint8_t>& quarter)
{
    const std::size_t size = static_cast<std::size_t>(stream.GetSize());
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < size; at += quarter.size()) {
        std::memcpy(quarter.data(), stream.GetData() + at, std::min(quarter.size(), size - at));
        benchmark::DoNotOptimize(quarter.data());
        benchmark::ClobberMemory();
    }
    return BenchFigures::SecondsSince(start);
}

void BM_LevelText(benchmark::State& state)
{
    Bench* bench = Bench::Ready(state);
    if (!bench)
        return;
    std::unique_ptr<Level>& level = bench->TheLevel();
    Vell::MemoryStream stream;
    WriteSeconds(*level, stream);
    const int size = stream.GetSize();
    std::vector<std::uint8_t> quarter(static_cast<std::size_t>(size) / 4 + 1);
    const int roundCount = BenchFigures::Rounds("LEVEL_BENCH_ROUNDS", 5);
    std::vector<double> writes, reads, copies;
    BenchLevel::TiledRounds tiled("level_bench", bench->TmxMap());
    for (auto _ : state) {
        for (int round = 0; round < roundCount; ++round) {
            tiled.Round();
            for (int turn = 0; turn < 2; ++turn) {
                if ((round + turn) % 2 == 0)
                    writes.push_back(WriteSeconds(*level, stream));
                else
                    reads.push_back(ReadSeconds(stream, level));
            }
            copies.push_back(MemcpySeconds(stream, quarter));
            if (stream.GetSize() != size)
                state.SkipWithError("the level came out in another size");
        }
    }
    const double megabytes = size / 1e6;
    const double write = BenchFigures::Median(writes);
    const double read = BenchFigures::Median(reads);
    const double memcpyRate = megabytes / BenchFigures::Median(copies);
    const double peak = BenchFigures::PeakResidentMiB();
    state.counters["text_MiB"] = size / 1048576.0;
    state.counters["write_s"] = write;
    state.counters["read_s"] = read;
    state.counters["total_s"] = write + read;
    state.counters["total_over_goal"] = (write + read) / kGoalSeconds;
    tiled.Count(state, "level_bench", write + read);
    state.counters["write_MBps"] = megabytes / write;
    state.counters["read_MBps"] = megabytes / read;
    state.counters["memcpy_MBps"] = memcpyRate;
    state.counters["write_over_memcpy"] = megabytes / write / memcpyRate;
    state.counters["read_over_memcpy"] = megabytes / read / memcpyRate;
    BenchLevel::CountPeak(state, peak, bench->BaselineMiB(), tiled.PeakMiB());
}
BENCHMARK(BM_LevelText)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
