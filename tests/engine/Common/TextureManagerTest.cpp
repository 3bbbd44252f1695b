#include "TextureManager.h"

#include "../Platforms/Win32/TextureDeviceTestSupport.h"
#include "../ZoraSources/Common/LogCapture.h"
#include "ChildReport.h"
#include "ReadGuard.h"
#include "Strings.h"
#include "TextureFiles.h"
#include "TexturePreloadingThread.h"
#include "TextureTestSupport.h"
#include "ThreadTestSupport.h"
#include "Win32Texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using TextureTest::FailureOf;

namespace {

// An RGBA PNG of one colour (r, g, b, a bytes).
TextureTest::Bytes SolidPng(int width, int height, std::uint32_t rgba)
{
    TextureTest::PngImage picture;
    picture.width = width;
    picture.height = height;
    picture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    picture.fillRow = [=](png_bytep row, int) {
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 4; ++channel)
                row[4 * x + channel] = static_cast<png_byte>(rgba >> (24 - 8 * channel));
    };
    return TextureTest::EncodePng(picture);
}

// Every managed texture's name, most recently drawn first.
std::vector<std::string> Names(const TextureManager& manager)
{
    std::vector<std::string> names;
    for (ManagedTexture* texture = manager.GetTextures().GetFirst(); texture; texture = texture->GetNext())
        names.push_back(texture->GetName());
    return names;
}

} // namespace

// Each test makes its own manager; the files lie in a directory mounted for the suite.
class TextureManagerTest : public TextureTest::TextureDeviceTest {
protected:
    static void SetUpTestSuite()
    {
        TextureDeviceTest::SetUpTestSuite();
        root = TextureTest::MountTemporaryDirectory();
        std::filesystem::create_directories(root + "/tm");
        TextureTest::WriteFile(root + "/tm", "rock.png", SolidPng(300, 200, 0x11223344u));
        // 8 x 8 A8R8G8B8: 256 bytes each on the device.
        for (int i = 0; i <= 10; ++i)
            TextureTest::WriteFile(root + "/tm", "t" + std::to_string(i) + ".png", SolidPng(8, 8, 0xFFFFFFFFu));
        for (const char* name : {"p0.png", "p1.png", "p2.png"})
            TextureTest::WriteFile(root + "/tm", name, SolidPng(4, 4, 0x808080FFu));
        // A PNG cut off in its image data.
        TextureTest::Bytes damaged = SolidPng(16, 16, 0x11223344u);
        damaged.resize(damaged.size() / 2);
        TextureTest::WriteFile(root + "/tm", "damaged.png", damaged);
        // Names of the render-target pattern that are no render targets are file names.
        TextureTest::WriteFile(root, "#e.png", SolidPng(4, 2, 0xFF0000FFu));
    }

    static void TearDownTestSuite()
    {
        TextureTest::RemoveTemporaryDirectory(root);
        TextureDeviceTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        TextureDeviceTest::SetUp();
        if (!IsSkipped() && !HasFailure())
            manager = std::make_unique<TextureManager>();
    }

    void TearDown() override
    {
        manager.reset();
        TextureDeviceTest::TearDown();
    }

    // Gets and releases each name: loaded, unreferenced.
    void Preload(std::initializer_list<std::string> names)
    {
        for (const std::string& name : names)
            manager->GetTexture(name)->Release();
    }

    static inline std::string root;
    std::unique_ptr<TextureManager> manager;
};

TEST(TextureManagerNames, KeysAreLowerCaseWithoutExtension)
{
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {
        {"Textures/Rock.PNG", "textures/rock"},
        {"textures/rock", "textures/rock"},
        {"a.b/Wall.dds", "a.b/wall"},
        {"#A", "#a"},
        {"#Glow.PNG", "#glow.png"}, // a '#' name keeps its extension
        {"", ""},
        {"\xC3\x89T\xC3\x89.png", "\xC3\x89t\xC3\x89"}, // ASCII letters only
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureManager::NormalizeName(c.name), c.key) << c.name;
}

TEST(TextureManagerNames, BucketsHashBytesAsSignedCharacters)
{
    // h = h * 33 + c from 5381, the low 11 bits.
    EXPECT_EQ(TextureManager::GetBucket(""), 5381 & 0x7FF);
    EXPECT_EQ(TextureManager::GetBucket("a"), (5381 * 33 + 'a') & 0x7FF);
    EXPECT_EQ(TextureManager::GetBucket("\xE9"), (5381 * 33 - 23) & 0x7FF);
    const std::uint32_t longHash = [] {
        std::uint32_t h = 5381;
        for (char c : std::string("textures/level1/background_far"))
            h = h * 33 + static_cast<std::uint32_t>(c);
        return h;
    }();
    EXPECT_EQ(TextureManager::GetBucket("textures/level1/background_far"), static_cast<int>(longHash & 0x7FF));
}

TEST_F(TextureManagerTest, AFileLoadsOnceAndIsShared)
{
    ManagedTexture* first = manager->GetTexture("tm/rock");
    ManagedTexture* second = manager->GetTexture("tm/rock");
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->GetName(), "tm/rock");
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(manager->GetTextureCount(), 1);
    // The managed texture shows the wrapped texture's sizes.
    EXPECT_EQ(first->GetImageWidth(), 300);
    EXPECT_EQ(first->GetImageHeight(), 200);
    EXPECT_EQ(first->GetTextureWidth(), 512);
    EXPECT_EQ(first->GetTextureHeight(), 256);
    EXPECT_NE(dynamic_cast<Win32::PlainTexture*>(first->GetTexture()), nullptr);
    EXPECT_EQ(manager->GetUsedMemory(), 512u * 256 * 4);

    first->Release();
    second->Release();
    EXPECT_EQ(first->GetRefCount(), 0);
    EXPECT_EQ(manager->FindTexture("tm/rock"), first);
    EXPECT_EQ(FailureOf([&] { first->Release(); }), "Attempt to release not referenced texture");
    EXPECT_EQ(first->GetRefCount(), 0);
}

TEST_F(TextureManagerTest, RegionsOfOnePictureShareItsTexture)
{
    // Callers split the region suffix off and form the key from the rest.
    auto key = [](const std::string& name, Aabb2& region) {
        return TextureManager::NormalizeName(SplitTextureRegion(name, region));
    };
    Aabb2 left, right;
    ManagedTexture* a = manager->GetTexture(key("TM/Rock.png?000000400800", left));
    ManagedTexture* b = manager->GetTexture(key("tm/rock?400000800800", right));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetName(), "tm/rock");
    EXPECT_EQ(left.Right, 0.5f);
    EXPECT_EQ(right.Left, 0.5f);
    EXPECT_EQ(a->GetRefCount(), 2);
    a->Release();
    b->Release();
}

TEST_F(TextureManagerTest, MissingFilesGetTheSharedStub)
{
    ManagedTexture* missing = manager->GetTexture("tm/nothing");
    ManagedTexture* empty = manager->GetTexture("");
    ASSERT_EQ(missing, empty);
    EXPECT_EQ(missing->GetName(), TextureManager::StubName);
    EXPECT_EQ(manager->FindTexture("tm/nothing"), nullptr);
    EXPECT_EQ(missing->GetRefCount(), 3); // the manager's own and two callers'
    EXPECT_EQ(missing->GetImageWidth(), 128);
    EXPECT_EQ(missing->GetImageHeight(), 128);

    // A checkerboard of 8 x 8 cells, white and blue (red 51, green 51, blue 255).
    auto* d3d = static_cast<IDirect3DTexture8*>(missing->GetSystemHandle());
    const std::vector<DWORD> texels = TextureTest::ReadLevel(d3d);
    auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y) * 128 + x]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(7, 7), 0xFFFFFFFFu);
    EXPECT_EQ(at(8, 0), 0xFF3333FFu);
    EXPECT_EQ(at(0, 8), 0xFF3333FFu);
    EXPECT_EQ(at(8, 8), 0xFFFFFFFFu);
    EXPECT_EQ(at(127, 112), 0xFF3333FFu);
    EXPECT_EQ(at(127, 120), 0xFFFFFFFFu);
    // Without pixel access it answers opaque white.
    EXPECT_EQ(missing->GetPixel(8, 0), Color::White());

    missing->Release();
    empty->Release();
    EXPECT_FALSE(manager->UnloadUnreferencedTextures(100));
    EXPECT_EQ(manager->GetTextureCount(), 1);
}

TEST_F(TextureManagerTest, RenderTargetNames)
{
    struct Case {
        const char* name;
        int size;
    } cases[] = {{"#a", 256}, {"#b", 256}, {"#c", 512}, {"#d", 1024}};
    for (const Case& c : cases) {
        ManagedTexture* texture = manager->GetTexture(c.name);
        auto* target = dynamic_cast<Win32::RenderTargetTexture*>(texture->GetTexture());
        ASSERT_NE(target, nullptr) << c.name;
        EXPECT_EQ(texture->GetTextureWidth(), c.size) << c.name;
        EXPECT_EQ(texture->GetTextureHeight(), c.size) << c.name;
        EXPECT_NE(texture->GetSystemHandle(), nullptr);
        EXPECT_EQ(manager->GetTexture(c.name), texture);
        texture->Release();
        texture->Release();
    }
    EXPECT_NE(manager->FindTexture("#a"), manager->FindTexture("#b"));
    // Each is registered with the renderer for device resets.
    Renderer().DiscardResources();
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<Win32::RenderTargetTexture*>(manager->FindTexture(c.name)->GetTexture())->GetD3DTexture(),
                  nullptr);

    // Other '#' names are looked up as files.
    ManagedTexture* file = manager->GetTexture("#e");
    EXPECT_NE(dynamic_cast<Win32::PlainTexture*>(file->GetTexture()), nullptr);
    EXPECT_EQ(file->GetImageWidth(), 4);
    ManagedTexture* notATarget = manager->GetTexture("#ab");
    EXPECT_EQ(notATarget->GetName(), TextureManager::StubName);
    file->Release();
    notATarget->Release();

    // Unloading render targets unregisters them.
    ManagedTexture* held = manager->GetTexture("#c");
    held->GetSystemHandle();
    manager->UnloadUnreferencedTextures(100);
    EXPECT_EQ(manager->FindTexture("#a"), nullptr);
    Renderer().DiscardResources();
    EXPECT_EQ(static_cast<Win32::RenderTargetTexture*>(held->GetTexture())->GetD3DTexture(), nullptr);
    held->Release();
}

TEST_F(TextureManagerTest, OverBudgetLoadingUnloadsTheLeastRecentlyDrawn)
{
    Preload({"tm/t0", "tm/t1", "tm/t2", "tm/t3", "tm/t4", "tm/t5", "tm/t6", "tm/t7", "tm/t8", "tm/t9"});
    EXPECT_EQ(manager->GetUsedMemory(), 10u * 256);
    manager->SetBudget(1000);
    // Drawing makes a texture recent; looking it up does not.
    manager->FindTexture("tm/t0")->GetSystemHandle();
    manager->GetTexture("tm/t1")->Release();

    ManagedTexture* next = manager->GetTexture("tm/t10");
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"tm/t10", "tm/t0", "tm/t9", "tm/t8", "tm/t7", "tm/t6",
                                                        "tm/t5", "tm/t4"}));
    next->Release();
}

TEST_F(TextureManagerTest, ReferencedTexturesAreNeverUnloaded)
{
    manager->SetBudget(1000);
    std::vector<ManagedTexture*> held;
    for (int i = 0; i <= 10; ++i)
        held.push_back(manager->GetTexture("tm/t" + std::to_string(i)));
    EXPECT_EQ(manager->GetTextureCount(), 11);
    EXPECT_GT(manager->GetUsedMemory(), manager->GetBudget());
    EXPECT_FALSE(manager->UnloadUnreferencedTextures(100));

    // Only unreferenced ones go, at least one per call, up to the percentage of all textures.
    held[3]->Release();
    held[5]->Release();
    held[7]->Release();
    EXPECT_TRUE(manager->UnloadUnreferencedTextures(1)); // 11 * 1 / 100 = 0, raised to 1
    EXPECT_EQ(manager->GetTextureCount(), 10);
    EXPECT_EQ(manager->FindTexture("tm/t3"), nullptr); // the least recent of the three
    EXPECT_TRUE(manager->UnloadUnreferencedTextures(100));
    EXPECT_EQ(manager->GetTextureCount(), 8);
    for (int i : {0, 1, 2, 4, 6, 8, 9, 10})
        held[i]->Release();
}

TEST_F(TextureManagerTest, LoadingAFileDuringAFrameIsFatal)
{
    ManagedTexture* loaded = manager->GetTexture("tm/t0");
    Renderer().BeginFrame();
    // What is loaded and the render targets may still be asked for.
    EXPECT_EQ(manager->GetTexture("tm/t0"), loaded);
    manager->GetTexture("#c")->Release();
    EXPECT_EQ(FailureOf([&] { manager->GetTexture("tm/t1"); }), "<assertion>");
    EXPECT_EQ(FailureOf([&] { manager->GetTexture("tm/nothing"); }), "<assertion>");
    Renderer().EndFrame();
    loaded->Release();
    loaded->Release();
}

// Test that a damaged file loaded on demand outside any read guard (a level view's paint, a
// graphic's preview) gives the stub, with the error logged once naming the file, and is not read
// again there; under a guard it stays a read error for the guard's owner, also after a load
// outside a guard met it first (a level that names the picture is refused whether or not a
// preview showed it before). Outside a guard the process used to end: that part runs in a child
// process, which reports what it saw.
TEST_F(TextureManagerTest, ADamagedFileGetsTheStubOutsideAGuard)
{
    const std::string guarded = FailureOf([&] { manager->GetTexture("tm/damaged"); });
    EXPECT_EQ(guarded.rfind("The texture \"tm/damaged.png\" cannot be loaded: ", 0), 0u) << guarded;
    EXPECT_EQ(manager->FindTexture("tm/damaged"), nullptr);

    auto body = [&] {
        LogCapture capture;
        ManagedTexture* first = manager->GetTexture("tm/damaged");
        ManagedTexture* again = manager->GetTexture("tm/damaged");
        const int times = TestSupport::CountOf(capture.log, "Error: The texture \"tm/damaged.png\" cannot be loaded: ");
        std::string seen = Sprintf("stub %d %d, logged %d times, found %d, ", first->GetName() == TextureManager::StubName,
                                   again == first, times, manager->FindTexture("tm/damaged") != nullptr);
        seen += Sprintf("then under a guard the same read error %d, ",
                        FailureOf([&] { manager->GetTexture("tm/damaged"); }) == guarded);
        seen += Sprintf("then outside again: stub %d; ", manager->GetTexture("tm/damaged") == first);
        first->Release();
        again->Release();
        first->Release();
        return seen + capture.log;
    };
    ASSERT_FALSE(ReadGuard::IsActive());
    TestSupport::ExpectChildReport(body, "stub 1 1, logged 1 times, found 0, then under a guard the same read error 1, "
                                         "then outside again: stub 1; Error: The texture \"tm/damaged.png\" "
                                         "cannot be loaded: Panic error");
}

TEST_F(TextureManagerTest, RecordingListsEveryLoadedFileOnce)
{
    manager->SetRecording(true);
    Preload({"tm/t0", "tm/t1", "tm/nothing", "#a"});
    manager->UnloadUnreferencedTextures(100);
    Preload({"tm/t0"});
    EXPECT_EQ(manager->GetPreloadList(), (std::vector<std::string>{"tm/t0", "tm/t1"}));
}

TEST_F(TextureManagerTest, PreloadingStartsAfterTheDelayAndUploadsOneTextureAtATime)
{
    manager->SetPreloadList({"tm/p0", "tm/missing", "tm/p1", "tm/t0", "tm/p2"});
    Preload({"tm/t0"});
    manager->SetPreloadStartDelay(100);
    for (int update = 1; update <= 4; ++update) {
        manager->UpdatePreloading(20);
        EXPECT_FALSE(manager->IsPreloadingActive()) << update;
    }
    manager->UpdatePreloading(20);
    EXPECT_TRUE(manager->IsPreloadingActive());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int count = manager->GetTextureCount();
    while (manager->GetTextureCount() < 4 && std::chrono::steady_clock::now() < deadline) {
        manager->UpdatePreloading(20);
        EXPECT_LE(manager->GetTextureCount(), count + 1);
        count = manager->GetTextureCount();
        Vell::Sleep(1);
    }
    // Each arrives unreferenced, as GetTexture would have loaded it; a name without a file is
    // passed over.
    for (const char* name : {"tm/p0", "tm/p1", "tm/p2"}) {
        ManagedTexture* texture = manager->FindTexture(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->GetRefCount(), 0);
        EXPECT_EQ(texture->GetImageWidth(), 4);
        EXPECT_NE(texture->GetSystemHandle(), nullptr);
    }
    EXPECT_EQ(manager->FindTexture("tm/missing"), nullptr);
    EXPECT_EQ(Names(*manager).size(), 4u);

    // Loading by name now finds the preloaded texture.
    ManagedTexture* p1 = manager->FindTexture("tm/p1");
    EXPECT_EQ(manager->GetTexture("tm/p1"), p1);
    p1->Release();
}

TEST_F(TextureManagerTest, DestructionReportsTexturesStillReferenced)
{
    ThreadTest::LogRecorder log;
    ManagedTexture* kept = manager->GetTexture("tm/t2");
    Preload({"tm/t3", "#b"});
    manager->GetTexture("tm/nothing")->Release();
    const DWORD threadId = manager->GetPreloadingThread()->GetId();
    manager.reset();

    EXPECT_EQ(log.Text(), "1 textures are still referenced:\n1: tm/t2\n");
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(kept->GetList(), nullptr);
    EXPECT_TRUE(ThreadTest::ThreadGone(threadId));
    // Left alive for its holder.
    delete kept;
}
