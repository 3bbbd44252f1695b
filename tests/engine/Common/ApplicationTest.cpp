// The engine application run headless: initialisation, the frame steps with the frame limit of
// play mode, what a frame draws (read back from the game window's back buffer), what the listener
// hears, what a frame asks of the sound system, the focus and cursor managers and the particle
// emitters, the statistics overlay and the translation of texts.
#include "Application.h"

#include "../Platforms/Win32/ApplicationTestSupport.h"
#include "Actor.h"
#include "FileTestSupport.h"
#include "FontSystem.h"
#include "Localization.h"
#include "ParticleEmitter.h"
#include "Scene.h"
#include "SceneFile.h"
#include "SoundTestSupport.h"
#include "Strings.h"
#include "Text.h"
#include "UiTestSupport.h"
#include "VarManager.h"

#include <D3D8.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ApplicationTest::GameWindow;
using ApplicationTest::InitializedApplication;
using Vell::Application;

// Collects the listener's calls as text.
class RecordingListener : public Vell::ApplicationListener {
public:
    void OnUpdate(int milliseconds) override { heard.push_back("update " + std::to_string(milliseconds)); }
    void OnCloseRequest() override { heard.push_back("close"); }
    void OnInputDevicesChanged() override { heard.push_back("devices"); }

    std::vector<std::string> heard;
};

// The performance counter, moved by the test (1 tick per microsecond).
std::int64_t g_now = 0;
LONGLONG FakeCounter()
{
    return g_now;
}
LONGLONG FakeFrequency()
{
    return 1000000;
}

// The frames presented on the game window, as 0xAARRGGBB rows top first.
struct Capture {
    std::vector<std::uint32_t> pixels;
    UINT width = 0;
    UINT height = 0;
    int frames = 0;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Pixels of the rectangle whose colour is not the given one.
    int CountOther(int left, int top, int right, int bottom, std::uint32_t colour) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += (At(x, y) & 0x00FFFFFF) != (colour & 0x00FFFFFF) ? 1 : 0;
        return count;
    }
};

void Present(void* user, const void* pixels, UINT width, UINT height, UINT stride)
{
    auto* capture = static_cast<Capture*>(user);
    capture->width = width;
    capture->height = height;
    capture->pixels.resize(static_cast<std::size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(pixels) + y * stride);
        std::copy(row, row + width, capture->pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    ++capture->frames;
}

class ApplicationFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_application = &InitializedApplication();
        m_editorMode = Vell::GetEditorMode();
        m_application->SetListener(&m_listener);
        D3D8SetPresenter(GameWindow(), &Present, &m_capture);
    }
    void TearDown() override
    {
        D3D8SetPresenter(GameWindow(), nullptr, nullptr);
        m_application->SetListener(nullptr);
        m_application->SetStatisticsShown(false);
        m_application->SetClearColor(Vell::Color(0xFF000000u));
        m_application->GetRootScene()->GetChildren().Resize(0);
        m_application->GetSkinScene()->GetChildren().Resize(0);
        KernelSetPerformanceCounterSource(nullptr, nullptr);
        m_application->GetFrameTimer().Reset();
        Vell::SetEditorMode(m_editorMode);
    }

    // The frame timer on the test's counter, which stands at 1 s until the test moves it.
    void StartTestClock()
    {
        KernelSetPerformanceCounterSource(&FakeCounter, &FakeFrequency);
        g_now = 1000000;
        m_application->GetFrameTimer().Reset();
    }

    // A frame the way the run loop makes one.
    void RunFrame()
    {
        m_application->UpdateInput();
        m_application->Update();
        m_application->Render();
    }

    static Vell::Text* MakeText(const char* text, float x, float y)
    {
        auto* actor = new Vell::Text;
        actor->SetText(text);
        actor->SetFontSize(48.0f);
        actor->SetTextColor(Vell::Color(0xFFFFFFFFu));
        actor->SetPivot(0.0f, 0.0f);
        actor->SetPosition(x, y);
        actor->SetSize(200.0f, 60.0f);
        return actor;
    }

    Application* m_application = nullptr;
    RecordingListener m_listener;
    Capture m_capture;
    int m_editorMode = 0;
};

// Test that initialisation builds the render layer, the scenes, the managers and the input system
// (created by the game window's first message), and sizes the root scene and the view to the
// game window.
TEST_F(ApplicationFrameTest, InitializeSizesTheViewToTheGameWindow)
{
    EXPECT_TRUE(m_application->IsInitialized());
    EXPECT_NE(SubsystemBase<FontSystem>::GetInstance(), nullptr);
    EXPECT_NE(m_application->GetFocusManager(), nullptr);
    EXPECT_NE(m_application->GetCursorManager(), nullptr);
    EXPECT_NE(m_application->GetSkinScene(), nullptr);
    EXPECT_NE(Vell::InputSystem::Singleton::Peek(), nullptr);
    const Vell::Aabb2& view = m_application->GetViewRect();
    EXPECT_EQ(view.Left, 0.0f);
    EXPECT_EQ(view.Top, 0.0f);
    EXPECT_EQ(view.Right, 800.0f);
    EXPECT_EQ(view.Bottom, 600.0f);
    EXPECT_EQ(m_application->GetRootScene()->GetSize().X, 800.0f);
    EXPECT_EQ(m_application->GetRootScene()->GetSize().Y, 600.0f);
}

// Test that after a 200 ms stall play mode passes 49 ms to the scene and the listener, and edit
// mode 2 the whole 200 ms.
TEST_F(ApplicationFrameTest, PlayModeLimitsAStalledFrame)
{
    StartTestClock();
    struct Case {
        int editorMode;
        int expected;
    };
    for (const Case c : {Case{0, 49}, Case{2, 200}, Case{0, 20}}) {
        g_now += c.expected == 20 ? 20000 : 200000;
        Vell::SetEditorMode(c.editorMode);
        m_application->Update();
        EXPECT_EQ(m_application->GetFrameTime(), c.expected) << "edit mode " << c.editorMode;
    }
    EXPECT_EQ(m_listener.heard, (std::vector<std::string>{"update 49", "update 200", "update 20"}));
}

// Test what a few frames draw: the clear colour, the root scene's text, never the skin scene, and
// the statistics overlay only while it is shown.
TEST_F(ApplicationFrameTest, FramesDrawTheRootSceneAndTheOverlay)
{
    m_application->SetClearColor(Vell::Color(0xFF203040u));
    m_application->GetRootScene()->GetChildren().Add(MakeText("WW", 400.0f, 300.0f));
    m_application->GetSkinScene()->GetChildren().Add(MakeText("WW", 400.0f, 450.0f));
    for (int i = 0; i < 3; ++i)
        RunFrame();
    ASSERT_EQ(m_capture.frames, 3);
    ASSERT_EQ(m_capture.width, 800u);
    const std::uint32_t clear = 0xFF203040u;
    EXPECT_EQ(m_capture.At(799, 599) & 0x00FFFFFF, clear & 0x00FFFFFF);
    EXPECT_GT(m_capture.CountOther(400, 300, 600, 360, clear), 50) << "the root scene's text";
    EXPECT_EQ(m_capture.CountOther(400, 450, 600, 510, clear), 0) << "skins are not drawn";
    EXPECT_EQ(m_capture.CountOther(0, 0, 200, 100, clear), 0) << "no overlay";
    EXPECT_EQ(m_listener.heard.size(), 3u);

    m_application->SetStatisticsShown(true);
    RunFrame();
    EXPECT_GT(m_capture.CountOther(0, 0, 200, 100, clear), 50) << "the overlay";
}

// Test that the frame steps play a scene file's timeline: a text moving from x 100 to x 500 over
// 10 frames (500 ms) is drawn where its animation has taken it.
TEST_F(ApplicationFrameTest, FramesPlayALoadedScene)
{
    const std::string path = FileTest::TestDirectory() + "/menu.scene";
    FileTest::SharedBundleRoot().Put(path, R"(
"Vell::Scene" {
    Name "menu"
    Actors [
        "Vell::Text" {
            Name "title"
            Text "WW"
            FontSize 48.00000
            Pivot [ 0.00000 0.00000 ]
            Size [ 200.00000 60.00000 ]
            Animators [
                "Vell::TypedAnimator<Vell::Vector2>" {
                    Property "Position@Vell::Graphic"
                    Frames [ 0 10 ]
                    Attributes [ 0 0 ]
                    Keys [ [ 100.00000 300.00000 ] [ 500.00000 300.00000 ] ]
                }
            ]
        }
    ]
}
)");
    Vell::Actor* menu = Vell::LoadActor(path);
    m_application->GetRootScene()->GetChildren().Add(menu);
    menu->PlayFromFrame(0);
    KernelSetPerformanceCounterSource(&FakeCounter, &FakeFrequency);
    m_application->GetFrameTimer().Reset();
    Vell::SetEditorMode(0);
    const std::uint32_t black = 0xFF000000u;

    RunFrame();
    EXPECT_GT(m_capture.CountOther(100, 300, 300, 360, black), 50) << "at the start";
    EXPECT_EQ(m_capture.CountOther(500, 300, 700, 360, black), 0);
    for (int frame = 0; frame < 13; ++frame) {
        g_now += 40000;
        RunFrame();
    }
    EXPECT_EQ(m_capture.CountOther(100, 300, 300, 360, black), 0) << "moved away";
    EXPECT_GT(m_capture.CountOther(500, 300, 700, 360, black), 50) << "at the end";
    EXPECT_EQ(m_capture.frames, 14);
    EXPECT_EQ(m_listener.heard.back(), "update 40");
}

// Test the overlay's lines: every line of the full mode in order (no Lua state: no coroutines),
// frames and draw calls only in the short mode, nothing in mode 0.
TEST_F(ApplicationFrameTest, StatisticsLines)
{
    m_application->GetRootScene()->GetChildren().Add(MakeText("a", 0.0f, 0.0f));
    RunFrame();
    std::istringstream full(m_application->GetStatisticsText());
    std::vector<std::string> prefixes;
    for (std::string line; std::getline(full, line);)
        prefixes.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(prefixes, (std::vector<std::string>{"Actors", "Threads", "Memory", "Textures", "Sounds", "Draw calls", "FPS"}));
    const std::string text = m_application->GetStatisticsText();
    EXPECT_NE(text.find("Actors: 2 / "), std::string::npos) << text;
    EXPECT_NE(text.find("Threads: 0\n"), std::string::npos) << text;

    m_application->SetStatisticsMode(2);
    const std::string brief = m_application->GetStatisticsText();
    m_application->SetStatisticsMode(Application::kStatisticsNone);
    EXPECT_EQ(m_application->GetStatisticsText(), "");
    m_application->SetStatisticsMode(Application::kStatisticsFull);
    EXPECT_EQ(brief.rfind("FPS: ", 0), 0u) << brief;
    EXPECT_NE(brief.find("\nDraw calls: "), std::string::npos) << brief;
}

// Test the media-error screen: its texts by status, and nothing drawn without a media error (the
// only status this platform's file system reports).
TEST_F(ApplicationFrameTest, MediaErrorScreen)
{
    const std::string product = Vell::VarManager::Instance()->GetString("ProductName");
    EXPECT_EQ(Application::GetMediaErrorText(-23),
              "The disc could not be read. Refer to the Wii Operations Manual for details.");
    EXPECT_EQ(Application::GetMediaErrorText(-4), "Please insert the " + product + " disc.");
    EXPECT_EQ(Application::GetMediaErrorText(-5), "Please insert the " + product + " disc.");
    EXPECT_EQ(Application::GetMediaErrorText(-6), "Unknown media error");

    EXPECT_FALSE(m_application->ShowMediaError());
    EXPECT_EQ(m_capture.frames, 0);
    EXPECT_TRUE(Application::OnMediaError(nullptr));
}

// Test that the particle emitters read the application's frame timer: births slow to 0.4 of
// Number once the timer counted 44 frames or fewer in the last whole second.
TEST_F(ApplicationFrameTest, EmittersSlowDownWithTheFrameTimer)
{
    StartTestClock();
    Vell::SetEditorMode(0);
    auto* emitter = new Vell::ParticleEmitter;
    emitter->SetNumber(10.0f);
    m_application->GetRootScene()->GetChildren().Add(emitter);
    // The first update simulates TimeShift (0) ahead; then 40 ms steps owe 0.4 particles each.
    m_application->Update();
    auto step = [&](std::int64_t microseconds) {
        g_now += microseconds;
        const float before = emitter->GetEmissionAccumulator();
        m_application->Update();
        return emitter->GetEmissionAccumulator() - before;
    };
    EXPECT_NEAR(step(40000), 0.4f, 1e-4f) << "no whole second counted yet";
    step(1000000);
    ASSERT_GE(m_application->GetFrameTimer().GetFramesPerSecond(), 0);
    ASSERT_LE(m_application->GetFrameTimer().GetFramesPerSecond(), 44);
    EXPECT_NEAR(step(40000), 0.16f, 1e-4f);
}

// Test that a frame reaches the focus manager (its input delay counts down by the frame time)
// and draws the cursor of the graphic under player 0's pointer over the scene.
TEST_F(ApplicationFrameTest, AFrameUpdatesTheFocusAndDrawsTheCursors)
{
    ASSERT_TRUE(Vell::GetPlayerInputDevice(0)->IsAvailable());
    StartTestClock();
    auto* backdrop = new ActorTest::Box("backdrop");
    backdrop->SetPivot(0.0f, 0.0f);
    backdrop->SetPosition(-10.0f, -10.0f);
    backdrop->SetSize(820.0f, 620.0f);
    m_application->GetRootScene()->GetChildren().Add(backdrop);
    backdrop->SetCursor(0, UiTest::CursorGraphic("pointer").get());
    Vell::FocusManager* focus = m_application->GetFocusManager();
    focus->SetInputDelay(100);

    RunFrame();
    g_now += 40000;
    ActorTest::Log().clear();
    RunFrame();
    EXPECT_EQ(focus->GetInputDelay(), 60);
    EXPECT_EQ(ActorTest::LogOf("draw "), (std::vector<std::string>{"backdrop", "pointer"})) << "the cursor on top";

    focus->SetInputDelay(0);
    m_application->GetRootScene()->GetChildren().Resize(0);
    m_application->GetCursorManager()->Clear();
}

class ApplicationSoundTest : public ApplicationFrameTest, protected SoundTest::ManualMix {};

// Test that deactivating the game window pauses the MASTER group at once, in the FMOD stand-in
// as well, which silences everything, and that activating it resumes the group.
TEST_F(ApplicationSoundTest, DeactivationPausesTheMasterGroup)
{
    const std::string hum = SoundTest::PutSound("hum.wav", SoundTest::Constant(4410, 1, 8192), 1);
    const int handle = Sounds().PlaySound(Vell::SoundGroupType::SFX, hum);
    Sounds().SetChannelLoopCount(handle, -1);
    Sounds().ResumeChannel(handle, 0.0f);
    FMOD_CHANNELGROUP* master = Sounds().GetGroup(Vell::SoundGroupType::MASTER)->GetFModGroup();
    auto heard = [&] { return SoundFiles::Peak(Mix(100)) > 0.0f; };
    auto fmodPaused = [&] {
        FMOD_BOOL paused = 0;
        EXPECT_EQ(FMOD_ChannelGroup_GetPaused(master, &paused), FMOD_OK);
        return paused != 0;
    };
    ASSERT_TRUE(heard());

    ::SendMessageA(GameWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(Sounds().GetGroup(Vell::SoundGroupType::MASTER)->IsPaused());
    EXPECT_TRUE(fmodPaused());
    EXPECT_FALSE(heard());

    ::SendMessageA(GameWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(Sounds().GetGroup(Vell::SoundGroupType::MASTER)->IsPaused());
    EXPECT_FALSE(fmodPaused());
    EXPECT_TRUE(heard());
}

// Test that a frame updates the sound system by its frame time in seconds (a group's fade moves
// by 40 ms of its 500), and that the overlay shows the sound memory against its budget.
TEST_F(ApplicationSoundTest, FramesUpdateTheSoundInSecondsAndShowItsMemory)
{
    const std::string hum = SoundTest::PutSound("hum.wav", SoundTest::Constant(4410, 1, 8192), 1);
    const int handle = Sounds().PlaySound(Vell::SoundGroupType::SFX, hum);
    Sounds().SetChannelLoopCount(handle, -1);
    Sounds().ResumeChannel(handle, 0.0f);
    StartTestClock();
    Vell::SetEditorMode(0);
    Sounds().PauseGroup(Vell::SoundGroupType::SFX, 0.5f);
    g_now += 40000;
    m_application->Update();
    ASSERT_EQ(m_application->GetFrameTime(), 40);
    EXPECT_NEAR(FModGroupVolume(Vell::SoundGroupType::SFX), 0.92f, 1e-4f);

    Sounds().SetMemoryBudget(3u * 1048576u);
    const std::string text = m_application->GetStatisticsText();
    const std::string line = Vell::Sprintf("Sounds: %.1f of 3.0 Mb\n", Sounds().GetMemoryUsage() / 1048576.0);
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

using ApplicationDeathTest = ::testing::Test;

// Test that a frame step before Initialize is fatal.
TEST_F(ApplicationDeathTest, FrameStepsNeedInitialize)
{
    EXPECT_EXIT(Application::Instance()->Update(), ::testing::ExitedWithCode(1), "Application is not initialized");
    EXPECT_EXIT(Application::Instance()->Render(), ::testing::ExitedWithCode(1), "Application is not initialized");
}

// Test the translation of texts through the application's dictionary.
TEST(Localize, TranslatesDollarKeysThroughTheDictionary)
{
    const FileTest::TempDir& root = FileTest::SharedBundleRoot();
    const std::string directory = FileTest::TestDirectory();
    root.Put(directory + "/Words.txt", "[TITLE]Lumaray\n[EMPTY]\n[Plain]plain text");
    Application* application = Application::Instance();
    application->GetDictionary()->Load(directory + "/Words.txt");
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"$TITLE", "Lumaray"}, {"TITLE", "Lumaray"},  {"$MISSING", "$MISSING"},
        {"$EMPTY", "$EMPTY"},  {"$plain", "$plain"},  {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vell::Localize(c.text), c.expected) << c.text;
    application->SetTranslationsSuppressed(true);
    EXPECT_EQ(Vell::Localize("$TITLE"), "");
    EXPECT_EQ(Vell::Localize("$MISSING"), "$MISSING");
    application->SetTranslationsSuppressed(false);

    // LoadDictionary starts afresh from "Dictionary.txt", when there is one.
    application->LoadDictionary();
    EXPECT_EQ(Vell::Localize("$TITLE"), "$TITLE");
    root.Put("Dictionary.txt", "[TITLE]Dictionary title");
    application->LoadDictionary();
    std::filesystem::remove(root / "Dictionary.txt");
    EXPECT_EQ(Vell::Localize("$TITLE"), "Dictionary title");
    application->LoadDictionary();
}

} // namespace
