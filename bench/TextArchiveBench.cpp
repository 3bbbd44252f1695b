// The text archive at level size: 5,000 objects of 5 fields each, holding 4 million numbers in
// single-line lists, written to and read from one memory stream.
//
// BM_TextArchive runs writing and reading in interleaved rounds (the order alternating), so that
// a change in the machine's load touches both alike, and reports the median of each in bytes of
// archive text per second with write_over_read (goal: at least 1; reading's own goal is at least
// 400 MB/s). Writing goes over the archive's own stream in place, as a level is saved again, and
// reading goes through that stream without a copy. peak_over_archive is the benchmark's peak
// memory over the archive's size (goal: under 2): the process's peak resident memory less what
// it held before the level existed (baseline_MiB: the libraries' code, mapped from their files,
// and the engine's start), as the level bench counts it; process_peak_over_archive is the
// process's whole peak over the same size. At the peak the process holds the level, the text
// and the level read back. BM_MemcpyLimit is the limit: copying the same bytes, a quarter of the
// archive at a time. TEXT_BENCH_ROUNDS changes the rounds (default 10).
#include "BenchFigures.h"
#include "Collection.h"
#include "MemoryStream.h"
#include "Object.h"
#include "TextArchive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Vell {

// A list of numbers, as key sequences and meshes store them: a single-line list of floats.
template <>
struct PropertyValue<std::vector<float>> {
    // Read into a scratch list first, so that the object keeps a list of its exact length.
    static std::vector<float> Read(IArchive& archive)
    {
        static std::vector<float> scratch;
        scratch.clear();
        archive.BeginCollection();
        while (!archive.IsEndOfCollection()) {
            archive.BeginItem();
            scratch.push_back(archive.ReadFloat());
            archive.EndItem();
        }
        archive.EndCollection();
        return std::vector<float>(scratch.begin(), scratch.end());
    }
    static void Write(OArchive& archive, const std::vector<float>& values)
    {
        WriteFloatList(archive, values.data(), static_cast<int>(values.size()));
    }
    static bool Equals(const std::vector<float>& a, const std::vector<float>& b) { return a == b; }
};

} // namespace Vell

namespace {

constexpr int kObjects = 5000;
constexpr int kNumbersPerObject = 800; // 4,000,000 in all

class BenchObject : public Vell::RTTIClass<BenchObject, Vell::Object> {
public:
    static void RegisterProperties()
    {
        AddProperty("Name", &BenchObject::GetName, &BenchObject::SetName);
        AddProperty("Position", &BenchObject::GetPosition, &BenchObject::SetPosition);
        AddProperty("Tint", &BenchObject::GetTint, &BenchObject::SetTint);
        AddProperty("Frame", &BenchObject::GetFrame, &BenchObject::SetFrame);
        AddProperty("Keys", &BenchObject::GetKeys, &BenchObject::SetKeys);
    }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    Vell::Vector2 GetPosition() const { return m_position; }
    void SetPosition(Vell::Vector2 position) { m_position = position; }
    Vell::Color GetTint() const { return m_tint; }
    void SetTint(Vell::Color tint) { m_tint = tint; }
    int GetFrame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }
    const std::vector<float>& GetKeys() const { return m_keys; }
    void SetKeys(std::vector<float> keys) { m_keys = std::move(keys); }

private:
    std::string m_name;
    Vell::Vector2 m_position{0, 0};
    Vell::Color m_tint{0xFFFFFFFFu};
    int m_frame = 0;
    std::vector<float> m_keys;
};

class BenchObjectCollection : public Vell::Collection<BenchObjectCollection, BenchObject> {
public:
    using Collection::Collection;
};

class BenchLevel : public Vell::RTTIClass<BenchLevel, Vell::Object> {
public:
    static void RegisterProperties() { AddCollection("Objects", &BenchLevel::m_objects); }

    BenchObjectCollection m_objects{this};
};

} // namespace

VELL_REGISTER_CLASS(BenchObject)
VELL_REGISTER_CLASS(BenchLevel)

namespace {

std::unique_ptr<BenchLevel> MakeLevel()
{
    auto level = std::make_unique<BenchLevel>();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> number(-1000.0f, 1000.0f);
    for (int i = 0; i < kObjects; ++i) {
        auto* object = new BenchObject;
        object->SetName("object" + std::to_string(i));
        object->SetPosition({number(random), number(random)});
        object->SetTint(Vell::Color(static_cast<std::uint32_t>(random())));
        object->SetFrame(i);
        std::vector<float> keys(kNumbersPerObject);
        for (float& key : keys)
            key = number(random);
        object->SetKeys(std::move(keys));
        level->m_objects.Add(object);
    }
    return level;
}

// The process's peak before the level was made.
double g_baselineMiB = 0.0;

BenchLevel& Level()
{
    static const std::unique_ptr<BenchLevel> level = [] {
        g_baselineMiB = BenchFigures::PeakResidentMiB();
        return MakeLevel();
    }();
    return *level;
}

// The archive's text, written once by the writer: the stream every case works on.
Vell::MemoryStream& TextStream()
{
    static Vell::MemoryStream stream;
    static const bool written = [] {
        Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
        Level().Write(archive);
        return true;
    }();
    static_cast<void>(written);
    return stream;
}

double WriteSeconds(BenchLevel& level, Vell::MemoryStream& stream)
{
    const auto start = std::chrono::steady_clock::now();
    stream.Seek(0, Vell::Stream::Begin);
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
    level.Write(archive);
    benchmark::DoNotOptimize(stream.GetData());
    return BenchFigures::SecondsSince(start);
}

double ReadSeconds(Vell::MemoryStream& stream)
{
    const auto start = std::chrono::steady_clock::now();
    stream.Seek(0, Vell::Stream::Begin);
    Vell::ITextArchive archive(stream, "level");
    std::unique_ptr<Vell::Object> level(Vell::Object::CreateFromArchive(archive));
    benchmark::DoNotOptimize(level.get());
    level.reset();
    return BenchFigures::SecondsSince(start);
}

void BM_TextArchive(benchmark::State& state)
{
    BenchLevel& level = Level();
    Vell::MemoryStream& stream = TextStream();
    const int size = stream.GetSize();
    const int roundCount = BenchFigures::Rounds("TEXT_BENCH_ROUNDS", 10);
    std::vector<double> writeRates, readRates;
    for (auto _ : state) {
        for (int round = 0; round < roundCount; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                if ((round + turn) % 2 == 0)
                    writeRates.push_back(size / WriteSeconds(level, stream) / 1e6);
                else
                    readRates.push_back(size / ReadSeconds(stream) / 1e6);
            }
            if (stream.GetSize() != size)
                state.SkipWithError("the archive came out in another size");
        }
    }
    const double archiveMiB = size / 1048576.0;
    const double peakMiB = BenchFigures::PeakResidentMiB();
    state.counters["write_MBps"] = BenchFigures::Median(writeRates);
    state.counters["read_MBps"] = BenchFigures::Median(readRates);
    state.counters["write_over_read"] = BenchFigures::Median(writeRates) / BenchFigures::Median(readRates);
    state.counters["archive_MiB"] = archiveMiB;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["baseline_MiB"] = g_baselineMiB;
    state.counters["peak_over_archive"] = (peakMiB - g_baselineMiB) / archiveMiB;
    state.counters["process_peak_over_archive"] = peakMiB / archiveMiB;
}
BENCHMARK(BM_TextArchive)->Iterations(1)->Unit(benchmark::kSecond);

// The limit: copying the same bytes.
void BM_MemcpyLimit(benchmark::State& state)
{
    Vell::MemoryStream& stream = TextStream();
    const std::size_t size = static_cast<std::size_t>(stream.GetSize());
    const std::size_t quarter = size / 4;
    std::vector<char> copy(quarter);
    for (auto _ : state) {
        for (std::size_t at = 0; at + quarter <= size; at += quarter) {
            std::memcpy(copy.data(), stream.GetData() + at, quarter);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(quarter * 4));
}
BENCHMARK(BM_MemcpyLimit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
