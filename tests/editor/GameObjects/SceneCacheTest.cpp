#include "SceneCache.h"

#include "ObjectsTestSupport.h"

#include "../../engine/Common/TextureTestSupport.h"
#include "../../engine/Platforms/Win32/TextureDeviceTestSupport.h"

#include "Actor.h"
#include "GameUtils.h"
#include "GameObject.h"
#include "Image.h"
#include "Scene.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using ObjectsTest::DataRoot;

namespace {

// A scene with a look at the top ("Stem", 40 x 20 at (10, 30), with a marker), a group holding a
// deeper look with a child of its own ("Deep"), and an actor that is no graphic ("Plain").
std::string LooksScene(const std::string& stemName)
{
    return R"("Vell::Scene" {
    Name "root"
    Actors [
        "Vell::Image" {
            Name ")" + stemName
           + R"("
            Position [ 10.00000 30.00000 ]
            Size [ 40.00000 20.00000 ]
            Markers [
                "Vell::Marker" { Name "Stand" Frame 2 }
            ]
        }
        "Vell::Scene" {
            Name "Group"
            Actors [
                "Vell::Scene" {
                    Name "Deep"
                    Actors [
                        "Vell::Image" { Name "Inner" TexturePath "fish.png" }
                    ]
                }
            ]
        }
        "Vell::Actor" { Name "Plain" }
    ]
}
)";
}

std::unique_ptr<Vell::Graphic> Load(const std::string& file, const std::string& actor)
{
    return std::unique_ptr<Vell::Graphic>(LoadActorFromScene(file, actor));
}

class SceneCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ClearSceneCache(); }
    void TearDown() override { ClearSceneCache(); }
};

// Icons load their pictures: a Direct3D device for the textures, which die with it.
class IconTest : public TextureTest::TextureDeviceTest {
protected:
    void TearDown() override
    {
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        TextureDeviceTest::TearDown();
    }
};

} // namespace

// Test that a file is read once however many looks come from it, that each look is a copy of
// its own, and that clearing the cache makes the next request read the file again.
TEST_F(SceneCacheTest, ReadsEachFileOnceUntilCleared)
{
    DataRoot::Get().Put("Data/once.scene", LooksScene("Stem"));
    const CachedScene& first = GetCachedScene("Data\\once.scene");
    ASSERT_NE(first.scene, nullptr);
    EXPECT_EQ(GetSceneCacheSize(), 1);

    // A changed file is not read again while it is cached.
    DataRoot::Get().Put("Data/once.scene", LooksScene("Renamed"));
    auto a = Load("Data\\once.scene", "Stem");
    auto b = Load("Data\\once.scene", "Stem");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(&GetCachedScene("Data\\once.scene"), &first);
    EXPECT_EQ(GetSceneCacheSize(), 1);

    // Another spelling of the path is another entry.
    EXPECT_NE(GetCachedScene("Data/once.scene").scene, first.scene);
    EXPECT_EQ(GetSceneCacheSize(), 2);

    ClearSceneCache();
    EXPECT_EQ(GetSceneCacheSize(), 0);
    EXPECT_NE(Load("Data\\once.scene", "Renamed"), nullptr);
}

TEST_F(SceneCacheTest, TheEntryHoldsTheUpdatedSceneAndItsBounds)
{
    DataRoot::Get().Put("Data/bounds.scene", LooksScene("Stem"));
    const CachedScene& entry = GetCachedScene("Data\\bounds.scene");
    EXPECT_EQ(entry.scene->GetName(), "root");
    EXPECT_EQ(entry.bounds.Left, GetActorBounds(*entry.scene).Left);
    EXPECT_EQ(entry.bounds.Right, GetActorBounds(*entry.scene).Right);
    // Updated once: its graphics are shown.
    Vell::Graphic* stem = static_cast<Vell::Graphic*>(entry.scene->FindChild("Stem", false));
    EXPECT_TRUE(stem->IsActive());
}

// Test that a look is a deep copy of the named actor, found at any depth, without a parent,
// resolving its paths against the scene file's directory.
TEST_F(SceneCacheTest, LooksAreDeepCopiesFoundAtAnyDepth)
{
    DataRoot::Get().Put("Data/Looks/deep.scene", LooksScene("Stem"));
    auto stem = Load("Data\\Looks\\deep.scene", "Stem");
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetParent(), nullptr);
    EXPECT_EQ(stem->GetPosition(), Vell::Vector2(10.0f, 30.0f));
    EXPECT_EQ(stem->GetSize(), Vell::Vector2(40.0f, 20.0f));
    ASSERT_NE(stem->FindMarker("Stand"), nullptr);

    auto deep = Load("Data\\Looks\\deep.scene", "Deep");
    ASSERT_NE(deep, nullptr);
    ASSERT_EQ(deep->GetChildren().GetCount(), 1u);
    auto* inner = static_cast<Vell::Image*>(deep->GetChildren().GetAt(0));
    EXPECT_EQ(inner->GetName(), "Inner");
    EXPECT_EQ(inner->GetBasePath(), GetCachedScene("Data\\Looks\\deep.scene").scene->GetBasePath());
    EXPECT_EQ(inner->ResolvePath("fish.png"), GetCachedScene("Data\\Looks\\deep.scene").scene->ResolvePath("fish.png"));

    // The cached scene is left as it was.
    EXPECT_NE(GetCachedScene("Data\\Looks\\deep.scene").scene->FindChild("Deep", true), deep.get());
}

// Test that an actor that is no graphic gives no look and a warning naming it, and that a game
// object given that missing look is simply without one.
TEST_F(SceneCacheTest, AnActorThatIsNoGraphicGivesNoLookAndAWarning)
{
    DataRoot::Get().Put("Data/plain.scene", LooksScene("Stem"));
    LogCapture capture;
    GameObject object;
    object.SetVisual(LoadActorFromScene("Data\\plain.scene", "Plain"));
    EXPECT_EQ(object.GetVisual(), nullptr);
    EXPECT_NE(capture.log.find("Actor Plain in scene Data\\plain.scene is not a graphic"), std::string::npos)
        << capture.log;
    object.SetPosition(Vell::Vector2(1.0f, 1.0f));
    EXPECT_FALSE(object.HitTest(Vell::Vector2(256.0f, 256.0f)));
}

TEST_F(IconTest, IconsShowThePictureAtItsNaturalSizeCentred)
{
    const TextureTest::Bytes png = TextureTest::UniformRgbaPng(16, 8, 0xFF);
    DataRoot::Get().Put("Editor/icon16x8.png", std::string(png.begin(), png.end()));
    std::unique_ptr<Vell::Image> icon(CreateIconGraphic("Editor\\icon16x8.png"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetTexturePath(), "Editor\\icon16x8.png");
    EXPECT_EQ(icon->GetSize(), Vell::Vector2(16.0f, 8.0f));
    EXPECT_EQ(icon->GetPivot(), Vell::Vector2(0.5f, 0.5f));
}

TEST_F(IconTest, AMissingIconShowsThePlaceholder)
{
    std::unique_ptr<Vell::Image> icon(CreateIconGraphic("Editor\\no-such-icon.png"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(Vell::IsTextureMissing(icon->GetTextureName()));
    EXPECT_EQ(icon->GetPivot(), Vell::Vector2(0.5f, 0.5f));
}

TEST(SceneCacheDeathTest, AMissingActorIsFatalNamingActorThenFile)
{
    DataRoot::Get().Put("Data/missing.scene", LooksScene("Stem"));
    EXPECT_EXIT(LoadActorFromScene("Data\\missing.scene", "Nobody"), testing::ExitedWithCode(1),
                "Actor Nobody not found in scene Data.missing\\.scene");
}

TEST(SceneCacheDeathTest, ASceneFileWhoseRootIsNoSceneIsFatal)
{
    DataRoot::Get().Put("Data/image-root.scene", "\"Vell::Image\" {\n\tName \"alone\"\n}\n");
    EXPECT_EXIT(GetCachedScene("Data\\image-root.scene"), testing::ExitedWithCode(1),
                "Scene file Data.image-root\\.scene has no scene at its root");
}

// Test that scenes left in the cache at process exit are freed while the engine's services
// still exist: the process ends cleanly.
TEST(SceneCacheDeathTest, ScenesLeftInTheCacheAreFreedBeforeTheServicesAtExit)
{
    DataRoot::Get().Put("Data/exit.scene", LooksScene("Stem"));
    EXPECT_EXIT(
        {
            GetCachedScene("Data\\exit.scene");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
