// Helpers of the tests of the graphic classes (images, nine-grids, stickers, bones): textures in
// a directory mounted for the suite and loaded with pixel access through the texture manager,
// a Direct3D device for them, and the recording renderer as the renderer instance, so that
// draw order, transforms and hit tests are checked without pixels.
#pragma once

#include "../Platforms/Win32/TextureDeviceTestSupport.h"
#include "../ZoraSources/Common/RecordingRenderer.h"
#include "Actor.h"
#include "DrawCollector.h"
#include "FileAttributes.h"
#include "FileTestSupport.h"
#include "Font.h"
#include "FontSystem.h"
#include "ReadGuard.h"
#include "TextureManager.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ImageTest {

// An RGBA PNG whose texel (x, y) is texel(x, y) as 0xAARRGGBB.
template <class TexelFunction>
TextureTest::Bytes MakePng(int width, int height, TexelFunction texel)
{
    TextureTest::PngImage picture;
    picture.width = width;
    picture.height = height;
    picture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    picture.fillRow = [=](png_bytep row, int y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = texel(x, y);
            row[4 * x] = static_cast<png_byte>(argb >> 16);
            row[4 * x + 1] = static_cast<png_byte>(argb >> 8);
            row[4 * x + 2] = static_cast<png_byte>(argb);
            row[4 * x + 3] = static_cast<png_byte>(argb >> 24);
        }
    };
    return TextureTest::EncodePng(picture);
}

// The alpha of every texel of column x of the mask textures: three opaque columns, one of
// alpha 1 (the least that is hit) and four transparent ones.
inline std::uint32_t MaskAlpha(int x)
{
    static const std::uint32_t alphas[8] = {255, 255, 255, 1, 0, 0, 0, 0};
    return alphas[x & 7];
}

// The suite's textures, each also known by its texture name "<directory>/<file without
// extension>", all loaded with pixel access:
// - mask.png: 8 x 8, white, alpha by column (MaskAlpha);
// - frame.png: 32 x 16, opaque except a transparent 16 x 8 hole at (8, 4)-(24, 12);
// - solid.png: 64 x 32, opaque white.
class GraphicsTest : public TextureTest::TextureDeviceTest {
protected:
    // directory: a name of the suite's own below the mounted root, so that no other suite's
    // files answer for it.
    static void SetUpTextures(const std::string& directory)
    {
        TextureDeviceTest::SetUpTestSuite();
        s_root = TextureTest::MountTemporaryDirectory();
        s_directory = directory;
        const std::string path = s_root + "/" + directory;
        std::filesystem::create_directories(path);
        TextureTest::WriteFile(path, "mask.png", MakePng(8, 8, [](int x, int) { return MaskAlpha(x) << 24 | 0xFFFFFFu; }));
        TextureTest::WriteFile(path, "frame.png", MakePng(32, 16, [](int x, int y) {
                                   const bool hole = x >= 8 && x < 24 && y >= 4 && y < 12;
                                   return hole ? 0x00FFFFFFu : 0xFFFFFFFFu;
                               }));
        TextureTest::WriteFile(path, "solid.png", MakePng(64, 32, [](int, int) { return 0xFFFFFFFFu; }));
        TextureTest::WriteFile(path, ".attributes", std::string("\"*\" PixelAccess \"true\"\n"));
        // Only this directory's entries are added: a full rebuild would list every mounted bundle,
        // and the directories of earlier suites are gone.
        Vell::FileAttributes::Instance()->LoadFile(directory + "/.attributes", directory);
    }

    static void TearDownTestSuite()
    {
        TextureTest::RemoveTemporaryDirectory(s_root);
        TextureDeviceTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        TextureDeviceTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        RendererSubsystem::SetInstance(&m_recorder);
        m_fonts.Initialize();
        SubsystemBase<FontSystem>::SetInstance(&m_fonts);
        Vell::SetEditorMode(0);
    }

    void TearDown() override
    {
        Vell::SetEditorMode(0);
        SubsystemBase<FontSystem>::SetInstance(nullptr);
        m_fonts.Shutdown();
        RendererSubsystem::SetInstance(&Renderer());
        // Textures die with the suite's device: none is kept for the next suite.
        Vell::TextureManager::Instance()->UnloadUnreferencedTextures(100);
        TextureDeviceTest::TearDown();
    }

    // The texture name of a file of the suite's directory, without extension.
    static std::string Name(const std::string& file) { return s_directory + "/" + file; }

    // The texture manager's count of references to the texture of the name (0 when not loaded).
    static int References(const std::string& name)
    {
        const Vell::ManagedTexture* texture = Vell::TextureManager::Instance()->FindTexture(name);
        return texture ? texture->GetRefCount() : 0;
    }

    // The draw calls of one name, in order.
    std::vector<RenderCall> Calls(const std::string& name) const { return m_recorder.GetCalls(name); }

    RecordingRenderer m_recorder;
    // With the built-in system font as default font, for captions.
    FontSystem m_fonts;
    static inline std::string s_root;
    static inline std::string s_directory;
};

// Records what CollectDrawables hands over.
class RecordingCollector : public Vell::DrawCollector {
public:
    struct Item {
        Vell::Actor* actor;
        Vell::Texture* texture;
        CombineMode combineMode;
        Vell::BlendMode blendMode;
    };
    void Add(Vell::Actor& actor, const Vell::RenderState&, Vell::Texture* texture, CombineMode combineMode,
             Vell::BlendMode blendMode) override
    {
        items.push_back({&actor, texture, combineMode, blendMode});
    }

    std::vector<Item> items;
};

// The message and site of the fatal report the call raises under a read guard, as
// "message (file:line)"; "<no error>" when it returns.
template <class Call>
std::string FailureOf(Call&& call)
{
    return FileTest::ReportTextOf(call);
}

// Both coordinates within a thousandth.
inline void ExpectNear(const Vell::Vector2& actual, const Vell::Vector2& expected, const std::string& what = std::string())
{
    EXPECT_NEAR(actual.X, expected.X, 1e-3f) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3f) << what;
}

// Appends the child to the container and gives it back.
template <class T>
T* AddChild(Vell::Actor& parent, T* child)
{
    parent.GetChildren().Add(child);
    return child;
}

} // namespace ImageTest
