/*
 * Tests the Win32 texture layer against the simulated Direct3D 8 device that the TextureDeviceTest
 * fixture provides. The areas covered are format mapping and fallback, power-of-two padding on
 * upload, mip levels, the optional pixel copy, retries when memory runs out, render-target
 * lifetime across device resets, and failure when there is no renderer. Device faults are switched
 * on and off with D3D8SimulateFormatUnsupported and D3D8SimulateCreateTextureFailures; loops
 * switch each fault off after its case so the next case sees a normal device. FailureOf turns a
 * fatal error into its message string so it can be compared.
 */
#include "Win32Texture.h"

#include "MemoryTexture.h"
#include "TextureDeviceTestSupport.h"
#include "TextureManager.h"
#include "../../Common/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vell;
using TextureTest::FailureOf;
using TextureTest::LevelDesc;
using TextureTest::ReadLevel;

namespace {

// An A8R8G8B8 image whose texel (x, y) is 0xFF000000 | x << 8 | y.
MemoryTexture CoordinateImage(int width, int height, int mipCount = 1)
{
    // Only level 0 is filled here; tests that need a lower level write it themselves.
    MemoryTexture image(width, height, PixelFormat_A8R8G8B8, 1.0f, 1.0f, mipCount);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Worked example: texel (123, 45) gives 0xFF000000 | 0x7B00 | 0x2D = 0xFF007B2D.
            // Because y stays below 256, the y byte never overlaps the shifted x.
            const auto texel = static_cast<std::uint32_t>(0xFF000000u | x << 8 | y);
            // Rows are packed with no padding, so the byte offset is (y * width + x) * 4. The cast
            // to size_t makes the multiply happen in size_t.
            std::memcpy(image.GetMipData(0) + (static_cast<std::size_t>(y) * width + x) * 4, &texel, 4);
        }
    }
    return image;
}

IDirect3DTexture8* D3DTextureOf(Texture& texture)
{
    // The cast relies on a Win32 texture's system handle being its D3D8 texture.
    return static_cast<IDirect3DTexture8*>(texture.GetSystemHandle());
}

} // namespace

using Win32TextureTest = TextureTest::TextureDeviceTest;

TEST(Win32TextureFormats, EngineFormatsMapOneToOne)
{
    struct Case {
        int format;
        D3DFORMAT d3d;
    } cases[] = {
        {PixelFormat_A8R8G8B8, D3DFMT_A8R8G8B8}, {PixelFormat_A4R4G4B4, D3DFMT_A4R4G4B4},
        {PixelFormat_R8G8B8, D3DFMT_R8G8B8},     {PixelFormat_R5G6B5, D3DFMT_R5G6B5},
        {PixelFormat_DXT1, D3DFMT_DXT1},         {PixelFormat_DXT3, D3DFMT_DXT3},
        {PixelFormat_DXT5, D3DFMT_DXT5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32::GetD3DFormat(c.format), c.d3d) << c.format;
    // Each value outside the table fails with the same message; the streamed value names the
    // failing case.
    for (int format : {4, 8, 11, 12, -1})
        EXPECT_EQ(FailureOf([&] { Win32::GetD3DFormat(format); }), "GetD3DFormat(): Invalid texture format")
            << format;
}

TEST(Win32TextureFormats, PowersOfTwo)
{
    // Zero gives 1, exact powers stay as they are, and other values round up, e.g. 300 becomes
    // 512.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {200, 256}, {256, 256}, {300, 512}, {4095, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(Win32::NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(Win32TextureTest, UnsupportedFormatsFallBackToA8R8G8B8WhereAllowed)
{
    const char* const fatal =
        "Your video card doesn't support the game texture format. Please update your video card driver";
    struct Case {
        int format;
        D3DFORMAT missing;
        int expected; // -1: fatal
    } cases[] = {
        {PixelFormat_DXT5, D3DFMT_DXT5, PixelFormat_A8R8G8B8},
        {PixelFormat_DXT1, D3DFMT_DXT1, PixelFormat_A8R8G8B8},
        {PixelFormat_A4R4G4B4, D3DFMT_A4R4G4B4, PixelFormat_A8R8G8B8},
        {PixelFormat_R8G8B8, D3DFMT_R8G8B8, PixelFormat_A8R8G8B8},
        {PixelFormat_R5G6B5, D3DFMT_R5G6B5, -1},
        {PixelFormat_A8R8G8B8, D3DFMT_A8R8G8B8, -1},
        {PixelFormat_DXT3, D3DFMT_A8R8G8B8, PixelFormat_DXT3}, // the fallback is not needed
    };
    for (const Case& c : cases) {
        // Checks that the format is accepted as itself before the simulated fault is switched on.
        EXPECT_EQ(Win32::GetSupportedFormat(c.format), c.format) << c.format;
        D3D8SimulateFormatUnsupported(c.missing, true);
        // An expected value of -1 marks formats with no fallback (R5G6B5 and A8R8G8B8 itself);
        // these end in the fatal message. The DXT3 case removes A8R8G8B8 instead, which shows DXT3
        // does not depend on it.
        if (c.expected < 0)
            EXPECT_EQ(FailureOf([&] { Win32::GetSupportedFormat(c.format); }), fatal) << c.format;
        else
            EXPECT_EQ(Win32::GetSupportedFormat(c.format), c.expected) << c.format;
        // Restores the format so that later cases and their baseline check see it as supported.
        D3D8SimulateFormatUnsupported(c.missing, false);
    }
}

TEST_F(Win32TextureTest, UploadPadsThePictureToPowersOfTwoWithTransparentBlack)
{
    // A 300 x 200 image gets a 512 x 256 texture (the next powers of two), so the memory size is
    // 512 * 256 * 4 = 524288 bytes.
    MemoryTexture image = CoordinateImage(300, 200);
    Win32::PlainTexture texture;
    texture.Upload(image, 0);

    EXPECT_EQ(texture.GetImageWidth(), 300);
    EXPECT_EQ(texture.GetImageHeight(), 200);
    EXPECT_EQ(texture.GetTextureWidth(), 512);
    EXPECT_EQ(texture.GetTextureHeight(), 256);
    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(texture.GetMemorySize(), 512 * 256 * 4);

    IDirect3DTexture8* d3d = D3DTextureOf(texture);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetLevelCount(), 1u);
    const std::vector<DWORD> texels = ReadLevel(d3d);
    // Texels are indexed with the texture's row stride of 512, not the image's 300.
    auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y) * 512 + x]; };
    EXPECT_EQ(at(0, 0), 0xFF000000u);
    EXPECT_EQ(at(299, 199), 0xFF000000u | 299u << 8 | 199u);
    EXPECT_EQ(at(123, 45), 0xFF000000u | 123u << 8 | 45u);
    // These points lie just past the image in x (300) or y (200), or at the far corner. All must
    // read 0, which is transparent black with alpha 0.
    for (auto [x, y] : {std::pair{300, 0}, {511, 0}, {0, 200}, {299, 255}, {511, 255}})
        EXPECT_EQ(at(x, y), 0u) << x << "," << y;
}

TEST_F(Win32TextureTest, UploadKeepsScaleAndConvertsWhereTheFormatFellBack)
{
    // The scale values 0.5 and 0.25 must pass through the format conversion unchanged.
    MemoryTexture image(8, 4, PixelFormat_R8G8B8, 0.5f, 0.25f, 1);
    std::uint8_t* texel = image.GetMipData(0);
    // In memory the bytes run blue, green, red; converted to A8R8G8B8 they read back as
    // 0xFF332211, with alpha filled to 0xFF.
    texel[0] = 0x11; // blue
    texel[1] = 0x22; // green
    texel[2] = 0x33; // red
    D3D8SimulateFormatUnsupported(D3DFMT_R8G8B8, true);
    Win32::PlainTexture texture;
    texture.Upload(image, 0);

    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(texture.GetScaleU(), 0.5f);
    EXPECT_EQ(texture.GetScaleV(), 0.25f);
    IDirect3DTexture8* d3d = D3DTextureOf(texture);
    EXPECT_EQ(LevelDesc(d3d).Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(ReadLevel(d3d)[0], 0xFF332211u);
}

TEST_F(Win32TextureTest, DxtUploadsStayCompressed)
{
    // 10 x 10 is held as 12 x 12 in memory and as 16 x 16 on the device.
    MemoryTexture image(10, 10, PixelFormat_DXT1, 1.0f, 1.0f, 1);
    Win32::PlainTexture texture;
    texture.Upload(image, 0);
    // DXT textures are padded to powers of two as well, and their memory size is 16 * 16 / 2 = 128
    // bytes, half a byte per texel for DXT1.
    EXPECT_EQ(texture.GetTextureWidth(), 16);
    EXPECT_EQ(texture.GetTextureHeight(), 16);
    EXPECT_EQ(texture.GetMemorySize(), 16 * 16 / 2);
    EXPECT_EQ(LevelDesc(D3DTextureOf(texture)).Format, D3DFMT_DXT1);

    // Levels below a block still load: a 16 x 16 chain down to 1 x 1.
    MemoryTexture chain(16, 16, PixelFormat_DXT5, 1.0f, 1.0f, 5);
    Win32::PlainTexture mipmapped;
    // The levels are 16, 8, 4, 2 and 1 texels wide; the last two are smaller than a 4 x 4 block.
    mipmapped.Upload(chain, PlainTexture::MipMaps);
    EXPECT_EQ(D3DTextureOf(mipmapped)->GetLevelCount(), 5u);
}

TEST_F(Win32TextureTest, MipLevelsComeFromTheImageOrAreGenerated)
{
    struct Case {
        int size;
        int imageLevels;
        int flags;
        DWORD expected;
    } cases[] = {
        {64, 1, PlainTexture::MipMaps, 7},  // generated down to 1 x 1
        {64, 5, PlainTexture::MipMaps, 5},  // exactly the file's levels
        {64, 5, 0, 1},                      // without MipMaps only the top level
        {48, 1, PlainTexture::MipMaps, 7},  // generated on the 64 x 64 allocation
    };
    // A 64 x 64 chain down to 1 x 1 has log2(64) + 1 = 7 levels. A 48-texel image is allocated at
    // 64, so it also gets 7.
    for (const Case& c : cases) {
        MemoryTexture image = CoordinateImage(c.size, c.size, c.imageLevels);
        Win32::PlainTexture texture;
        texture.Upload(image, c.flags);
        EXPECT_EQ(D3DTextureOf(texture)->GetLevelCount(), c.expected) << c.size << "/" << c.imageLevels;
    }

    // Loaded levels carry the image's own data (not a filtered copy of level 0).
    MemoryTexture image = CoordinateImage(8, 8, 2);
    // A marker in level 1 that reads back unchanged proves the level was copied from the image,
    // not filtered from level 0.
    const std::uint32_t marker = 0xFF123456u;
    std::memcpy(image.GetMipData(1), &marker, 4);
    Win32::PlainTexture texture;
    texture.Upload(image, PlainTexture::MipMaps);
    EXPECT_EQ(ReadLevel(D3DTextureOf(texture), 1)[0], marker);
}

TEST_F(Win32TextureTest, PixelAccessKeepsACopy)
{
    MemoryTexture image = CoordinateImage(20, 10);
    Win32::PlainTexture without;
    without.Upload(image, 0);
    // Without the PixelAccess flag, GetPixel answers white for every coordinate, including ones
    // outside the image.
    EXPECT_FALSE(without.HasPixelAccess());
    for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {100, 100}, {-1, 0}})
        EXPECT_EQ(without.GetPixel(x, y), Color::White());

    Win32::PlainTexture with;
    with.Upload(image, PlainTexture::PixelAccess);
    EXPECT_TRUE(with.HasPixelAccess());
    // Texel (5, 7) of the coordinate image is 0xFF000507.
    EXPECT_EQ(with.GetPixel(5, 7), Color(0xFF000507u));
    // x = 20 lies in the padding of the 32-wide texture, so the pixel reads 0.
    EXPECT_EQ(with.GetPixel(20, 0), Color(0u));
    // The size counts the 32 x 16 texture (2048 bytes) plus the copy kept at image size, 20 * 10 *
    // 4 = 800 bytes, for 2848 in total.
    EXPECT_EQ(with.GetMemorySize(), 32 * 16 * 4 + 20 * 10 * 4);

    // A second upload replaces texture and copy.
    with.Upload(CoordinateImage(4, 4), 0);
    // The second upload has no PixelAccess flag, so the old copy is gone and the size is the 4 x 4
    // texture alone, 64 bytes.
    EXPECT_FALSE(with.HasPixelAccess());
    EXPECT_EQ(with.GetTextureWidth(), 4);
    EXPECT_EQ(with.GetMemorySize(), 4 * 4 * 4);
}

TEST_F(Win32TextureTest, RunningOutOfMemoryUnloadsTexturesAndRetriesFourTimes)
{
    // An unreferenced texture of the manager that the first retry can unload.
    TextureManager* manager = TextureManager::Instance();
    // Releasing the only reference leaves "#a" in the manager but unreferenced, which makes it a
    // candidate for unloading.
    manager->GetTexture("#a")->Release();
    ASSERT_NE(manager->FindTexture("#a"), nullptr);

    // Three failures are survived: creation succeeds on a later attempt, and "#a" has been
    // unloaded along the way.
    D3D8SimulateCreateTextureFailures(3, D3DERR_OUTOFVIDEOMEMORY);
    Win32::PlainTexture texture;
    texture.Upload(CoordinateImage(4, 4), 0);
    EXPECT_NE(texture.GetSystemHandle(), nullptr);
    EXPECT_EQ(manager->FindTexture("#a"), nullptr);

    struct Case {
        UINT failures;
        HRESULT result;
        const char* message;
    } cases[] = {
        {4, D3DERR_OUTOFVIDEOMEMORY, "Failed to create Direct3D texture: not enough memory"},
        {4, E_OUTOFMEMORY, "Failed to create Direct3D texture: not enough memory"},
        {1, D3DERR_INVALIDCALL, "Failed to create Direct3D texture: unknown error"},
    };
    // Both out-of-memory codes fail only once four attempts have failed. Any other error fails
    // after a single attempt, with the "unknown error" message.
    for (const Case& c : cases) {
        D3D8SimulateCreateTextureFailures(c.failures, c.result);
        Win32::PlainTexture failing;
        EXPECT_EQ(FailureOf([&] { failing.Upload(CoordinateImage(4, 4), 0); }), c.message);
        D3D8SimulateCreateTextureFailures(0, D3D_OK);

        D3D8SimulateCreateTextureFailures(c.failures, c.result);
        // A render target creates its device texture on use, so the failure appears at
        // GetSystemHandle rather than in the constructor.
        Win32::RenderTargetTexture target(16, 16);
        EXPECT_EQ(FailureOf([&] { target.GetSystemHandle(); }), c.message);
        D3D8SimulateCreateTextureFailures(0, D3D_OK);
    }
}

TEST_F(Win32TextureTest, RenderTargetsAreMadeOnUseAndDroppedOnDeviceResets)
{
    // Unlike an uploaded picture, a render target also rounds its image size up: 300 becomes 512
    // for the image and the texture alike.
    auto target = std::make_unique<Win32::RenderTargetTexture>(300, 300);
    EXPECT_EQ(target->GetImageWidth(), 512);
    EXPECT_EQ(target->GetImageHeight(), 512);
    EXPECT_EQ(target->GetTextureWidth(), 512);
    EXPECT_EQ(target->GetTextureHeight(), 512);
    EXPECT_EQ(target->GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(target->GetMemorySize(), 512 * 512 * 4);
    // A render target keeps no pixel copy, so GetPixel answers white.
    EXPECT_EQ(target->GetPixel(3, 3), Color::White());

    // No device texture exists until the first GetSystemHandle call.
    EXPECT_EQ(target->GetD3DTexture(), nullptr);
    auto* d3d = static_cast<IDirect3DTexture8*>(target->GetSystemHandle());
    ASSERT_NE(d3d, nullptr);
    const D3DSURFACE_DESC desc = LevelDesc(d3d);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Width, 512u);
    // Later calls return the texture already made rather than creating a new one.
    EXPECT_EQ(target->GetSystemHandle(), d3d);

    // Registered with the renderer: a device reset drops the texture, the next use makes it again.
    auto other = std::make_unique<Win32::RenderTargetTexture>(16, 16);
    other->GetSystemHandle();
    // A reset drops the texture of every registered render target, whether or not it was used
    // recently.
    Renderer().DiscardResources();
    EXPECT_EQ(target->GetD3DTexture(), nullptr);
    EXPECT_EQ(other->GetD3DTexture(), nullptr);
    EXPECT_NE(target->GetSystemHandle(), nullptr);

    // Unregistered when destroyed: later resets reach only the others.
    target.reset();
    other->GetSystemHandle();
    Renderer().DiscardResources();
    // After target is destroyed, the reset reaches only other; the destroyed object is not
    // touched.
    EXPECT_EQ(other->GetD3DTexture(), nullptr);
}

TEST_F(Win32TextureTest, RenderTargetsNeedA8R8G8B8)
{
    // Render targets have no format fallback, so a missing A8R8G8B8 is fatal at construction.
    D3D8SimulateFormatUnsupported(D3DFMT_A8R8G8B8, true);
    EXPECT_EQ(FailureOf([] { Win32::RenderTargetTexture target(64, 64); }),
              "Your video card doesn't support the game texture format. Please update your video card driver");
}

TEST(Win32TextureDeviceTest, TexturesWithoutRendererAreFatal)
{
    // Reported as the missing renderer instance.
    ASSERT_EQ(Win32::GetTextureDevice(), nullptr);
    // The message that RendererSubsystem::Get gives with no renderer is used as the expected
    // failure for both texture kinds.
    const std::string missing = FailureOf([] { RendererSubsystem::Get(); });
    EXPECT_EQ(FailureOf([] { Win32::RenderTargetTexture(8, 8); }), missing);
    EXPECT_EQ(FailureOf([] { Win32::PlainTexture().Upload(MemoryTexture(4, 4, 0, 1.0f, 1.0f, 1), 0); }), missing);
}
