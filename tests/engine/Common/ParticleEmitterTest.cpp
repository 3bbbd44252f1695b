#include "ParticleEmitter.h"

#include "../ZoraSources/Common/LogCapture.h"


#include "AnimationTestClasses.h"
#include "Application.h"
#include "BlendMode.h"
#include "ChildReport.h"
#include "FrameTimer.h"
#include "ImageTestSupport.h"
#include "PixelTestSupport.h"
#include "KeySequence.h"
#include "ParticleEmitter2.h"
#include "ParticleTemplate.h"
#include "ParticlesMagnet.h"
#include "ReadGuard.h"
#include "Scene.h"
#include "SceneFile.h"
#include "Strings.h"
#include "TypedAnimator.h"

#include <Win32Kernel.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using ImageTest::AddChild;
using ImageTest::FailureOf;

namespace {

constexpr float kTolerance = 1e-3f;

// A counter the test sets by hand, for a frame timer of a known frame rate.
struct FakeCounter {
    static inline LONGLONG now = 0;
    static LONGLONG Read() { return now; }
    static LONGLONG Frequency() { return 1000; }
};

class ParticleTests : public ImageTest::GraphicsTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpTextures("particles");
        // Three numbered frames of 4 x 2 texels.
        for (const char* name : {"spark01.png", "spark02.png", "spark03.png"})
            TextureTest::WriteFile(s_root + "/particles", name, ImageTest::MakePng(4, 2, [](int, int) {
                                       return 0xFFFFFFFFu;
                                   }));
    }

    void TearDown() override
    {
        // Back to the engine application's, which the entry created.
        ParticleEmitter::SetFrameTimer(&Vell::Application::Instance()->GetFrameTimer());
        KernelSetPerformanceCounterSource(nullptr, nullptr);
        GraphicsTest::TearDown();
    }

    // An emitter in the scene with one template of the texture path; particles live long, fly
    // nowhere and are born at the emitter's centre.
    static ParticleEmitter* AddEmitter(Actor& parent, const std::string& texturePath = "particles/solid",
                                       ParticleEmitter* emitter = nullptr)
    {
        if (!emitter)
            emitter = new ParticleEmitter();
        AddChild(parent, emitter);
        emitter->SetLife(RandomPair(1000.0f, 0.0f));
        emitter->SetVelocity(RandomPair(0.0f, 0.0f));
        emitter->SetNumber(10.0f);
        emitter->SetSize(Vector2(0.0f, 0.0f));
        AddChild(*emitter, new ParticleTemplate())->SetTexturePath(texturePath);
        return emitter;
    }

    // An emitter of one particle at a time, at the origin, that magnets pull with amount 1.
    static ParticleEmitter* AddPulledEmitter(Actor& parent)
    {
        ParticleEmitter* emitter = AddEmitter(parent);
        emitter->SetImmortalParticles(true);
        emitter->SetNumber(1.0f);
        emitter->SetMagnetAmount(RandomPair(1.0f, 0.0f));
        return emitter;
    }

    static ParticleTemplate* TemplateOf(ParticleEmitter& emitter)
    {
        return static_cast<ParticleTemplate*>(emitter.GetChildren().GetAt(0));
    }

    static std::string PutScene(const std::string& name, const std::string& actors)
    {
        TextureTest::WriteFile(s_root + "/particles", name,
                               "\"Vell::Scene\" {\r\n\tActors [\r\n" + actors + "\t]\r\n}\r\n");
        return "particles/" + name;
    }

    // One frame of the tree as the application draws it; the particles it drew.
    std::vector<RenderCall> DrawParticles(Actor& root)
    {
        m_recorder.ClearCalls();
        root.AcquireResources();
        root.RenderSubtree();
        root.ReleaseResources();
        return Calls("DrawTexturedRect2d");
    }
};

// Test that Number particles per second are owed in fractions: 10 per second in steps of 50 ms
// is one particle every second step, and 0.2 per step once the frame timer counted 44 frames
// or fewer in the last second.
TEST_F(ParticleTests, EmissionFollowsNumberAndTheFrameRate)
{
    Scene scene;
    ParticleEmitter* emitter = AddEmitter(scene);
    // The first update simulates TimeShift (0) ahead: nothing.
    scene.Update(0);
    std::vector<std::size_t> counts;
    for (int step = 0; step < 4; ++step) {
        scene.Update(50);
        counts.push_back(emitter->GetParticles().size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 1, 2}));

    KernelSetPerformanceCounterSource(&FakeCounter::Read, &FakeCounter::Frequency);
    FakeCounter::now = 1;
    FrameTimer timer;
    for (LONGLONG t : {1, 2, 3})
        FakeCounter::now = t, timer.GetElapsedMs();
    FakeCounter::now = 1001;
    timer.GetElapsedMs();
    ASSERT_EQ(timer.GetFramesPerSecond(), 2);
    ParticleEmitter::SetFrameTimer(&timer);
    const float before = emitter->GetEmissionAccumulator();
    scene.Update(50);
    EXPECT_NEAR(emitter->GetEmissionAccumulator() - before, 0.2f, kTolerance);
}

// Test that an immortal population is born at once up to Number and never grows, that lowering
// Number removes the oldest, and that TimeShift fills it over that many seconds simulated ahead
// in 40 ms steps at the first update.
TEST_F(ParticleTests, AnImmortalPopulationKeepsToNumber)
{
    Scene scene;
    ParticleEmitter* emitter = AddEmitter(scene);
    emitter->SetImmortalParticles(true);
    emitter->SetNumber(20.0f);
    emitter->SetLife(RandomPair(0.5f, 0.0f));
    scene.Update(10);
    ASSERT_EQ(emitter->GetParticles().size(), 20u);
    for (int step = 0; step < 30; ++step)
        scene.Update(40);
    EXPECT_EQ(emitter->GetParticles().size(), 20u);
    const Particle youngest = emitter->GetParticles().back();
    emitter->SetNumber(5.0f);
    scene.Update(40);
    ASSERT_EQ(emitter->GetParticles().size(), 5u);
    EXPECT_NEAR(emitter->GetParticles().back().Age, std::fmod(youngest.Age + 0.04f, 0.5f), kTolerance);

    Scene filled;
    ParticleEmitter* shifted = AddEmitter(filled);
    shifted->SetImmortalParticles(true);
    shifted->SetNumber(50.0f);
    shifted->SetTimeShift(2.0f);
    filled.Update(0);
    // One particle owed per 40 ms step: 2000 ms give 50.
    EXPECT_EQ(shifted->GetParticles().size(), 50u);
}

// Test that damaged Number and TimeShift values are refused as they are read, under their second
// names too, and that no step ever holds more than the largest population.
TEST_F(ParticleTests, UnboundedCountsAndTimeShiftsAreRefused)
{
    ParticleEmitter emitter;
    EXPECT_EQ(FailureOf([&] { emitter.SetTimeShift(1e9f); }),
              "TimeShift 1e+09 is out of range: an emitter simulates at most 300 seconds ahead "
              "(Common/ParticleEmitter:128)");
    EXPECT_EQ(FailureOf([&] { emitter.SetNumber(std::nanf("")); }),
              "Number nan is out of range: an emitter has at most 100000 particles (Common/ParticleEmitter:120)");
    EXPECT_EQ(emitter.GetNumber(), 100.0f);
    EXPECT_EQ(emitter.GetTimeShift(), 0.0f);

    const std::string limit = PutScene("limit.scene", "\t\t\"Vell::ParticleEmitter\" {\r\n"
                                                      "\t\t\tParticlesLimit 500000000\r\n\t\t}\r\n");
    EXPECT_EQ(FailureOf([&] { delete LoadActor(limit); }),
              "Number 5e+08 is out of range: an emitter has at most 100000 particles (Common/ParticleEmitter:120)");
    const std::string phase = PutScene("phase.scene", "\t\t\"Vell::ParticleEmitter\" {\r\n"
                                                      "\t\t\tInitialPhase 100000\r\n\t\t}\r\n");
    EXPECT_EQ(FailureOf([&] { delete LoadActor(phase); }),
              "TimeShift 100000 is out of range: an emitter simulates at most 300 seconds ahead "
              "(Common/ParticleEmitter:128)");

    Scene scene;
    ParticleEmitter* flood = AddEmitter(scene);
    flood->SetNumber(static_cast<float>(ParticleEmitter::MaxParticles));
    flood->SetSpeed(1e30f);
    flood->SetLife(RandomPair(1e35f, 0.0f));
    scene.Update(40);
    scene.Update(40);
    EXPECT_EQ(flood->GetParticles().size(), static_cast<std::size_t>(ParticleEmitter::MaxParticles));
    EXPECT_LT(flood->GetEmissionAccumulator(), 1.0f);
}

// Test that "InitialPhase" sets TimeShift and is written back as "TimeShift" only.
// Test that an animated Number beyond the bound, which the scene file reads without complaint,
// is refused as the timeline sets it outside any read guard (as the level view's timer plays
// scenes): the error logged once naming the emitter and its folder, the emitter keeping its
// Number; under a guard it stays a read error. Outside a guard the process used
// to end: that part runs in a child process, which reports what it saw.
TEST_F(ParticleTests, AnAnimatedNumberBeyondTheBoundIsRefusedAndLogged)
{
    // Number 10 at frame 0, a billion at frame 5: the keys in between go beyond the bound too.
    const std::string path = PutScene("animated.scene", "\t\t\"Vell::ParticleEmitter\" {\r\n"
                                                        "\t\t\tName \"spray\"\r\n"
                                                        "\t\t\tAnimators [\r\n"
                                                        "\t\t\t\t\"Vell::TypedAnimator<float>\" {\r\n"
                                                        "\t\t\t\t\tProperty \"Number@Vell::ParticleEmitter\"\r\n"
                                                        "\t\t\t\t\tFrames [ 0 5 ]\r\n"
                                                        "\t\t\t\t\tAttributes [ 0 0 ]\r\n"
                                                        "\t\t\t\t\tKeys [ 10.0 1000000000.0 ]\r\n"
                                                        "\t\t\t\t}\r\n\t\t\t]\r\n\t\t}\r\n");
    auto play = [&] {
        std::unique_ptr<Actor> root(LoadActor(path));
        root->PlayFromFrame(0);
        for (int step = 0; step < 20; ++step)
            root->Update(40);
        return std::unique_ptr<Actor>(std::move(root));
    };
    const std::string refused = FailureOf([&] { play(); });
    EXPECT_EQ(refused.rfind("Number ", 0), 0u) << refused;
    EXPECT_NE(refused.find("is out of range: an emitter has at most 100000 particles"), std::string::npos) << refused;

    auto body = [&] {
        LogCapture capture;
        std::unique_ptr<Actor> root = play();
        const auto* emitter = DynamicCast<ParticleEmitter>(root->FindChild("spray", false));
        const int times = TestSupport::CountOf(capture.log, "Error: The particle emitter \"spray\" (in \"particles/\") "
                                                            "keeps its Number: Number ");
        return Sprintf("number %g, logged %d; ", static_cast<double>(emitter->GetNumber()), times) + capture.log;
    };
    ASSERT_FALSE(ReadGuard::IsActive());
    // Every step past the bound is refused, and Number 10 stays.
    TestSupport::ExpectChildReport(body, "number 10, logged 1; .*is out of range: an emitter has at most "
                                         "100000 particles");
}

TEST_F(ParticleTests, InitialPhaseIsASecondNameOfTimeShift)
{
    std::unique_ptr<Object> read(AnimationTest::ReadText("\"Vell::ParticleEmitter\" {\r\n\tInitialPhase 2.5\r\n}\r\n"));
    auto* emitter = DynamicCast<ParticleEmitter>(read.get());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetTimeShift(), 2.5f);
    const std::string text = AnimationTest::WriteText(*emitter);
    EXPECT_NE(text.find("TimeShift 2.5"), std::string::npos) << text;
    EXPECT_EQ(text.find("InitialPhase"), std::string::npos) << text;
}

// Test that a magnet with Attenuation 0 pulls at Strength x amount per second toward its
// rectangle, never past the edge; pushes a particle inside out to the nearest edge; and leaves
// a particle exactly on its edge where it is instead of dividing by the zero distance.
TEST_F(ParticleTests, MagnetsPullParticlesToTheirEdges)
{
    struct Case {
        const char* what;
        Vector2 magnetPosition;
        Vector2 expected;
    } cases[] = {
        // 100 below the particle: 1000 x 1 x 0.04 s = 40 per step.
        {"outside", {-50, 100}, {0, 40}},
        // 30 above the edge: the pull stops on it.
        {"near", {-50, 30}, {0, 30}},
        // Inside, 10 from the left edge, 40 from the others.
        {"inside", {-10, -40}, {-10, 0}},
        {"on the edge", {0, -50}, {0, 0}},
        {"on the corner", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        auto* magnet = AddChild(scene, new ParticlesMagnet());
        magnet->SetPosition(c.magnetPosition);
        magnet->SetSize(Vector2(100.0f, 100.0f));
        ParticleEmitter* emitter = AddPulledEmitter(scene);
        scene.Update(0);
        // Born in the step, then pulled for its 40 ms.
        scene.Update(40);
        ASSERT_EQ(emitter->GetParticles().size(), 1u);
        const Vector2 position = emitter->GetParticles()[0].Position;
        EXPECT_NEAR(position.X, c.expected.X, kTolerance);
        EXPECT_NEAR(position.Y, c.expected.Y, kTolerance);
    }
}

// Test that a magnet scaled to nothing is left out instead of filling the particles with the
// non-numbers of a singular inverse.
TEST_F(ParticleTests, AMagnetOfNoAreaPullsNothing)
{
    Scene scene;
    auto* magnet = AddChild(scene, new ParticlesMagnet());
    magnet->SetPosition(-50.0f, 100.0f);
    magnet->SetScale(0.0f, 0.0f);
    ParticleEmitter* emitter = AddPulledEmitter(scene);
    scene.Update(0);
    scene.Update(40);
    scene.Update(40);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_EQ(emitter->GetParticles()[0].Position, Vector2(0.0f, 0.0f));
}

// Test that a template named by a two-digit number collects the numbered images after it, and
// that a looping animation shows each frame for the same time, the last one included: frames 1,
// 2, 3, 1 every 50 ms forward, and 3, 2, 1, 3 backward; without looping the last frame stays.
TEST_F(ParticleTests, NumberedFramesAnimateAndLoop)
{
    struct Case {
        int first;
        int last;
        bool looped;
        std::vector<int> frames;
    } cases[] = {
        {1, 3, true, {1, 2, 3, 1, 2, 3, 1}},
        {3, 1, true, {3, 2, 1, 3, 2, 1, 3}},
        {1, 3, false, {1, 2, 3, 3, 3, 3, 3}},
        {2, 2, true, {2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        Scene scene;
        ParticleEmitter* emitter = AddEmitter(scene, "particles/spark01");
        emitter->SetImmortalParticles(true);
        emitter->SetNumber(1.0f);
        ParticleTemplate* kind = TemplateOf(*emitter);
        kind->SetFirstFrame(c.first);
        kind->SetLastFrame(c.last);
        kind->SetLoopedAnimation(c.looped);
        scene.Update(0);
        // Born in a step of no time, on its first frame exactly.
        emitter->Simulate(0);
        ASSERT_EQ(kind->GetFrames().size(), 3u);
        EXPECT_EQ(kind->GetFrames()[2].TextureName, "particles/spark03");
        std::vector<int> shown;
        for (std::size_t step = 0; step < c.frames.size(); ++step) {
            const std::vector<RenderCall> drawn = DrawParticles(scene);
            ASSERT_EQ(drawn.size(), 1u);
            const ManagedTexture* texture = static_cast<const ManagedTexture*>(drawn[0].Texture);
            shown.push_back(texture->GetName().back() - '0');
            // One step of exactly 50 ms (an update would split it into 49 and 1).
            emitter->Simulate(50);
        }
        EXPECT_EQ(shown, c.frames);
    }
}

// Test that setting any state property of a template, even to the value it has, makes it build
// its timeline again, and that TexturePath does so only when it changes.
TEST_F(ParticleTests, StatePropertiesUnprepareTheTemplate)
{
    ParticleTemplate kind;
    const std::vector<std::function<void()>> setters = {
        [&] { kind.SetFirstFrame(kind.GetFirstFrame()); },
        [&] { kind.SetLastFrame(kind.GetLastFrame()); },
        [&] { kind.SetLoopedAnimation(kind.GetLoopedAnimation()); },
        [&] { kind.SetAnimationFPS(kind.GetAnimationFPS()); },
        [&] { kind.SetScale(kind.GetScale()); },
        [&] { kind.SetAspectRatio(kind.GetAspectRatio()); },
        [&] { kind.SetVelocity(kind.GetVelocity()); },
        [&] { kind.SetWindAmount(kind.GetWindAmount()); },
        [&] { kind.SetGravityAmount(kind.GetGravityAmount()); },
        [&] { kind.SetMagnetAmount(kind.GetMagnetAmount()); },
        [&] { kind.SetSpin(kind.GetSpin()); },
        [&] { kind.SetAngularVelocity(kind.GetAngularVelocity()); },
        [&] { kind.SetColor(kind.GetColor()); },
        [&] { kind.SetTexturePath("particles/solid"); },
    };
    for (std::size_t i = 0; i < setters.size(); ++i) {
        kind.BuildTimeline();
        setters[i]();
        EXPECT_FALSE(kind.IsPrepared()) << i;
    }
    kind.BuildTimeline();
    kind.SetTexturePath("particles/solid");
    EXPECT_TRUE(kind.IsPrepared());
}

// Test that the template's key-framed properties are stretched over each particle's life: a
// particle of life 2 s under keys at frames 0 and 20 reaches the second key's values at age 2 s
// and is half way at age 1 s.
TEST_F(ParticleTests, TheTemplatesKeysAreStretchedOverTheLife)
{
    Scene scene;
    ParticleEmitter* emitter = AddEmitter(scene);
    emitter->SetLife(RandomPair(2.0f, 0.0f));
    // One particle owed in the first step of 40 ms, none after.
    emitter->SetNumber(25.0f);
    ParticleTemplate* kind = TemplateOf(*emitter);
    auto* track = new TypedAnimator<float>();
    track->BindProperty("Scale@Vell::ParticleTemplate");
    track->GetKeys().SetKey(0, 1.0f, KeyInterpolation::Linear);
    track->GetKeys().SetKey(20, 3.0f, KeyInterpolation::Linear);
    kind->GetAnimators().Add(track);
    scene.Update(40);
    emitter->SetNumber(0.0f);
    scene.Update(960);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_NEAR(emitter->GetParticles()[0].Age, 1.0f, kTolerance);
    // The state is sampled before the age advances: 29 ms before the middle of the life.
    EXPECT_NEAR(emitter->GetParticles()[0].ZoomNow, 1.97f, 0.01f);
    EXPECT_EQ(kind->GetTimeline().size(), 2u);
    ParticleTemplateState scratch;
    EXPECT_EQ(kind->GetStateAt(1.0f, scratch).Scale, 3.0f);
    EXPECT_EQ(kind->GetStateAt(0.5f, scratch).Scale, 2.0f);
    EXPECT_EQ(kind->GetStateAt(0.0f, scratch).Scale, 1.0f);
    // Past the life the particle is gone.
    scene.Update(1049);
    EXPECT_TRUE(emitter->GetParticles().empty());
}

// Test that particles draw where they are, in the emitter's space with Parent linkage (the
// emitter's Color reaching them twice) and in the root's with Root linkage, sized by their frame
// and turned by their orientation; and what a collect pass reports.
TEST_F(ParticleTests, ParticlesDrawInTheirLinkagesSpace)
{
    for (const ParticlesLinkage linkage : {ParticlesLinkage::Parent, ParticlesLinkage::Root}) {
        SCOPED_TRACE(static_cast<int>(linkage));
        Scene scene;
        ParticleEmitter* emitter = AddEmitter(scene, "particles/solid?000000400400");
        emitter->SetParticlesLinkage(linkage);
        emitter->SetPosition(100.0f, 50.0f);
        emitter->SetColor(Color(0xFF808080u));
        emitter->SetBlendMode(BlendMode::Add);
        emitter->SetOrientation(RandomPair(30.0f, 0.0f));
        emitter->SetZoom(RandomPair(2.0f, 0.0f));
        emitter->SetImmortalParticles(true);
        emitter->SetNumber(1.0f);
        scene.Update(0);
        emitter->Simulate(0);

        const std::vector<RenderCall> drawn = DrawParticles(scene);
        ASSERT_EQ(drawn.size(), 1u);
        const bool parent = linkage == ParticlesLinkage::Parent;
        // The particle at the emitter's centre: the emitter's origin, in its own space or the root's.
        const Vector2 centre = parent ? Vector2(0, 0) : Vector2(100, 50);
        EXPECT_EQ(drawn[0].Points, (std::vector<Vector2>{centre - Vector2(16, 8), centre + Vector2(16, 8)}));
        EXPECT_EQ(drawn[0].World, parent ? Matrix32::MakeTranslation(Vector2(100, 50)) : Matrix32::Identity());
        EXPECT_EQ(drawn[0].Color, parent ? Color(0xFF404040u) : Color(0xFF808080u));
        EXPECT_EQ(drawn[0].Rotation, 30.0f);
        EXPECT_EQ(drawn[0].Scale, Vector2(2.0f, 2.0f));
        EXPECT_EQ(drawn[0].Mode, BlendModeToCombineMode(BlendMode::Add));
        EXPECT_EQ(drawn[0].Source, GetBlendFactors(BlendMode::Add).Source);
    }

    Scene scene;
    ParticleEmitter* emitter = AddEmitter(scene);
    ImageTest::RecordingCollector collector;
    RenderState state;
    emitter->CollectDrawables(state, collector);
    EXPECT_TRUE(collector.items.empty());
    emitter->SetImmortalParticles(true);
    scene.Update(0);
    emitter->Simulate(0);
    scene.AcquireResources();
    emitter->CollectDrawables(state, collector);
    ASSERT_EQ(collector.items.size(), 1u);
    EXPECT_EQ(collector.items[0].texture, TemplateOf(*emitter)->GetFrameTextures()[0]);
    scene.ReleaseResources();
}

// Test that an emitter's first kind of spawn rules hold: EmissionType Inner on an ellipse starts
// particles on it flying inward, Outer outward, 0 emits nothing; without templates nothing is
// born.
TEST_F(ParticleTests, ShapesAndEmissionTypesPlaceAndAimParticles)
{
    for (const EmissionType type : {EmissionType::Inner, EmissionType::Outer}) {
        Scene scene;
        ParticleEmitter* emitter = AddEmitter(scene);
        emitter->SetShape(EmitterShape::Ellipse);
        emitter->SetSize(Vector2(200.0f, 100.0f));
        emitter->SetEmissionType(type);
        // 90 degrees makes "forward" the outward normal once the frame's up (-90) is added.
        emitter->SetDirection(RandomPair(90.0f, 0.0f));
        emitter->SetVelocity(RandomPair(100.0f, 0.0f));
        emitter->SetImmortalParticles(true);
        emitter->SetNumber(20.0f);
        scene.Update(0);
        emitter->Simulate(0);
        ASSERT_EQ(emitter->GetParticles().size(), 20u);
        for (const Particle& particle : emitter->GetParticles()) {
            const Vector2 onEllipse = particle.BasePosition - Vector2(100.0f, 50.0f);
            EXPECT_NEAR(onEllipse.X * onEllipse.X / 10000.0f + onEllipse.Y * onEllipse.Y / 2500.0f, 1.0f, 0.01f);
            const float radians = particle.Direction * 0.017453292f;
            const float outward = std::cos(radians) * onEllipse.X + std::sin(radians) * onEllipse.Y;
            EXPECT_EQ(outward > 0.0f, type == EmissionType::Outer);
        }
    }

    Scene scene;
    ParticleEmitter* emitter = AddEmitter(scene);
    emitter->SetImmortalParticles(true);
    emitter->SetEmissionType(static_cast<EmissionType>(0));
    scene.Update(10);
    EXPECT_TRUE(emitter->GetParticles().empty());
    ParticleEmitter bare;
    Particle particle;
    EXPECT_FALSE(bare.SpawnParticle(particle));
}

// Test that the second emitter spawns white with Parent linkage and scales with the emitter's
// world with Root linkage.
TEST_F(ParticleTests, TheSecondEmitterSpawnsWhiteAndScaled)
{
    Scene scene;
    ParticleEmitter* emitter = AddEmitter(scene, "particles/solid", new ParticleEmitter2());
    EXPECT_TRUE(emitter->IsWhiteAndScaled());
    emitter->SetColor(Color(0xFF808080u));
    emitter->SetImmortalParticles(true);
    emitter->SetNumber(1.0f);
    emitter->SetVelocity(RandomPair(10.0f, 0.0f));
    scene.Update(10);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_EQ(emitter->GetParticles()[0].SpawnColour, Color::White());

    Scene root;
    ParticleEmitter* scaled = AddEmitter(root, "particles/solid", new ParticleEmitter2());
    scaled->SetParticlesLinkage(ParticlesLinkage::Root);
    scaled->SetScale(4.0f, 1.0f);
    scaled->SetImmortalParticles(true);
    scaled->SetNumber(1.0f);
    scaled->SetVelocity(RandomPair(10.0f, 0.0f));
    root.Update(10);
    ASSERT_EQ(scaled->GetParticles().size(), 1u);
    EXPECT_NEAR(scaled->GetParticles()[0].Velocity, 20.0f, kTolerance);
}

// Test that deleting a template drops its particles, so that none points at it.
TEST_F(ParticleTests, ATemplateThatGoesTakesItsParticles)
{
    Scene scene;
    ParticleEmitter* emitter = AddEmitter(scene);
    emitter->SetImmortalParticles(true);
    scene.Update(10);
    ASSERT_FALSE(emitter->GetParticles().empty());
    delete TemplateOf(*emitter);
    EXPECT_TRUE(emitter->GetParticles().empty());
    scene.Update(40);
    EXPECT_TRUE(DrawParticles(scene).empty());
}

// Test that an emitter with its templates and a magnet is read from a scene file and draws.
TEST_F(ParticleTests, AnEmitterIsReadFromASceneFileAndDraws)
{
    const std::string path = PutScene("fountain.scene", "\t\t\"Vell::ParticlesMagnet\" {\r\n"
                                                        "\t\t\tName \"sink\"\r\n\t\t\tStrength 50\r\n"
                                                        "\t\t\tAttenuation 0.5\r\n\t\t}\r\n"
                                                        "\t\t\"Vell::ParticleEmitter\" {\r\n"
                                                        "\t\t\tName \"fountain\"\r\n"
                                                        "\t\t\tShape 3\r\n\t\t\tNumber 40\r\n\t\t\tImmortalParticles true\r\n"
                                                        "\t\t\tTimeShift 1\r\n"
                                                        "\t\t\tLife [ 3 0.1 ]\r\n"
                                                        "\t\t\tActors [\r\n"
                                                        "\t\t\t\t\"Vell::ParticleTemplate\" {\r\n"
                                                        "\t\t\t\t\tTexturePath \"spark01.png\"\r\n"
                                                        "\t\t\t\t\tLastFrame 3\r\n"
                                                        "\t\t\t\t\tRandMotionRadius 4\r\n"
                                                        "\t\t\t\t\tAnimators [\r\n"
                                                        "\t\t\t\t\t\t\"Vell::TypedAnimator<float>\" {\r\n"
                                                        "\t\t\t\t\t\t\tProperty \"RandMotionSpeed@Vell::ParticleTemplate\"\r\n"
                                                        "\t\t\t\t\t\t\tFrames [ 0 ]\r\n"
                                                        "\t\t\t\t\t\t\tAttributes [ 0 ]\r\n"
                                                        "\t\t\t\t\t\t\tKeys [ 1.00000 ]\r\n"
                                                        "\t\t\t\t\t\t}\r\n"
                                                        "\t\t\t\t\t]\r\n"
                                                        "\t\t\t\t}\r\n"
                                                        "\t\t\t]\r\n\t\t}\r\n");
    std::unique_ptr<Actor> root(LoadActor(path));
    auto* emitter = DynamicCast<ParticleEmitter>(root->FindChild("fountain", false));
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(TemplateOf(*emitter)->GetAnimators().GetCount(), 0u) << "tracks of load-only properties are dropped";
    EXPECT_FALSE(TemplateOf(*emitter)->HasMissingTexture()) << "known before the first update";
    TemplateOf(*emitter)->SetTexturePath("nothing.png");
    EXPECT_TRUE(TemplateOf(*emitter)->HasMissingTexture());
    TemplateOf(*emitter)->SetTexturePath("spark01.png");
    EXPECT_EQ(emitter->GetShape(), EmitterShape::Area);
    EXPECT_EQ(emitter->GetLife(), RandomPair(3.0f, 0.1f));
    // TimeShift 1 fills the population of 40 in one second of 40 ms steps.
    root->Update(0);
    EXPECT_NEAR(static_cast<double>(emitter->GetParticles().size()), 40.0, 1.0);
    EXPECT_FALSE(TemplateOf(*emitter)->HasMissingTexture());
    const std::vector<RenderCall> drawn = DrawParticles(*root);
    EXPECT_EQ(drawn.size(), emitter->GetParticles().size());
    for (const RenderCall& call : drawn)
        EXPECT_TRUE(std::isfinite(call.Points[0].X) && std::isfinite(call.Points[0].Y));
}

// Particles drawn through the Direct3D 8 renderer.
class ParticlePixels : public ImageTest::QuadPixelsTest {
protected:
    static void SetUpTestSuite() { SetUpQuad("particlepixels"); }
};

// Test that a particle reaches the screen centred on its place, one texel per pixel at zoom 1,
// and mirrored when turned by 180 degrees.
TEST_F(ParticlePixels, AParticleIsDrawnAboutItsPlace)
{
    Scene scene;
    for (const float x : {20.0f, 40.0f}) {
        auto* emitter = AddChild(scene, new ParticleEmitter());
        emitter->SetPosition(x, 20.0f);
        emitter->SetSize(Vector2(0.0f, 0.0f));
        emitter->SetVelocity(RandomPair(0.0f, 0.0f));
        emitter->SetOrientation(RandomPair(x == 20.0f ? 0.0f : 180.0f, 0.0f));
        emitter->SetImmortalParticles(true);
        emitter->SetNumber(1.0f);
        AddChild(*emitter, new ParticleTemplate())->SetTexturePath("particlepixels/quad");
    }
    scene.Update(10);
    scene.AcquireResources();
    DrawFrame(kBlack, [&] { scene.RenderSubtree(); });
    scene.ReleaseResources();

    const std::uint32_t plain[] = {kBlack, kRed, kRed, kBlue, kBlue, kBlack};
    const std::uint32_t turned[] = {kBlack, kBlue, kBlue, kRed, kRed, kBlack};
    for (int y : {18, 21}) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(17 + i, y), plain[i], 1)) << 17 + i << "," << y;
            EXPECT_TRUE(DX8Testing::NearColour(m_gameFrame.At(37 + i, y), turned[i], 1)) << 37 + i << "," << y;
        }
    }
    EXPECT_EQ(DX8Testing::CountOther(m_gameFrame, kBlack), 32);
}

} // namespace
