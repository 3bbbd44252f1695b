/*
 * Tests the platform renderer's frame brackets, context selection and sizing, draw counting,
 * resource discarding and blend-mode mapping against a recording renderer that logs every call it
 * receives. The fixture installs that renderer and an 800 x 600 fixed game window as the subsystem
 * instances in SetUp, and removes them in TearDown after closing any open frame and destroying
 * every context. Borderless popup windows from TestWindows give each context its size. MakeMain
 * and MakeView create contexts on those windows, and MakeMain also clears the log so a test sees
 * only its own calls. Fatal misuse is checked with death tests that expect exit code 1 and the
 * assertion text.
 */
#include "PlatformRenderer.h"

#include "../../Common/FileTestSupport.h"

#include "BlendMode.h"
#include "DiscardableResource.h"
#include "RecordingRenderer.h"
#include "Texture.h"
#include "ZoraCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A texture with no system handle, for draws that only need a non-null texture pointer to go
// ahead.
class DummyTexture : public Vell::Texture {
public:
    void* GetSystemHandle() override { return nullptr; }
};

// Hands every message to the default handler, so the test windows do nothing beyond a plain
// window.
LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Windows whose client areas give the contexts their sizes.
class TestWindows {
public:
    // Registers the class under kClass with only size, procedure and name set; Create depends on
    // this registration.
    TestWindows()
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PlainProcedure;
        wc.lpszClassName = kClass;
        ::RegisterClassExA(&wc);
    }
    // Windows are destroyed before the class is unregistered, because Windows refuses to
    // unregister a class while windows of it still exist.
    ~TestWindows()
    {
        for (HWND window : m_windows)
            ::DestroyWindow(window);
        ::UnregisterClassA(kClass, nullptr);
    }
    HWND Create(int width, int height)
    {
        // A WS_POPUP window has no border or caption, so its client area is exactly width x
        // height, which is the size the contexts later read.
        HWND window =
            ::CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
        // Recorded so the destructor can destroy it.
        m_windows.push_back(window);
        return window;
    }

private:
    static constexpr char kClass[] = "Renderer Test Window";
    std::vector<HWND> m_windows;
};

class PlatformRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        SubsystemBase<PlatformRenderer>::SetInstance(&m_renderer);
        SubsystemBase<GameRenderWindow>::SetInstance(&m_gameWindow);
    }
    // Closes a frame a test left open, then destroys the contexts while this renderer is still the
    // installed instance.
    void TearDown() override
    {
        if (PlatformRenderer::IsInFrame())
            m_renderer.EndFrame();
        m_renderer.DestroyAllRenderContexts();
        SubsystemBase<PlatformRenderer>::SetInstance(nullptr);
        SubsystemBase<GameRenderWindow>::SetInstance(nullptr);
    }

    // The game window's context made the main one, and the log emptied.
    RecordingRenderContext* MakeMain()
    {
        // The cast relies on the recording renderer creating RecordingRenderContext objects for
        // every context.
        auto* main = static_cast<RecordingRenderContext*>(m_renderer.CreateRenderContext(m_windows.Create(800, 600), false));
        m_renderer.SetMainRenderContext(main);
        // Becoming main records a setup and two presented frames (see the first test), so the log
        // is cleared to leave each test only its own calls.
        m_renderer.ClearCalls();
        return main;
    }
    RecordingRenderContext* MakeView(int width, int height)
    {
        return static_cast<RecordingRenderContext*>(
            m_renderer.CreateRenderContext(m_windows.Create(width, height), false));
    }

    // Members are destroyed in reverse order, so the windows outlive the renderer and the contexts
    // built on them.
    TestWindows m_windows;
    FixedGameRenderWindow m_gameWindow{800, 600};
    RecordingRenderer m_renderer;
};

using Lines = std::vector<std::string>;

// The log is cleared after creation but before SetMainRenderContext, so this test sees everything
// that promoting a context to main does.
TEST_F(PlatformRendererTest, ANewMainContextStartsWithTwoBlackPresentedFrames)
{
    auto* main = static_cast<RecordingRenderContext*>(m_renderer.CreateRenderContext(m_windows.Create(800, 600), false));
    m_renderer.ClearCalls();
    m_renderer.SetMainRenderContext(main);

    const Lines frame = {"Context.BeginRenderFrame", "OnBeginFrame",    "SetViewport (0,0) (800,600)",
                         "SetClipRect (0,0) (800,600)", "ClearScreen #FF000000", "SetCurrentTexture (nil) 0",
                         "OnEndFrame",              "Context.EndRenderFrame", "FinishFrame presented"};
    // The context is made current, the viewport is set twice and the clip once, and then the two
    // frames follow, each cleared to opaque black and presented.
    Lines expected = {"Context.MakeCurrent", "SetViewport (0,0) (800,600)", "SetViewport (0,0) (800,600)",
                      "SetClipRect (0,0) (800,600)"};
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.insert(expected.end(), frame.begin(), frame.end());
    Lines lines = m_renderer.GetLines();
    lines[0] = "Context.MakeCurrent"; // without the address
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(main->GetPresentCount(), 2);
    EXPECT_EQ(m_renderer.GetMainRenderContext(), main);
    EXPECT_EQ(m_renderer.GetCurrentRenderContext(), main);
    EXPECT_TRUE(m_renderer.GetViolations().empty());
}

// Ending with no open frame fails, and so does beginning inside one. The failed nested BeginFrame
// leaves the first frame open, so the EndFrame that follows is valid.
TEST_F(PlatformRendererTest, FramesDoNotNestAndOnlyAnOpenFrameEnds)
{
    MakeMain();
    EXPECT_EQ(FileTest::FailureOf([&] { m_renderer.EndFrame(); }), "<assertion>");
    m_renderer.BeginFrame();
    EXPECT_EQ(FileTest::FailureOf([&] { m_renderer.BeginFrame(); }), "<assertion>");
    EXPECT_TRUE(PlatformRenderer::IsInFrame());
    m_renderer.EndFrame();
    EXPECT_FALSE(PlatformRenderer::IsInFrame());
}

TEST_F(PlatformRendererTest, FramesCountTheirDrawCallsAndSkipTheSceneWhileTheDeviceIsNotReady)
{
    RecordingRenderContext* main = MakeMain();
    DummyTexture texture;
    m_renderer.BeginFrame();
    EXPECT_TRUE(PlatformRenderer::IsInFrame());
    m_renderer.DrawAabb2d({0, 0}, {1, 1}, Vell::Color(0xFFFFFFFFu), true);
    m_renderer.DrawTexturedRect2d(&texture, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 0.0f, {1, 1}, Vell::Color(0xFFFFFFFFu),
                                  CombineMode::Modulate);
    EXPECT_EQ(m_renderer.GetDrawCallCount(), 2);
    m_renderer.EndFrame();
    EXPECT_FALSE(PlatformRenderer::IsInFrame());
    EXPECT_EQ(m_renderer.GetDrawCallCount(), 2);
    m_renderer.BeginFrame();
    // The count is reset by BeginFrame and not by EndFrame, so it can still be read after a frame
    // has ended.
    EXPECT_EQ(m_renderer.GetDrawCallCount(), 0);
    m_renderer.EndFrame();

    // A lost device: no scene, no present, and the frame counts as presented.
    m_renderer.SetDeviceReady(false);
    // Cleared so the name counts below cover only the frame drawn with the device lost.
    m_renderer.ClearCalls();
    m_renderer.BeginFrame();
    m_renderer.ClearScreen(Vell::Color(0xFF000000u));
    m_renderer.EndFrame();
    const Lines names = m_renderer.GetNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Context.BeginRenderFrame"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Context.EndRenderFrame"), 0);
    EXPECT_EQ(m_renderer.GetLines().back(), "FinishFrame presented");

    // A present that finds the device lost is reported to FinishFrame.
    m_renderer.SetDeviceReady(true);
    // Makes this context's next present report failure.
    main->SetPresentResult(false);
    m_renderer.BeginFrame();
    m_renderer.EndFrame();
    EXPECT_EQ(m_renderer.GetLines().back(), "FinishFrame lost");
    EXPECT_TRUE(m_renderer.GetViolations().empty());
}

TEST_F(PlatformRendererTest, MisusedBracketsAndContextsAreFatal)
{
    MakeMain();
    // Each EXPECT_EXIT runs its statement in a child process, so the double BeginFrame does not
    // leave this process inside a frame, and the EndFrame below still finds no frame open.
    EXPECT_EXIT(
        {
            m_renderer.BeginFrame();
            m_renderer.BeginFrame();
        },
        testing::ExitedWithCode(1), "Assertion failed in file \"ZoraSources/Common/PlatformRenderer\"");
    EXPECT_EXIT(m_renderer.EndFrame(), testing::ExitedWithCode(1),
                "Assertion failed in file \"ZoraSources/Common/PlatformRenderer\"");
    // Built directly and never passed through CreateRenderContext, so the renderer does not hold
    // it and destroying it asserts.
    RecordingRenderContext foreign(m_renderer, nullptr, Vell::IntVector2(1, 1), false);
    EXPECT_EXIT(m_renderer.DestroyRenderContext(&foreign), testing::ExitedWithCode(1),
                "Assertion failed in file \"ZoraSources/Common/PlatformRenderer\"");
}

TEST_F(PlatformRendererTest, APopWithoutAPushIsFatalInsteadOfReadingPastTheStack)
{
    // One balanced push and pop brings the world back to identity after the translation; the
    // second pop below finds nothing left to pop.
    m_renderer.PushTransform(false);
    m_renderer.MultiplyWorldTransform(Vell::Matrix32::MakeTranslation({5, 6}));
    m_renderer.PopTransform(false);
    EXPECT_EQ(m_renderer.GetWorld(), Vell::Matrix32::Identity());
    EXPECT_EXIT(m_renderer.PopTransform(false), testing::ExitedWithCode(1),
                "ZoraSources/Common/PlatformRenderer.*\n.*PopTransform: the transform stack is empty");
}

TEST_F(PlatformRendererTest, MissingSubsystemInstancesAreTheCommonAssertion)
{
    // With the game window gone, falling back to its size reaches the missing-instance assertion.
    SubsystemBase<GameRenderWindow>::SetInstance(nullptr);
    // A context that cannot tell its size makes the frame fall back to the game window's.
    auto* unsized = static_cast<RecordingRenderContext*>(m_renderer.CreateRenderContext(nullptr, false));
    m_renderer.SetRenderContext(unsized);
    EXPECT_EXIT(m_renderer.ResetViewport(), testing::ExitedWithCode(1),
                "Assertion failed in file \"ZoraSources/Common/ZoraCommon\", line 60");
    // ApplyBlendMode reaches the renderer through its subsystem instance, so clearing that
    // instance stops it at the same assertion.
    SubsystemBase<PlatformRenderer>::SetInstance(nullptr);
    EXPECT_EXIT(Vell::ApplyBlendMode(Vell::BlendMode::Add), testing::ExitedWithCode(1),
                "Assertion failed in file \"ZoraSources/Common/ZoraCommon\", line 60");
}

TEST_F(PlatformRendererTest, SelectingAContextMakesItCurrentOnlyWhenItChanges)
{
    RecordingRenderContext* main = MakeMain();
    RecordingRenderContext* view = MakeView(320, 200);
    m_renderer.ClearCalls();

    // Main is already current after MakeMain, so selecting it records nothing. Of the view calls,
    // only the first records MakeCurrent. Passing nullptr brings back main, which is the second
    // MakeCurrent.
    m_renderer.SetRenderContext(main);
    EXPECT_TRUE(m_renderer.GetCalls().empty());
    m_renderer.SetRenderContext(view);
    m_renderer.SetRenderContext(view);
    m_renderer.SetRenderContext(nullptr);
    const std::vector<RenderCall> made = m_renderer.GetCalls("Context.MakeCurrent");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].Context, view);
    EXPECT_EQ(made[1].Context, main);
    EXPECT_EQ(m_renderer.GetCurrentRenderContext(), main);
}

TEST_F(PlatformRendererTest, AFrameCoversTheWholeContextItDrawsInto)
{
    MakeMain();
    RecordingRenderContext* view = MakeView(1280, 720);

    // A level view larger than the 800 x 600 game window.
    m_renderer.SetRenderContext(view);
    m_renderer.SetViewRect({0, 0}, {2560, 1440});
    m_renderer.BeginFrame();
    EXPECT_EQ(m_renderer.GetViewportSize(), Vell::IntVector2(1280, 720));
    EXPECT_EQ(m_renderer.GetClipSize(), Vell::IntVector2(1280, 720));
    m_renderer.EndFrame();
    m_renderer.SetRenderContext(nullptr);
    // Once deselected, the current context is main again, so the viewport returns to its 800 x
    // 600.
    EXPECT_EQ(m_renderer.GetViewportSize(), Vell::IntVector2(800, 600));

    // After the view's window grew and its context was rebuilt for it.
    RECT frame{};
    ::GetWindowRect(view->GetWindow(), &frame);
    ::MoveWindow(view->GetWindow(), frame.left, frame.top, 1600, 900, FALSE);
    // The rebuild reads the resized window, so the next frame covers 1600 x 900.
    view->SetFullscreen(false);
    m_renderer.SetRenderContext(view);
    m_renderer.BeginFrame();
    EXPECT_EQ(m_renderer.GetViewportSize(), Vell::IntVector2(1600, 900));
    m_renderer.EndFrame();
    m_renderer.SetRenderContext(nullptr);

    // A context that cannot tell its size: the game window's.
    view->SetSize(Vell::IntVector2(0, 0));
    m_renderer.SetRenderContext(view);
    m_renderer.BeginFrame();
    EXPECT_EQ(m_renderer.GetViewportSize(), Vell::IntVector2(800, 600));
    m_renderer.EndFrame();
    EXPECT_TRUE(m_renderer.GetViolations().empty());
}

TEST_F(PlatformRendererTest, AViewMayDrawItsBackgroundBeforeBeginFrame)
{
    MakeMain();
    RecordingRenderContext* view = MakeView(640, 480);
    DummyTexture texture;

    // The editor's order: background, resources, then the frame.
    m_renderer.SetRenderContext(view);
    m_renderer.SetViewRect({0, 0}, {640, 480});
    m_renderer.ClearScreen(Vell::Color(0xFF808080u));
    m_renderer.DrawAabb2d({0, 0}, {640, 480}, Vell::Color(0xFF404040u), true);
    m_renderer.DrawAabb2d({0, 0}, {640, 480}, Vell::Color(0xFF000000u), false);
    EXPECT_FALSE(PlatformRenderer::IsInFrame()) << "textures may still be loaded here";
    m_renderer.BeginFrame();
    m_renderer.DrawTexturedRect2d(&texture, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 0.0f, {1, 1}, Vell::Color(0xFFFFFFFFu),
                                  CombineMode::Modulate);
    // All four draws count: the three background draws before BeginFrame and the textured one
    // inside it. This is although BeginFrame otherwise starts the count at zero.
    EXPECT_EQ(m_renderer.GetDrawCallCount(), 4);
    m_renderer.EndFrame();
    m_renderer.SetRenderContext(nullptr);

    // gtest builds the streamed message only when the expectation fails, so front() is read only
    // when there is at least one violation.
    EXPECT_TRUE(m_renderer.GetViolations().empty()) << m_renderer.GetViolations().front();
    EXPECT_EQ(view->GetPresentCount(), 1);
    std::size_t scenes = 0;
    std::size_t hooks = 0;
    for (const RenderCall& call : m_renderer.GetCalls()) {
        scenes += call.Name == "Context.BeginRenderFrame";
        hooks += call.Name == "OnBeginFrame";
    }
    // The early background drawing did not open a scene of its own, so the whole sequence has one
    // scene and one OnBeginFrame.
    EXPECT_EQ(scenes, 1u);
    EXPECT_EQ(hooks, 1u);

    // A preview with nothing to show draws its background only: leaving the context presents it.
    m_renderer.SetRenderContext(view);
    m_renderer.ClearScreen(Vell::Color(0xFF808080u));
    m_renderer.SetRenderContext(nullptr);
    // Leaving a context that has had only background drawn still presents it, so the count rises
    // to 2 without any BeginFrame.
    EXPECT_EQ(view->GetPresentCount(), 2);
    // The current context is main again here, and a full frame on it still runs without
    // violations.
    m_renderer.BeginFrame();
    m_renderer.EndFrame();
    EXPECT_TRUE(m_renderer.GetViolations().empty()) << m_renderer.GetViolations().front();
}

TEST_F(PlatformRendererTest, TexturedDrawsWithoutATextureDrawNothing)
{
    MakeMain();
    DummyTexture texture;
    const Vell::Vector2 quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vell::Color colors[4] = {Vell::Color(0xFFFFFFFFu), Vell::Color(0xFFFFFFFFu), Vell::Color(0xFFFFFFFFu),
                                   Vell::Color(0xFFFFFFFFu)};
    const float quad3d[12] = {};
    // The draws below are made outside a frame. Each one, including a masked fan missing either of
    // its two textures, must record no call and leave this count unchanged.
    const int drawCalls = m_renderer.GetDrawCallCount();
    m_renderer.DrawTexturedRect2d(nullptr, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 0.0f, {1, 1}, colors[0],
                                  CombineMode::Modulate);
    m_renderer.DrawTexturedRectCentered(nullptr, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 0.0f, {1, 1}, colors[0],
                                        CombineMode::Modulate);
    m_renderer.DrawTexturedQuad2D(nullptr, quad, quad, colors, CombineMode::Modulate);
    m_renderer.DrawTexturedQuad3D(nullptr, quad3d, quad, colors, CombineMode::Modulate);
    m_renderer.DrawMaskedTriangleFans2d(&texture, nullptr, quad, quad, quad, 4, colors[0]);
    m_renderer.DrawMaskedTriangleFans2d(nullptr, &texture, quad, quad, quad, 4, colors[0]);
    EXPECT_TRUE(m_renderer.GetCalls().empty()) << m_renderer.GetLines().front();
    EXPECT_EQ(m_renderer.GetDrawCallCount(), drawCalls);
}

TEST_F(PlatformRendererTest, DestroyingContextsTellsTheImplementationAndReleasesTheDevicesLast)
{
    RecordingRenderContext* main = MakeMain();
    RecordingRenderContext* view = MakeView(10, 10);
    // Destroying a non-main context keeps main registered and current.
    m_renderer.DestroyRenderContext(view);
    EXPECT_EQ(m_renderer.GetRenderContexts(), std::vector<RenderContext*>{main});
    EXPECT_EQ(m_renderer.GetCurrentRenderContext(), main);

    RecordingRenderContext* second = MakeView(10, 10);
    m_renderer.ClearCalls();
    m_renderer.DestroyAllRenderContexts();
    const std::vector<RenderCall> destroyed = m_renderer.GetCalls("OnRenderContextDestroyed");
    ASSERT_EQ(destroyed.size(), 2u);
    char first[32];
    // Args holds the context pointer as "%p" prints it, so the expected strings are formatted the
    // same way. main comes first and second last, in creation order.
    std::snprintf(first, sizeof first, "%p", static_cast<void*>(main));
    char last[32];
    std::snprintf(last, sizeof last, "%p", static_cast<void*>(second));
    EXPECT_EQ(destroyed[0].Args, first);
    EXPECT_EQ(destroyed[1].Args, last);
    // Devices are released only after every context has been reported destroyed.
    EXPECT_EQ(m_renderer.GetNames().back(), "ReleaseDevices");
    EXPECT_TRUE(m_renderer.GetRenderContexts().empty());
    EXPECT_EQ(m_renderer.GetCurrentRenderContext(), nullptr);
    EXPECT_EQ(m_renderer.GetMainRenderContext(), nullptr);
}

TEST_F(PlatformRendererTest, DiscardableResourcesAreDiscardedInRegistrationOrder)
{
    struct Resource : DiscardableResource {
        Resource(std::string& log, char name) : log(log), name(name) {}
        void Discard() override { log += name; }
        std::string& log;
        char name;
    };
    std::string log;
    Resource a(log, 'a');
    Resource b(log, 'b');
    Resource c(log, 'c');
    // Each registration counts. a is registered twice, so one unregister still leaves one a. The
    // second unregister of b finds nothing. Discarding then runs a before c.
    for (Resource* resource : {&a, &b, &a, &c})
        m_renderer.RegisterDiscardableResource(resource);
    m_renderer.UnregisterDiscardableResource(&a);
    m_renderer.UnregisterDiscardableResource(&b);
    m_renderer.UnregisterDiscardableResource(&b);
    m_renderer.DiscardResources();
    EXPECT_EQ(log, "ac");
}

TEST_F(PlatformRendererTest, CentredRectanglesAndViewRectanglesPassTheirCorners)
{
    MakeMain();
    DummyTexture texture;
    // The two corners are passed to the projection as given.
    m_renderer.SetViewRect({-10, 20}, {30, 40});
    EXPECT_EQ(m_renderer.GetLines().back(), "SetOrthoProjection -10 20 30 40");
    m_renderer.BeginFrame();
    m_renderer.DrawTexturedRectCentered(&texture, {10, 20}, {4, 6}, {0, 0}, {1, 1}, 30.0f, {2, 2},
                                        Vell::Color(0xFF00FF00u), CombineMode::Silhouette);
    m_renderer.EndFrame();
    const std::vector<RenderCall> draws = m_renderer.GetCalls("DrawTexturedRect2d");
    ASSERT_EQ(draws.size(), 1u);
    // The rectangle centred at (10,20) of size (4,6) becomes corners (10-2,20-3)-(10+2,20+3) =
    // (8,17)-(12,23). Rotation and scale pass through unchanged, and Silhouette is written as mode
    // 2.
    EXPECT_EQ(draws[0].Args, "(8,17)-(12,23) uv (0,0)-(1,1) rot 30 scale (2,2) #FF00FF00 mode 2");
}

TEST_F(PlatformRendererTest, BlendModesMapToFactorsAndCombineModes)
{
    using Vell::BlendMode;
    struct Case {
        int mode;
        BlendFactor source;
        BlendFactor destination;
        CombineMode combine;
    };
    // Only modes 7 and 8 change the combine mode. Out-of-range values such as -1 and 1000 behave
    // like 0, 1 and 9: source alpha over its inverse, with Modulate.
    const Case cases[] = {
        {0, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CombineMode::Modulate},
        {1, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CombineMode::Modulate},
        {2, BlendFactor::SrcAlpha, BlendFactor::One, CombineMode::Modulate},
        {3, BlendFactor::DestColor, BlendFactor::InvSrcAlpha, CombineMode::Modulate},
        {4, BlendFactor::DestColor, BlendFactor::One, CombineMode::Modulate},
        {5, BlendFactor::DestColor, BlendFactor::Zero, CombineMode::Modulate},
        {6, BlendFactor::DestColor, BlendFactor::SrcColor, CombineMode::Modulate},
        {7, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CombineMode::Silhouette},
        {8, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CombineMode::Opaque},
        {9, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CombineMode::Modulate},
        {-1, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CombineMode::Modulate},
        {1000, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CombineMode::Modulate},
    };
    for (const Case& c : cases) {
        const auto mode = static_cast<BlendMode>(c.mode);
        EXPECT_EQ(Vell::BlendModeToCombineMode(mode), c.combine) << c.mode;
        Vell::ApplyBlendMode(mode);
        // ApplyBlendMode needs no context or frame. Its last recorded call is SetBlendFactors,
        // with both factors written as their integer values.
        const RenderCall& call = m_renderer.GetCalls().back();
        EXPECT_EQ(call.Name, "SetBlendFactors");
        EXPECT_EQ(call.Args, std::to_string(static_cast<int>(c.source)) + " " +
                                 std::to_string(static_cast<int>(c.destination)))
            << c.mode;
    }
}

} // namespace
