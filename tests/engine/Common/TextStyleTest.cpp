#include "TextStyle.h"

#include "ManagedTexture.h"
#include "TextTestSupport.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Vell;

namespace {

class TextStyleTest : public TextTest::TextFixture {
protected:
    // The texture manager's count of references to the texture of the name (0 when not loaded).
    static int References(const std::string& name)
    {
        const ManagedTexture* texture = TextureManager::Instance()->FindTexture(name);
        return texture ? texture->GetRefCount() : 0;
    }
};

// Test that BulletPath splits off its region and resolves the rest against the base path, as an
// image's TexturePath does, and follows a change of the base path above it.
TEST_F(TextStyleTest, BulletPathGivesRegionAndTextureName)
{
    Actor parent;
    parent.SetContainer(true);
    parent.SetBasePath("Scenes/Menu");
    auto* style = new TextStyle();
    parent.GetChildren().Add(style);

    EXPECT_EQ(style->GetBulletRegion(), Aabb2(0, 0, 1, 1));
    style->SetBulletPath("Bullets/Dot.PNG?400000800800");
    EXPECT_EQ(style->GetBulletPath(), "Bullets/Dot.PNG?400000800800");
    EXPECT_EQ(style->GetBulletTextureName(), "scenes/menu/bullets/dot");
    EXPECT_EQ(style->GetBulletRegion(), Aabb2(0.5f, 0, 1, 1));

    parent.SetBasePath("Other");
    EXPECT_EQ(style->GetBulletTextureName(), "other/bullets/dot");

    style->SetBulletPath("/Root/Star");
    EXPECT_EQ(style->GetBulletTextureName(), "root/star");
    EXPECT_EQ(style->GetBulletRegion(), Aabb2(0, 0, 1, 1));
    style->SetBulletPath("");
    EXPECT_EQ(style->GetBulletTextureName(), "");
}

// Test that the bullet texture is held from AcquireResources to ReleaseResources (once however
// often it is acquired), given back by the destructor, and not taken without a bullet.
TEST_F(TextStyleTest, TheBulletTextureIsHeldForAFrame)
{
    PutFile("stylebullets/dot.png", FontTest::FontImage());
    const std::string name = "stylebullets/dot";

    TextStyle none;
    none.AcquireResources();
    EXPECT_EQ(none.GetBulletTexture(), nullptr);

    auto style = std::make_unique<TextStyle>();
    style->SetBulletPath("/stylebullets/dot.png");
    EXPECT_EQ(style->GetBulletTexture(), nullptr);
    style->AcquireResources();
    style->AcquireResources();
    ASSERT_NE(style->GetBulletTexture(), nullptr);
    EXPECT_EQ(style->GetBulletTexture()->GetName(), name);
    EXPECT_EQ(References(name), 1);
    style->ReleaseResources();
    EXPECT_EQ(style->GetBulletTexture(), nullptr);
    EXPECT_EQ(References(name), 0);

    style->AcquireResources();
    EXPECT_EQ(References(name), 1);
    style.reset();
    EXPECT_EQ(References(name), 0);
}

} // namespace
