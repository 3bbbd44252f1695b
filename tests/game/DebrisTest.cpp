#include "Debris.h"

#include "LevelGraphicsTestSupport.h"
#include "LogCapture.h"
#include "RecordingRenderer.h"

#include "../engine/Common/TextureTestSupport.h"
#include "../engine/Platforms/Win32/TextureDeviceTestSupport.h"

#include "Image.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

// The random numbers the debris will draw, in order; drawing more than scripted is a failure.
std::deque<float>& Script()
{
    static std::deque<float> script;
    return script;
}

float Scripted()
{
    if (Script().empty()) {
        ADD_FAILURE() << "the debris drew a random number more than scripted";
        return 0.0f;
    }
    const float r = Script().front();
    Script().pop_front();
    return r;
}

void Append(std::vector<float> numbers)
{
    Script().insert(Script().end(), numbers.begin(), numbers.end());
}

// A debris drawing from the script, whose draws must all have been used by the end of the test.
class DebrisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Script().clear();
        debris.SetRandomSource(&Scripted);
    }
    void TearDown() override { EXPECT_TRUE(Script().empty()) << Script().size() << " scripted numbers not drawn"; }

    Debris debris;
};

// A new motion of speed min, direction 180 degrees, rotation 0, spin, scale and alpha at their
// minimum.
const std::vector<float> kMotionBackwards = {0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};

std::vector<float> Join(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> joined;
    for (const std::vector<float>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Test that a particle leaving the window comes back at the opposite edge, at a random place
// along it, with a new motion; that three wraps in one update place it anew; and that a particle
// inside moves on untouched.
TEST_F(DebrisTest, ParticlesLeavingTheWindowComeBackAtTheOppositeEdge)
{
    struct Case {
        const char* name;
        Vell::Aabb2 window;
        float speed;                  // level units per second
        float direction;              // the number drawn for the direction: 0 right, 0.25 down, ...
        float x, y;                   // the numbers drawn for the first place
        std::vector<float> afterMove; // the numbers the update's wrapping draws
        Vell::Vector2 position;       // after one update of 40 ms
        Vell::Vector2 velocity;
    };
    const Vell::Aabb2 window(0.0f, 0.0f, 1000.0f, 1000.0f);
    const std::vector<float>& back = kMotionBackwards;
    // 40 ms at one level unit per second: 10.24 world units.
    const Case cases[] = {
        {"right", window, 1.0f, 0.0f, 0.99f, 0.5f, Join({{0.1f}, back}), {0.24f, 100.0f}, {-256.0f, 0.0f}},
        {"left", window, 1.0f, 0.5f, 0.001f, 0.5f, Join({{0.2f}, back}), {990.76f, 200.0f}, {-256.0f, 0.0f}},
        {"top", window, 1.0f, 0.75f, 0.5f, 0.001f, Join({{0.3f}, back}), {300.0f, 990.76f}, {-256.0f, 0.0f}},
        {"bottom", window, 1.0f, 0.25f, 0.5f, 0.999f, Join({{0.4f}, back}), {400.0f, 9.24f}, {-256.0f, 0.0f}},
        {"inside", window, 1.0f, 0.0f, 0.5f, 0.5f, {}, {510.24f, 500.0f}, {256.0f, 0.0f}},
        // 30.72 units through a window 10 wide: a new y for each of three wraps; the third brings
        // it inside, yet it gets a new motion and a new place.
        {"thrice", Vell::Aabb2(0.0f, 0.0f, 10.0f, 10.0f), 3.0f, 0.0f, 0.5f, 0.5f,
         Join({{0.1f, 0.2f, 0.3f}, back, {0.6f, 0.7f}}), {6.0f, 7.0f}, {-768.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debris cloud;
        cloud.SetRandomSource(&Scripted);
        cloud.SetSpeed({c.speed, c.speed});
        cloud.SetCount(1);
        cloud.SetDebrisWindow(c.window);
        // The new particle's motion and place, then what the wrapping draws.
        Append({0.0f, c.direction, 0.0f, 0.0f, 0.0f, 0.0f, c.x, c.y});
        Append(c.afterMove);
        cloud.Update(40);
        ASSERT_EQ(cloud.GetParticles().size(), 1u);
        const DebrisParticle& particle = cloud.GetParticles()[0];
        EXPECT_NEAR(particle.Position.X, c.position.X, 0.01f);
        EXPECT_NEAR(particle.Position.Y, c.position.Y, 0.01f);
        EXPECT_NEAR(particle.Velocity.X, c.velocity.X, 0.5f);
        EXPECT_NEAR(particle.Velocity.Y, c.velocity.Y, 0.5f);
        EXPECT_TRUE(Script().empty()) << Script().size() << " scripted numbers not drawn";
        Script().clear();
    }
}

TEST_F(DebrisTest, ANewParticleDrawsItsMotionThenItsPlace)
{
    debris.SetSpeed({0.5f, 1.5f});
    debris.SetSpin({10.0f, 20.0f});
    debris.SetScale({0.5f, 1.5f});
    debris.SetAlpha({0.0f, 1.0f});
    debris.SetCount(1);
    debris.SetDebrisWindow(Vell::Aabb2(-100.0f, -50.0f, 100.0f, 50.0f));
    // speed 1, direction 90 (down), rotation 180, spin 15, scale 1, alpha 0.5, place (50, 25)
    Append({0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.75f});
    debris.Update(0);
    ASSERT_EQ(debris.GetParticles().size(), 1u);
    const DebrisParticle& particle = debris.GetParticles()[0];
    EXPECT_EQ(particle.Position, Vell::Vector2(50.0f, 25.0f));
    EXPECT_NEAR(particle.Velocity.X, 0.0f, 0.5f);
    EXPECT_NEAR(particle.Velocity.Y, 256.0f, 0.5f);
    EXPECT_EQ(particle.Rotation, 180.0f);
    EXPECT_EQ(particle.RotationSpeed, 15.0f);
    EXPECT_EQ(particle.ParticleScale, 1.0f);
    EXPECT_EQ(particle.ParticleColor, Vell::Color(0x7FFFFFFFu));
}

TEST_F(DebrisTest, AnEmptyWindowStopsEverything)
{
    debris.SetCount(5);
    debris.SetDebrisWindow(Vell::Aabb2(10.0f, 0.0f, 0.0f, 10.0f));
    debris.Update(40);
    EXPECT_TRUE(debris.GetParticles().empty());
    debris.SetDebrisWindow(Vell::Aabb2(0.0f, 10.0f, 10.0f, 0.0f));
    debris.Update(40);
    EXPECT_TRUE(debris.GetParticles().empty());
}

// Test that fewer particles are cut at once, more are made by the next update, and a count
// outside 0 to kMaxCount is taken as the nearest end with a warning.
TEST_F(DebrisTest, CountCutsAtOnceAndGrowsAtTheNextUpdate)
{
    debris.SetDebrisWindow(Vell::Aabb2(0.0f, 0.0f, 100.0f, 100.0f));
    debris.SetCount(3);
    EXPECT_TRUE(debris.GetParticles().empty());
    Append(std::vector<float>(24, 0.5f));
    debris.Update(0);
    EXPECT_EQ(debris.GetParticles().size(), 3u);
    debris.SetCount(1);
    EXPECT_EQ(debris.GetParticles().size(), 1u);

    LogCapture capture;
    debris.SetCount(-4);
    EXPECT_EQ(debris.GetCount(), 0);
    EXPECT_TRUE(debris.GetParticles().empty());
    debris.SetCount(2000000000);
    EXPECT_EQ(debris.GetCount(), Debris::kMaxCount);
    EXPECT_NE(capture.log.find("Debris Count -4 is outside 0 to 10000: 0 is taken"), std::string::npos) << capture.log;
    EXPECT_NE(capture.log.find("Debris Count 2000000000 is outside 0 to 10000: 10000 is taken"), std::string::npos);
    debris.SetCount(0);
}

TEST_F(DebrisTest, NewRangesApplyToEveryLiveParticle)
{
    debris.SetSpeed({0.0f, 1.0f});
    debris.SetDebrisWindow(Vell::Aabb2(0.0f, 0.0f, 100.0f, 100.0f));
    debris.SetCount(2);
    // One particle at rest (speed 0), one moving down-left at 135 degrees.
    Append({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f});
    Append({1.0f, 0.375f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f});
    debris.Update(0);

    Append({0.5f, 0.5f});
    debris.SetSpeed({1.0f, 3.0f}); // speed 2 for both: directions kept, rest stays rest
    const auto& particles = debris.GetParticles();
    EXPECT_EQ(particles[0].Velocity, Vell::Vector2(0.0f, 0.0f));
    EXPECT_NEAR(particles[1].Velocity.X, -362.04f, 0.5f);
    EXPECT_NEAR(particles[1].Velocity.Y, 362.04f, 0.5f);
    EXPECT_EQ(debris.GetSpeed(), Range(1.0f, 3.0f));

    Append({0.0f, 1.0f});
    debris.SetScale({2.0f, 4.0f});
    EXPECT_EQ(particles[0].ParticleScale, 2.0f);
    EXPECT_EQ(particles[1].ParticleScale, 4.0f);
    Append({0.5f, 0.25f});
    debris.SetSpin({-10.0f, 10.0f});
    EXPECT_EQ(particles[0].RotationSpeed, 0.0f);
    EXPECT_EQ(particles[1].RotationSpeed, -5.0f);
    Append({1.0f, 0.0f});
    debris.SetAlpha({0.0f, 1.0f});
    EXPECT_EQ(particles[0].ParticleColor, Vell::Color(0xFFFFFFFFu));
    EXPECT_EQ(particles[1].ParticleColor, Vell::Color(0x00FFFFFFu));
}

TEST(Debris, PropertiesAreWrittenAsTheLevelFilesHoldThem)
{
    Debris debris;
    debris.SetTexturePath("Data\\Particles\\Plankton_01.png");
    debris.SetCount(3);
    debris.SetSpeed({0.5f, 1.0f});
    debris.SetAlpha({0.25f, 0.75f});
    debris.SetColor(Vell::Color(0x80FF0000u));
    const std::string text = LevelGraphicsTest::WriteText(debris);
    EXPECT_EQ(text, "\"Debris\" {\r\n"
                    "\tTexturePath \"Data\\\\Particles\\\\Plankton_01.png\"\r\n"
                    "\tCount 3\r\n"
                    "\tSpeed [ 0.50000 1.00000 ]\r\n"
                    "\tAlpha [ 0.25000 0.75000 ]\r\n"
                    "\tColor 0x80FF0000\r\n"
                    "}\r\n");
    const auto copy = LevelGraphicsTest::ReadText(text);
    auto* read = Vell::DynamicCast<Debris>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTextureKey(), "data/particles/plankton_01");
    EXPECT_EQ(read->GetSpeed(), Range(0.5f, 1.0f));
    EXPECT_EQ(read->GetScale(), Range(1.0f, 1.0f));
    EXPECT_EQ(LevelGraphicsTest::WriteText(*read), text);
}

// Debris that draws: a Direct3D device for the textures and the recording renderer.
class DebrisRenderTest : public TextureTest::TextureDeviceTest {
protected:
    void SetUp() override
    {
        TextureDeviceTest::SetUp();
        RendererSubsystem::SetInstance(&recorder);
        Script().clear();
    }
    void TearDown() override
    {
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        TextureDeviceTest::TearDown();
    }

    RecordingRenderer recorder;
};

// Test that no texture is taken while there are to be no particles, and that each particle is
// drawn centred on its place with the texture's region at the image's size times its scale,
// tinted by the state, the debris' colour and its own alpha.
TEST_F(DebrisRenderTest, EachParticleIsDrawnCentredWithTheRegionAndTints)
{
    const TextureTest::Bytes png = TextureTest::UniformRgbaPng(64, 32, 0xFF);
    FileTest::SharedBundleRoot().Put("DebrisRender/speck.png", std::string(png.begin(), png.end()));

    Debris debris;
    debris.SetRandomSource(&Scripted);
    // The left half and the top half of the picture: 32 x 16 texels.
    debris.SetTexturePath("DebrisRender/speck.png?000000400400");
    EXPECT_EQ(debris.GetUVRect(), Vell::Aabb2(0.0f, 0.0f, 0.5f, 0.5f));
    debris.AcquireResources();
    EXPECT_EQ(debris.GetHeldTexture(), nullptr);

    debris.SetScale({2.0f, 2.0f});
    debris.SetAlpha({0.5f, 0.5f});
    debris.SetColor(Vell::Color(0xFF00FF00u));
    debris.SetCount(2);
    debris.SetDebrisWindow(Vell::Aabb2(0.0f, 0.0f, 100.0f, 100.0f));
    Append({0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.1f, 0.2f});
    Append({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f});
    debris.Update(0);
    debris.AcquireResources();
    ASSERT_NE(debris.GetHeldTexture(), nullptr);
    EXPECT_FALSE(Vell::IsTextureMissing(debris.GetTextureKey()));

    Vell::RenderState state;
    state.Tint = Vell::Color(0x80FFFFFFu);
    debris.Render(state);
    const std::vector<RenderCall> draws = recorder.GetCalls("DrawTexturedRect2d");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Points, std::vector<Vell::Vector2>({{-6.0f, 12.0f}, {26.0f, 28.0f}}));
    EXPECT_EQ(draws[1].Points, std::vector<Vell::Vector2>({{34.0f, 42.0f}, {66.0f, 58.0f}}));
    EXPECT_EQ(draws[0].TexCoords, std::vector<Vell::Vector2>({{0.0f, 0.0f}, {0.5f, 0.5f}}));
    EXPECT_EQ(draws[0].Rotation, 90.0f);
    EXPECT_EQ(draws[0].Scale, Vell::Vector2(2.0f, 2.0f));
    // 0x80 state alpha x 0x7F particle alpha; green from the debris' colour.
    EXPECT_EQ(draws[0].Color, Vell::Color(0x4000FF00u));
    EXPECT_EQ(recorder.GetTransformDepth(), 0u);

    debris.ReleaseResources();
    EXPECT_EQ(debris.GetHeldTexture(), nullptr);
}

} // namespace
