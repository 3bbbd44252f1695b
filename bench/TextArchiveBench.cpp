// The text archive at level size: 5,000 objects of 5 fields each, holding 4 million numbers in
// single-line lists, written to and read from memory. memcpy of the same bytes is the limit.
//
// Goal: reading at least 400 MB/s, writing at least as fast (bytes of archive text per second).
#include "Collection.h"
#include "MemoryStream.h"
#include "Object.h"
#include "TextArchive.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Vell {

// A list of numbers, as key sequences and meshes store them: a single-line list of floats.
template <>
struct PropertyValue<std::vector<float>> {
    static std::vector<float> Read(IArchive& archive)
    {
        std::vector<float> values;
        archive.BeginCollection();
        while (!archive.IsEndOfCollection()) {
            archive.BeginItem();
            values.push_back(archive.ReadFloat());
            archive.EndItem();
        }
        archive.EndCollection();
        return values;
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

BenchLevel& Level()
{
    static const std::unique_ptr<BenchLevel> level = MakeLevel();
    return *level;
}

const std::string& LevelText()
{
    static const std::string text = [] {
        Vell::MemoryStream stream;
        Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
        Level().Write(archive);
        return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
    }();
    return text;
}

void BM_WriteText(benchmark::State& state)
{
    BenchLevel& level = Level();
    const std::size_t size = LevelText().size();
    // The stream's memory is kept between rounds: what is measured is the writer.
    Vell::MemoryStream stream(static_cast<int>(size), Vell::MemoryStream::AutoResize);
    for (auto _ : state) {
        stream.Seek(0, Vell::Stream::Begin);
        Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
        level.Write(archive);
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadText(benchmark::State& state)
{
    const std::string& text = LevelText();
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    for (auto _ : state) {
        stream.Seek(0, Vell::Stream::Begin);
        Vell::ITextArchive archive(stream, "level");
        std::unique_ptr<Vell::Object> level(Vell::Object::CreateFromArchive(archive));
        benchmark::DoNotOptimize(level.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The limit: copying the same bytes.
void BM_MemcpyLimit(benchmark::State& state)
{
    const std::string& text = LevelText();
    std::vector<char> copy(text.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MemcpyLimit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
