// Damaged inputs that used to cost far more than their size: time must grow with the size of
// the input, not faster.
//  - HitMaskSharedRuns: a hit mask whose rows all point at one long list of empty runs (1 MB and
//    4 MB), checked and copied as a PVR file's tail is; the peer is memcpy of the same bytes.
//    Counters: ns per byte of each size and their ratio (goal: 4 MB / 1 MB within 1.5; checking
//    row by row took 8 s and 33 s).
//  - NestedScenes: a scene file of scenes nested through their Actors, 250 and 500 deep (500 is
//    the archive's limit of 1,000 levels), read into an actor tree. Counters: ns per scene of
//    each depth and their ratio (goal: within 1.5; announcing base paths subtree by subtree made
//    it grow with the square of the depth).
// Each figure is measured in the same iteration as its peer, alternating, so that the load of
// the machine falls on both alike.
#include "Actor.h"
#include "HitMaskTexture.h"
#include "MemoryStream.h"
#include "TextArchive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::nano>(duration).count();
}

// Every row points at the start of one list of empty runs that ends in the run covering the
// width.
std::vector<std::uint8_t> SharedRunMask(std::size_t bytes, int& height)
{
    height = static_cast<int>(bytes / 8);
    std::vector<std::uint8_t> mask(bytes, 0);
    const std::uint32_t runs = static_cast<std::uint32_t>(4 * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(&mask[4 * static_cast<std::size_t>(row)], &runs, 4);
    mask.back() = 200;
    return mask;
}

void BM_HitMaskSharedRuns(benchmark::State& state)
{
    constexpr std::size_t kSmall = 1 << 20;
    constexpr std::size_t kLarge = 4 << 20;
    int smallHeight = 0;
    int largeHeight = 0;
    const std::vector<std::uint8_t> small = SharedRunMask(kSmall, smallHeight);
    const std::vector<std::uint8_t> large = SharedRunMask(kLarge, largeHeight);
    std::vector<std::uint8_t> copy(kLarge);
    double smallNs = 0, largeNs = 0, copyNs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            Vell::HitMaskTexture mask(small.data(), static_cast<int>(kSmall), 200, smallHeight);
            benchmark::DoNotOptimize(&mask);
        }
        smallNs += Nanoseconds(Clock::now() - start);
        start = Clock::now();
        {
            Vell::HitMaskTexture mask(large.data(), static_cast<int>(kLarge), 200, largeHeight);
            benchmark::DoNotOptimize(&mask);
        }
        largeNs += Nanoseconds(Clock::now() - start);
        start = Clock::now();
        std::memcpy(copy.data(), large.data(), kLarge);
        benchmark::ClobberMemory();
        copyNs += Nanoseconds(Clock::now() - start);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ns_per_byte_1MB"] = smallNs / rounds / kSmall;
    state.counters["ns_per_byte_4MB"] = largeNs / rounds / kLarge;
    state.counters["ratio_4MB_1MB"] = (largeNs / kLarge) / (smallNs / kSmall);
    state.counters["memcpy_ns_per_byte"] = copyNs / rounds / kLarge;
}
BENCHMARK(BM_HitMaskSharedRuns)->Unit(benchmark::kMillisecond)->MinTime(1.0);

std::string NestedScenes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\"Vell::Scene\" {\r\n\tActors [\r\n";
    for (int i = 0; i < count; ++i)
        text += "]\r\n}\r\n";
    return text;
}

double ReadNanoseconds(const std::string& text)
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    const Clock::time_point start = Clock::now();
    Vell::ITextArchive archive(stream, "nested");
    std::unique_ptr<Vell::Object> root(Vell::Object::CreateFromArchive(archive));
    benchmark::DoNotOptimize(root.get());
    const double elapsed = Nanoseconds(Clock::now() - start);
    return elapsed;
}

void BM_NestedScenes(benchmark::State& state)
{
    const std::string shallow = NestedScenes(250);
    const std::string deep = NestedScenes(500);
    double shallowNs = 0, deepNs = 0;
    for (auto _ : state) {
        shallowNs += ReadNanoseconds(shallow);
        deepNs += ReadNanoseconds(deep);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ns_per_scene_250"] = shallowNs / rounds / 250;
    state.counters["ns_per_scene_500"] = deepNs / rounds / 500;
    state.counters["ratio_500_250"] = (deepNs / 500) / (shallowNs / 250);
}
BENCHMARK(BM_NestedScenes)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
