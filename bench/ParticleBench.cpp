// 10,000 live particles under a magnet, as a level's effect holds them: advanced and drawn frame
// by frame through the Direct3D 8 renderer into a 1280x720 view.
//
// One emitter keeps an immortal population of 10,000 particles over the whole view (moving,
// spinning and wandering, with a tint that changes over their life); a magnet in the middle of
// the view pulls every one of them. Cases:
//  - ParticleAdvance: one Update of 16 ms of the scene; the counter ns_per_particle is the
//                     goal's figure (goal_ns: under 30 ns per particle advanced), of_goal their
//                     ratio;
//  - ParticleDraw:    the scene's frame (resources, RenderSubtree, present) against the
//                     renderer's own frame of the same quads (one DrawTexturedRectCentered each,
//                     same texture, places, sizes, turns, colours and blending), alternating
//                     within each iteration; the counter ratio is scene / renderer (goal_ratio:
//                     within 1.25).
#include "KeySequence.h"
#include "ParticleEmitter.h"
#include "ParticleTemplate.h"
#include "ParticlesMagnet.h"
#include "Scene.h"
#include "TextureManager.h"
#include "TypedAnimator.h"
#include "ViewBenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ViewBench;

constexpr int kParticleCount = 10000;
// The goals: nanoseconds per particle advanced, and the scene's frame over the renderer's.
constexpr double kAdvanceGoalNs = 30.0;
constexpr double kDrawGoalRatio = 1.25;

// The scene: a magnet and an emitter of one kind of particle, filled at its first update.
std::unique_ptr<Vell::Scene> MakeScene()
{
    auto scene = std::make_unique<Vell::Scene>();
    scene->SetSize(Vell::Vector2(kViewWidth, kViewHeight));

    auto* magnet = new Vell::ParticlesMagnet();
    magnet->SetPosition(Vell::Vector2(kViewWidth / 2.0f - 50.0f, kViewHeight / 2.0f - 50.0f));
    magnet->SetSize(Vell::Vector2(100.0f, 100.0f));
    magnet->SetStrength(20.0f);
    scene->GetChildren().Add(magnet);

    auto* emitter = new Vell::ParticleEmitter();
    emitter->SetShape(Vell::EmitterShape::Area);
    emitter->SetSize(Vell::Vector2(kViewWidth, kViewHeight));
    emitter->SetImmortalParticles(true);
    emitter->SetNumber(static_cast<float>(kParticleCount));
    emitter->SetLife(Vell::RandomPair(4.0f, 0.5f));
    emitter->SetVelocity(Vell::RandomPair(30.0f, 10.0f));
    emitter->SetSpin(Vell::RandomPair(0.0f, 90.0f));
    emitter->SetZoom(Vell::RandomPair(0.25f, 0.05f));
    emitter->SetMagnetAmount(Vell::RandomPair(1.0f, 0.3f));
    emitter->SetRandMotionSpeed(Vell::RandomPair(0.5f, 0.1f));
    emitter->SetBlendMode(Vell::BlendMode::Alpha);
    scene->GetChildren().Add(emitter);

    auto* kind = new Vell::ParticleTemplate();
    kind->SetTexturePath("particlebench/disc");
    auto* fade = new Vell::TypedAnimator<Vell::Color>();
    fade->BindProperty("Color@Vell::ParticleTemplate");
    fade->GetKeys().SetKey(0, Vell::Color(0xFFFFFFFFu), Vell::KeyInterpolation::Linear);
    fade->GetKeys().SetKey(20, Vell::Color(0x40FF8080u), Vell::KeyInterpolation::Linear);
    kind->GetAnimators().Add(fade);
    emitter->GetChildren().Add(kind);

    scene->Update(0);
    emitter->Simulate(0);
    return scene;
}

// The render layer as the editor has it, one 1280x720 view, and the disc texture in a mounted
// directory; made once per process.
class Bench : public SessionBench<Bench> {
public:
    Vell::Scene& Scene()
    {
        if (!m_scene)
            m_scene = MakeScene();
        return *m_scene;
    }
    Vell::ParticleEmitter& Emitter() { return static_cast<Vell::ParticleEmitter&>(*Scene().GetChildren().GetAt(1)); }

private:
    friend class SessionBench<Bench>;
    Bench()
    {
        if (Open("Particle Bench View", "particlebench"))
            m_session.Mount(WriteDiscPng(m_session.Path("disc.png")));
    }

    std::unique_ptr<Vell::Scene> m_scene;
};

// One quad as the emitter hands it to the renderer.
struct Quad {
    Vell::Vector2 centre;
    Vell::Vector2 size;
    float rotation;
    Vell::Vector2 scale;
    Vell::Color colour;
};

// The emitter's quads of the moment, computed as its render computes them.
std::vector<Quad> QuadsOf(const Vell::ParticleEmitter& emitter, const Vell::Texture& texture)
{
    std::vector<Quad> quads;
    quads.reserve(emitter.GetParticles().size());
    const Vell::Vector2 size(static_cast<float>(texture.GetImageWidth()), static_cast<float>(texture.GetImageHeight()));
    for (const Vell::Particle& particle : emitter.GetParticles())
        quads.push_back({particle.Position, size, particle.Orientation,
                         Vell::Vector2(particle.ZoomNow * particle.AspectNow, particle.ZoomNow / particle.AspectNow),
                         particle.ColourNow});
    return quads;
}

// The same quads straight through the renderer: what the renderer itself costs for them.
void RendererFrame(Bench& bench, Vell::Texture* texture, const std::vector<Quad>& quads)
{
    DX8Renderer* renderer = bench.Renderer();
    const Vell::Vector2 uv1(0.0f, 0.0f), uv2(1.0f, 1.0f);
    BeginViewFrame(*renderer, bench.View());
    renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    for (const Quad& quad : quads)
        renderer->DrawTexturedRectCentered(texture, quad.centre, quad.size, uv1, uv2, quad.rotation, quad.scale,
                                           quad.colour, CombineMode::Modulate);
    EndViewFrame(*renderer);
}

void BM_ParticleAdvance(benchmark::State& state)
{
    Bench* bench = Bench::Ready(state);
    if (!bench)
        return;
    Vell::ParticleEmitter& emitter = bench->Emitter();
    std::size_t advanced = 0;
    std::chrono::steady_clock::duration time{};
    for (auto _ : state) {
        advanced += emitter.GetParticles().size();
        const auto start = std::chrono::steady_clock::now();
        bench->Scene().Update(16);
        time += std::chrono::steady_clock::now() - start;
    }
    const double perParticle = Milliseconds(time) * 1e6 / static_cast<double>(advanced);
    state.counters["particles"] = static_cast<double>(emitter.GetParticles().size());
    state.counters["ns_per_particle"] = perParticle;
    state.counters["goal_ns"] = kAdvanceGoalNs;
    state.counters["of_goal"] = perParticle / kAdvanceGoalNs;
}

// Both frames in turn within each iteration (their order alternating), so that a change in the
// machine's load affects both alike; the scene is advanced between iterations, untimed.
void BM_ParticleDraw(benchmark::State& state)
{
    Bench* bench = Bench::Ready(state);
    if (!bench)
        return;
    Vell::ParticleEmitter& emitter = bench->Emitter();
    Vell::ManagedTexture* texture = Vell::TextureManager::Instance()->GetTexture("particlebench/disc");
    std::vector<Quad> quads = QuadsOf(emitter, *texture);
    TimeAlternatingFrames(
        state, [&] { bench->SceneFrame(bench->Scene()); }, [&] { RendererFrame(*bench, texture, quads); },
        [&] {
            bench->Scene().Update(16);
            quads = QuadsOf(emitter, *texture);
        });
    texture->Release();
    state.counters["particles"] = static_cast<double>(quads.size());
    state.counters["goal_ratio"] = kDrawGoalRatio;
}

BENCHMARK(BM_ParticleAdvance)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
