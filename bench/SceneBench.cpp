// A scene of 10,000 animated images, as a level view holds it: read from a scene file, advanced
// and drawn frame by frame through the Direct3D 8 renderer into a 1280x720 view.
//
// Each image has a rotation track and a colour track; the scene's timeline loops over them (a
// go-to marker at frame 40 jumps back to frame 0). Cases:
//  - SceneLoad:    reading the file into an actor tree (milliseconds per load);
//  - SceneAdvance: one Update of 16 ms of the whole tree, per actor and frame (goal: under
//                  100 ns), for scenes of 1,000, 10,000 and 100,000 images held at once and run
//                  in interleaved rounds, then for a fresh 10,000-image scene loaded after the
//                  100,000-image one was freed, interleaved with the first 10,000-image scene.
//                  Goals: 100,000 images at most 1.5x the 1,000-image figure (x100k_over_1k),
//                  and the scene loaded after the large one at most 1.2x the first
//                  (after_over_fresh). Figures are medians of the rounds; the "least" ones are
//                  the least disturbed round of each size, since the large scene's figure
//                  follows the memory traffic of everything else on the machine;
//  - SceneDraw:    the tree's frame (resources, RenderSubtree, present) against the renderer's
//                  own frame of the same quads (one DrawTexturedRect2d each, same texture, size
//                  and blending), alternating within each iteration; the counter ratio is
//                  scene / renderer (goal: within 1.25).
#include "BenchFigures.h"
#include "Actor.h"
#include "Graphic.h"
#include "SceneFile.h"
#include "Strings.h"
#include "TextureManager.h"
#include "ViewBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ViewBench;

constexpr int kImageCount = 10000;
// A smaller scene whose tree fits the processor's caches, to tell memory stalls from work, and a
// larger one that fits none.
constexpr int kSmallImageCount = 1000;
constexpr int kLargeImageCount = 100000;
constexpr float kImageSize = 16.0f;
std::string SceneName(int images)
{
    return "images" + std::to_string(images) + ".scene";
}
// Its bundle path: the bench's directory is mounted at its root.
std::string ScenePath(int images)
{
    return "scenebench/" + SceneName(images);
}

// Where the images stand: spread over the view by a fixed sequence.
std::vector<Vell::Vector2> Positions(int images)
{
    return SpreadCorners(images, kImageSize);
}

std::string ImageText(int index, const Vell::Vector2& position)
{
    // Each image starts its turn and its colour cycle at a phase of its own.
    const int phase = index % 40;
    return Vell::Sprintf("\t\t\"Vell::Image\" {\r\n"
                         "\t\t\tName \"image%d\"\r\n"
                         "\t\t\tPosition [ %g %g ]\r\n"
                         "\t\t\tSize [ %g %g ]\r\n"
                         "\t\t\tPivot [ 0.5 0.5 ]\r\n"
                         "\t\t\tTexturePath \"disc.png\"\r\n"
                         "\t\t\tAnimators [\r\n"
                         "\t\t\t\t\"Vell::TypedAnimator<float>\" {\r\n"
                         "\t\t\t\t\tProperty \"Rotation@Vell::Graphic\"\r\n"
                         "\t\t\t\t\tFrames [ 0 40 ]\r\n"
                         "\t\t\t\t\tAttributes [ 0 0 ]\r\n"
                         "\t\t\t\t\tKeys [ %d %d ]\r\n"
                         "\t\t\t\t}\r\n"
                         "\t\t\t\t\"Vell::TypedAnimator<Vell::Color>\" {\r\n"
                         "\t\t\t\t\tProperty \"Color@Vell::Graphic\"\r\n"
                         "\t\t\t\t\tFrames [ 0 20 40 ]\r\n"
                         "\t\t\t\t\tAttributes [ 0 0 0 ]\r\n"
                         "\t\t\t\t\tKeys [ 0xFFFFFFFF 0x%08X 0xFFFFFFFF ]\r\n"
                         "\t\t\t\t}\r\n"
                         "\t\t\t]\r\n"
                         "\t\t}\r\n",
                         index, position.X, position.Y, kImageSize, kImageSize, phase * 9, phase * 9 + 360,
                         0xC0000000u | static_cast<std::uint32_t>(index * 2654435761u & 0xFFFFFF));
}

bool WriteSceneFile(const std::string& path, int images)
{
    std::ofstream out(path, std::ios::binary);
    out << "\"Vell::Scene\" {\r\n\tSize [ " << kViewWidth << " " << kViewHeight << " ]\r\n\tActors [\r\n";
    const std::vector<Vell::Vector2> positions = Positions(images);
    for (int i = 0; i < images; ++i)
        out << ImageText(i, positions[static_cast<std::size_t>(i)]);
    out << "\t]\r\n"
           "\tMarkers [\r\n"
           "\t\t\"Vell::Marker\" {\r\n\t\t\tName \"start\"\r\n\t\t}\r\n"
           "\t\t\"Vell::Marker\" {\r\n\t\t\tCommand 2\r\n\t\t\tOtherMarkerName \"start\"\r\n\t\t\tFrame 40\r\n"
           "\t\t\tName \"loop\"\r\n\t\t}\r\n"
           "\t]\r\n"
           "}\r\n";
    return out.good();
}

// The render layer as the editor has it, one 1280x720 view, and the scene files in a mounted
// directory; made once per process.
class Bench : public SessionBench<Bench> {
public:
    // The scene of that many images read once, playing from frame 0, updated once (so that it
    // is visible).
    Vell::Actor* Scene(int images)
    {
        std::unique_ptr<Vell::Actor>& scene = m_scene;
        if (!scene) {
            scene.reset(Vell::LoadActor(ScenePath(images)));
            scene->PlayFromFrame(0);
            scene->Update(0);
        }
        return scene.get();
    }

private:
    friend class SessionBench<Bench>;
    Bench()
    {
        if (!Open("Scene Bench View", "scenebench"))
            return;
        auto sceneFile = [&](int images) { return WriteSceneFile(m_session.Path(SceneName(images)), images); };
        m_session.Mount(WriteDiscPng(m_session.Path("disc.png")) && sceneFile(kImageCount) &&
                        sceneFile(kSmallImageCount) && sceneFile(kLargeImageCount));
    }

    std::unique_ptr<Vell::Actor> m_scene;
};

// The same quads straight through the renderer: what the renderer itself costs for them.
void RendererFrame(Bench& bench, Vell::Texture* texture, const std::vector<Vell::Vector2>& positions)
{
    DX8Renderer* renderer = bench.Renderer();
    const Vell::Vector2 uv1(0.0f, 0.0f), uv2(1.0f, 1.0f), noScale(1.0f, 1.0f), size(kImageSize, kImageSize);
    const Vell::Color tint(0xE0FFFFFFu);
    BeginViewFrame(*renderer, bench.View());
    renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    for (const Vell::Vector2& position : positions)
        renderer->DrawTexturedRect2d(texture, position, position + size, uv1, uv2, 0.0f, noScale, tint,
                                     CombineMode::Modulate);
    EndViewFrame(*renderer);
}

void BM_SceneLoad(benchmark::State& state)
{
    if (!Bench::Ready(state))
        return;
    for (auto _ : state) {
        std::unique_ptr<Vell::Actor> scene(Vell::LoadActor(ScenePath(kImageCount)));
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["images"] = kImageCount;
}

// A scene of that many images read anew, playing from frame 0, updated once.
std::unique_ptr<Vell::Actor> LoadPlayingScene(int images)
{
    std::unique_ptr<Vell::Actor> scene(Vell::LoadActor(ScenePath(images)));
    scene->PlayFromFrame(0);
    scene->Update(0);
    return scene;
}

// Nanoseconds per actor and frame of one round: enough frames for about 20 million actor updates.
double AdvanceRound(Vell::Actor& scene, int actors)
{
    const int frames = std::max(4, 20000000 / actors);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        scene.Update(16);
        Vell::Actor::FlushDeferredDeletes();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames / actors;
}

// The figures of each scene over the rounds: the median, and the least disturbed round.
struct RoundFigures {
    double median;
    double least;
};

// Each scene in turn, the order rotating from round to round.
std::vector<RoundFigures> InterleavedRounds(const std::vector<Vell::Actor*>& scenes, int rounds)
{
    std::vector<std::vector<double>> figures(scenes.size());
    std::vector<int> actors;
    for (Vell::Actor* scene : scenes)
        actors.push_back(scene->CountActors());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t turn = 0; turn < scenes.size(); ++turn) {
            const std::size_t which = (static_cast<std::size_t>(round) + turn) % scenes.size();
            figures[which].push_back(AdvanceRound(*scenes[which], actors[which]));
        }
    std::vector<RoundFigures> result;
    for (const std::vector<double>& values : figures)
        result.push_back({BenchFigures::Median(values), *std::min_element(values.begin(), values.end())});
    return result;
}

void BM_SceneAdvance(benchmark::State& state)
{
    if (!Bench::Ready(state))
        return;
    const int rounds = BenchFigures::Rounds("SCENE_BENCH_ROUNDS", 5);
    for (auto _ : state) {
        std::unique_ptr<Vell::Actor> small = LoadPlayingScene(kSmallImageCount);
        std::unique_ptr<Vell::Actor> medium = LoadPlayingScene(kImageCount);
        std::unique_ptr<Vell::Actor> large = LoadPlayingScene(kLargeImageCount);
        const std::vector<RoundFigures> sizes = InterleavedRounds({small.get(), medium.get(), large.get()}, rounds);
        large.reset();
        std::unique_ptr<Vell::Actor> after = LoadPlayingScene(kImageCount);
        const std::vector<RoundFigures> again = InterleavedRounds({medium.get(), after.get()}, rounds);
        state.counters["ns_1k"] = sizes[0].median;
        state.counters["ns_10k"] = sizes[1].median;
        state.counters["ns_100k"] = sizes[2].median;
        state.counters["x100k_over_1k"] = sizes[2].median / sizes[0].median;
        state.counters["ns_1k_least"] = sizes[0].least;
        state.counters["ns_100k_least"] = sizes[2].least;
        state.counters["x100k_over_1k_least"] = sizes[2].least / sizes[0].least;
        state.counters["ns_10k_first"] = again[0].median;
        state.counters["ns_10k_after_100k"] = again[1].median;
        state.counters["after_over_fresh"] = again[1].median / again[0].median;
    }
}

// Both frames in turn within each iteration (their order alternating), so that a change in the
// machine's load affects both alike; the scene is advanced between iterations, untimed.
void BM_SceneDraw(benchmark::State& state)
{
    Bench* bench = Bench::Ready(state);
    if (!bench)
        return;
    Vell::Actor* scene = bench->Scene(kImageCount);
    Vell::ManagedTexture* texture = Vell::TextureManager::Instance()->GetTexture("scenebench/disc");
    std::vector<Vell::Vector2> positions = Positions(kImageCount);
    for (Vell::Vector2& position : positions)
        position -= Vell::Vector2(kImageSize, kImageSize) * 0.5f;
    TimeAlternatingFrames(
        state, [&] { bench->SceneFrame(*scene); }, [&] { RendererFrame(*bench, texture, positions); },
        [&] { scene->Update(16); });
    texture->Release();
}

BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SceneAdvance)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SceneDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
