// A scene of 10,000 animated images, as a level view holds it: read from a scene file, advanced
// and drawn frame by frame through the Direct3D 8 renderer into a 1280x720 view.
//
// Each image has a rotation track and a colour track; the scene's timeline loops over them (a
// go-to marker at frame 40 jumps back to frame 0). Cases:
//  - SceneLoad:    reading the file into an actor tree (milliseconds per load);
//  - SceneAdvance: one Update of 16 ms of the whole tree (the counter per_actor is the goal's
//                  figure: under 100 ns per actor and frame); also with 1,000 images, whose tree
//                  fits the caches, to tell memory stalls from work;
//  - SceneDraw:    the tree's frame (resources, RenderSubtree, present) against the renderer's
//                  own frame of the same quads (one DrawTexturedRect2d each, same texture, size
//                  and blending), alternating within each iteration; the counter ratio is
//                  scene / renderer (goal: within 1.25).
#include "Actor.h"
#include "Graphic.h"
#include "SceneFile.h"
#include "Strings.h"
#include "TextureManager.h"
#include "ViewBenchSupport.h"

#include <benchmark/benchmark.h>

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
// A smaller scene whose tree fits the processor's caches, to tell memory stalls from work.
constexpr int kSmallImageCount = 1000;
constexpr float kImageSize = 16.0f;
// The scene file's name in the bench's directory, and its path in the mounted data.
std::string SceneName(int images)
{
    return "images" + std::to_string(images) + ".scene";
}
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
class Bench {
public:
    static Bench& Get()
    {
        static Bench* bench = new Bench();
        return *bench;
    }

    static void Shutdown()
    {
        Bench& bench = Get();
        bench.m_scene.reset();
        bench.m_smallScene.reset();
        bench.m_session.Close();
        delete &bench;
    }

    const std::string& Error() const { return m_session.Error(); }
    DX8Renderer* Renderer() const { return m_session.Renderer(); }
    DX8RenderContext* View() const { return m_session.View(); }

    // The scene of that many images read once, playing from frame 0, updated once (so that it
    // is visible).
    Vell::Actor* Scene(int images)
    {
        std::unique_ptr<Vell::Actor>& scene = images == kImageCount ? m_scene : m_smallScene;
        if (!scene) {
            scene.reset(Vell::LoadActor(ScenePath(images)));
            scene->PlayFromFrame(0);
            scene->Update(0);
        }
        return scene.get();
    }

private:
    Bench()
    {
        m_session.Open("Scene Bench View", "scenebench");
        if (!m_session.Error().empty())
            return;
        std::atexit(&Bench::Shutdown);
        m_session.Mount(WriteDiscPng(m_session.Path("disc.png")) &&
                        WriteSceneFile(m_session.Path(SceneName(kImageCount)), kImageCount) &&
                        WriteSceneFile(m_session.Path(SceneName(kSmallImageCount)), kSmallImageCount));
    }

    Session m_session;
    std::unique_ptr<Vell::Actor> m_scene;
    std::unique_ptr<Vell::Actor> m_smallScene;
};

// The tree's frame as the editor draws a view: resources around the frame.
void SceneFrame(Bench& bench, Vell::Actor& scene)
{
    DX8Renderer* renderer = bench.Renderer();
    scene.AcquireResources();
    BeginViewFrame(*renderer, bench.View());
    scene.RenderSubtree();
    EndViewFrame(*renderer);
    scene.ReleaseResources();
}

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
    Bench& bench = Bench::Get();
    if (!bench.Error().empty()) {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<Vell::Actor> scene(Vell::LoadActor(ScenePath(kImageCount)));
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["images"] = kImageCount;
}

void BM_SceneAdvance(benchmark::State& state)
{
    Bench& bench = Bench::Get();
    if (!bench.Error().empty()) {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    Vell::Actor* scene = bench.Scene(static_cast<int>(state.range(0)));
    const int actors = scene->CountActors();
    for (auto _ : state) {
        scene->Update(16);
        Vell::Actor::FlushDeferredDeletes();
    }
    state.counters["actors"] = actors;
    // Seconds per actor and frame (printed with an SI prefix: "n" for nanoseconds).
    state.counters["per_actor"] = benchmark::Counter(
        static_cast<double>(actors), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Both frames in turn within each iteration (their order alternating), so that a change in the
// machine's load affects both alike; the scene is advanced between iterations, untimed.
void BM_SceneDraw(benchmark::State& state)
{
    Bench& bench = Bench::Get();
    if (!bench.Error().empty()) {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    Vell::Actor* scene = bench.Scene(kImageCount);
    Vell::ManagedTexture* texture = Vell::TextureManager::Instance()->GetTexture("scenebench/disc");
    std::vector<Vell::Vector2> positions = Positions(kImageCount);
    for (Vell::Vector2& position : positions)
        position -= Vell::Vector2(kImageSize, kImageSize) * 0.5f;
    // One untimed frame of each warms both paths up.
    SceneFrame(bench, *scene);
    RendererFrame(bench, texture, positions);

    std::chrono::steady_clock::duration sceneTime{}, rendererTime{};
    bool sceneFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            if ((pass == 0) == sceneFirst) {
                SceneFrame(bench, *scene);
                sceneTime += std::chrono::steady_clock::now() - start;
            } else {
                RendererFrame(bench, texture, positions);
                rendererTime += std::chrono::steady_clock::now() - start;
            }
        }
        sceneFirst = !sceneFirst;
        state.PauseTiming();
        scene->Update(16);
        state.ResumeTiming();
    }
    texture->Release();
    const double frames = static_cast<double>(state.iterations());
    state.counters["scene_ms"] = Milliseconds(sceneTime) / frames;
    state.counters["renderer_ms"] = Milliseconds(rendererTime) / frames;
    state.counters["ratio"] = Milliseconds(sceneTime) / Milliseconds(rendererTime);
}

BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SceneAdvance)->ArgName("images")->Arg(kImageCount)->Arg(kSmallImageCount)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SceneDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
