#include "Effects.h"
#include "OcclusionCircle.h"
#include "SceneFromFile.h"
#include "SceneIgnoresParentColor.h"

#include "LevelGraphicsTestSupport.h"
#include "LogCapture.h"

#include "BundleSystem.h"
#include "Image.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using LevelGraphicsTest::WriteEffects;

TEST(Effects, ACopyOfTheEffectComesInLevelUnitsWithTheScenesFolder)
{
    WriteEffects();
    std::unique_ptr<Vell::Graphic> effect(FindEffect("OcclusionCircle"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParent(), nullptr);
    EXPECT_EQ(effect->GetScale(), Vell::Vector2(1.0f, 2.0f));
    EXPECT_TRUE(effect->IsTransformDirty());
    EXPECT_EQ(effect->GetBasePath(), "Data/");
    auto* image = Vell::DynamicCast<Vell::Image>(effect.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTextureName(), "data/effects/occlusion");

    // Each call is a copy of its own.
    std::unique_ptr<Vell::Graphic> again(FindEffect("OcclusionCircle"));
    EXPECT_NE(again.get(), effect.get());
}

TEST(Effects, AnEffectThatIsNoGraphicIsRefused)
{
    WriteEffects();
    LogCapture capture;
    EXPECT_EQ(FindEffect("Plain"), nullptr);
    EXPECT_NE(capture.log.find("Effect Plain in Data\\effects.scene is a Vell::Actor, not a graphic"), std::string::npos)
        << capture.log;
}

TEST(EffectsDeathTest, AnEffectTheSceneLacksIsFatal)
{
    EXPECT_EXIT(
        {
            WriteEffects();
            FindEffect("Nobody");
        },
        testing::ExitedWithCode(1), "Effect Nobody not found\\.");
}

// Test that the effects scene, left alive until the process ends, is freed before the engine's
// services go: a handler registered before the scene is loaded runs after it is freed and finds
// the actors gone while the texture manager still stands.
TEST(EffectsDeathTest, TheEffectsSceneIsFreedBeforeTheEngineServices)
{
    static int liveBefore = 0;
    EXPECT_EXIT(
        {
            WriteEffects();
            Vell::TextureManager::Instance();
            liveBefore = Vell::Actor::GetLiveCount();
            std::atexit([] {
                const bool freed = Vell::Actor::GetLiveCount() == liveBefore;
                const bool servicesUp = !Vell::TextureManager::Singleton::IsDestroyed();
                std::fprintf(stderr, "%s\n", freed && servicesUp ? "freed in time" : "still alive");
            });
            delete FindEffect("OcclusionCircle");
            EXPECT_GT(Vell::Actor::GetLiveCount(), liveBefore);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "freed in time");
}

// Test that the eyes of the avatar, coin and exit parts are wrapped so that they keep their own
// colour, children and place, and that eyes a scene cannot stand for stay as they are.
TEST(SceneFromFile, EyesOfTheKnownPartsIgnoreTheirParentsColour)
{
    WriteEffects();
    LogCapture capture;
    SceneFromFile scene("Data\\effects.scene");
    EXPECT_EQ(scene.GetName(), "effects");
    EXPECT_EQ(scene.GetClassInfo(), &Vell::Scene::GetStaticClassInfo());

    Vell::Actor* avatar = scene.FindChild("Avatar", false);
    ASSERT_NE(avatar, nullptr);
    ASSERT_EQ(avatar->GetChildren().GetCount(), 1u);
    auto* eyes = Vell::DynamicCast<SceneIgnoresParentColor>(avatar->GetChildren().GetAt(0));
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->GetName(), "Eyes");
    EXPECT_EQ(eyes->GetColor(), Vell::Color(0xFF00FF00u));
    ASSERT_EQ(eyes->GetChildren().GetCount(), 1u);
    EXPECT_EQ(eyes->GetChildren().GetAt(0)->GetName(), "Pupil");

    Vell::Actor* coinEyes = scene.FindChild("Coin/Eyes", false);
    ASSERT_NE(coinEyes, nullptr);
    EXPECT_EQ(coinEyes->GetClassInfo(), &Vell::Image::GetStaticClassInfo());
    EXPECT_NE(capture.log.find("The Eyes of Coin in Data\\effects.scene are a Vell::Image, not a scene"),
              std::string::npos)
        << capture.log;
}

TEST(OcclusionCircle, TakesTheEffectsLookAnchoredAtTheProjectDirectory)
{
    WriteEffects();
    OcclusionCircle circle;
    EXPECT_EQ(circle.GetName(), "OcclusionCircle");
    EXPECT_EQ(circle.GetColor(), Vell::Color(0x80FFFFFFu));
    EXPECT_EQ(circle.GetTexturePath(), "/Data/Effects/occlusion.png");
    EXPECT_EQ(circle.GetTextureName(), "data/effects/occlusion");
    EXPECT_EQ(circle.GetScale(), Vell::Vector2(1.0f, 1.0f));
    EXPECT_EQ(circle.GetPivot(), Vell::Vector2(0.5f, 0.5f));
    EXPECT_EQ(circle.GetRadius(), 8.0f);
    EXPECT_EQ(circle.GetSize(), Vell::Vector2(4096.0f, 4096.0f));
    EXPECT_EQ(circle.GetOcclusionRadius(), 2.0f);
    EXPECT_TRUE(circle.GetIgnoredLayerNames().empty());
    circle.SetRadius(3.0f);
    EXPECT_EQ(circle.GetSize(), Vell::Vector2(1536.0f, 1536.0f));

    // The leading '/' names the project directory, wherever the circle is placed: the path is
    // resolved below the mounted directory, never from the root of the file system.
    Vell::Scene level;
    level.SetBasePath("Levels/Deep");
    auto* placed = new OcclusionCircle();
    level.GetChildren().Add(placed);
    EXPECT_EQ(placed->ResolvePath(placed->GetTexturePath()), "Data/Effects/occlusion.png");
    EXPECT_EQ(placed->GetTextureName(), "data/effects/occlusion");
    EXPECT_TRUE(Vell::BundleSystem::Instance()->FileExists(placed->ResolvePath(placed->GetTexturePath()), 1));

    // Written and read back, the path stays as it is.
    const auto copy = LevelGraphicsTest::ReadText(LevelGraphicsTest::WriteText(circle));
    const auto* read = Vell::DynamicCast<OcclusionCircle>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTexturePath(), "/Data/Effects/occlusion.png");
    EXPECT_EQ(read->GetRadius(), 3.0f);
}

TEST(OcclusionCircle, IgnoredLayersAreSplitAtCommas)
{
    WriteEffects();
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"Back, Front", {"Back", "Front"}},
        {"Back ", {"Back "}}, // one name stays as written
        {"", {}},
        {" a ,, b,", {"a", "", "b"}},
        {"Back,", {"Back"}},
        {"\tTab ,x", {"\tTab", "x"}}, // only blanks are trimmed
    };
    OcclusionCircle circle;
    for (const auto& c : cases) {
        circle.SetIgnoreLayers(c.text);
        EXPECT_EQ(circle.GetIgnoreLayers(), c.text);
        EXPECT_EQ(circle.GetIgnoredLayerNames(), c.names) << c.text;
    }
}

// A layer stand-in: the owner of the LevelGraphics scene that circles report to.
class OwnerActor : public Vell::Actor, public OcclusionCircleOwner {
public:
    OwnerActor() { SetContainer(true); }
    void AddOcclusionCircle(OcclusionCircle* circle) override { circles.push_back(circle); }
    std::vector<OcclusionCircle*> circles;
};

TEST(OcclusionCircle, ReportsItselfToTheOwnerOfItsScene)
{
    WriteEffects();
    OwnerActor layer;
    auto* graphics = new Vell::Scene();
    layer.GetChildren().Add(graphics);
    auto* reported = new OcclusionCircle();
    graphics->GetChildren().Add(reported);
    auto* direct = new OcclusionCircle(); // its parent's parent is no owner
    layer.GetChildren().Add(direct);
    auto* group = new Vell::Scene();
    graphics->GetChildren().Add(group);
    group->GetChildren().Add(new OcclusionCircle()); // too deep

    layer.Update(0);
    EXPECT_EQ(layer.circles, std::vector<OcclusionCircle*>({reported}));
    EXPECT_FALSE(reported->IsNotYetUpdated()); // the graphic's own update ran too
}

// Test that an occlusion circle whose effect is no image keeps a plain image's look instead of
// reading through a null or foreign actor.
TEST(OcclusionCircleDeathTest, AnEffectThatIsNoImageLeavesThePlainLook)
{
    EXPECT_EXIT(
        {
            WriteEffects(R"("Vell::Scene" { Actors [ "Vell::Actor" { Name "OcclusionCircle" } ] })");
            LogCapture capture;
            OcclusionCircle circle;
            const bool refused = capture.log.find("not a graphic") != std::string::npos;
            const bool plain = circle.GetTexturePath() == "/" && circle.GetSize() == Vell::Vector2(4096.0f, 4096.0f);
            std::fprintf(stderr, "%s\n", refused && plain ? "plain look" : "unexpected look");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "plain look");
}

} // namespace
