// The render window base in a real toolkit window: what a frame draws (read through the
// presenter), the back buffer following the window's size, wheel zoom and its anchor (the pointer,
// or the corner of a window not on the screen yet), space-bar panning with the mouse capture, and
// what a non-interactive window leaves alone.
#include "EditorTestSupport.h"
#include "RenderWindow.h"
#include "TopLevelFirstShow.h"

#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using EditorTest::PumpUntil;
using EditorTest::TestFrame;
using VellStudio::RenderWindow;

// A render window whose world the test chooses.
class TestRenderWindow : public RenderWindow {
public:
    TestRenderWindow(wxWindow* parent, const wxSize& size, bool interactive)
        : RenderWindow(parent, wxID_ANY, wxPoint(0, 0), size, 0, interactive)
    {
    }
    void SetWorld(const Vell::Aabb2& world, const Vell::Vector2& margin)
    {
        SetWorldRect(world);
        SetMargin(margin);
    }
};

// Paints the window and waits for the frame it presents.
bool PaintOnce(RenderWindow& window)
{
    const int before = window.GetLastFrame().Count;
    window.Refresh(false);
    window.Update();
    return PumpUntil([&] { return window.GetLastFrame().Count > before; });
}

constexpr std::uint32_t kGrey = 0xFF808080u;
constexpr std::uint32_t kWorld = 0xFF404040u;
constexpr std::uint32_t kBlack = 0xFF000000u;

class RenderWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_window)
            m_window->Destroy();
        EditorTest::PumpEvents();
    }

    TestRenderWindow& Make(const wxSize& size, bool interactive)
    {
        m_window = new TestRenderWindow(TestFrame(), size, interactive);
        PumpUntil([&] { return m_window->GetClientSize().x > 0; });
        return *m_window;
    }

    TestRenderWindow* m_window = nullptr;
};

// Test that a frame shows the grey background, the world rectangle filled dark grey and its black
// outline, at the places the view maps them to, in a window whose back buffer is its client size.
TEST_F(RenderWindowTest, DrawsTheWorldRectangleOnGrey)
{
    TestRenderWindow& window = Make(wxSize(200, 150), false);
    window.SetWorld(Vell::Aabb2(0.0f, 0.0f, 100.0f, 50.0f), Vell::Vector2(0.0f, 0.0f));
    window.CenterView();
    EXPECT_FLOAT_EQ(window.GetViewOrigin().X, -50.0f);
    EXPECT_FLOAT_EQ(window.GetViewOrigin().Y, -50.0f);
    ASSERT_TRUE(PaintOnce(window));

    const VellStudio::PresentedFrame& frame = window.GetLastFrame();
    ASSERT_EQ(frame.Width, 200);
    ASSERT_EQ(frame.Height, 150);
    EXPECT_EQ(frame.At(10, 10), kGrey);
    EXPECT_EQ(frame.At(199, 149), kGrey);
    EXPECT_EQ(frame.At(100, 75), kWorld);
    EXPECT_EQ(frame.At(52, 52), kWorld);
    // The outline's one-pixel lines fall on the pixel row or column of the world's edge or the one
    // before it, as the rasteriser rounds.
    EXPECT_TRUE(frame.At(50, 75) == kBlack || frame.At(49, 75) == kBlack);
    EXPECT_TRUE(frame.At(100, 50) == kBlack || frame.At(100, 49) == kBlack);
}

// Test that resizing the window rebuilds the back buffer at the new client size and keeps the
// origin within the world.
TEST_F(RenderWindowTest, TheBackBufferFollowsTheWindowSize)
{
    TestRenderWindow& window = Make(wxSize(160, 120), true);
    ASSERT_TRUE(PaintOnce(window));
    window.SetSize(wxSize(300, 200));
    ASSERT_TRUE(PumpUntil([&] { return window.GetSize() == wxSize(300, 200); }));
    ASSERT_TRUE(PaintOnce(window));
    const wxSize client = window.GetClientSize();
    EXPECT_EQ(window.GetLastFrame().Width, client.x);
    EXPECT_EQ(window.GetLastFrame().Height, client.y);
    const Vell::Aabb2 visible = window.GetVisibleRect();
    EXPECT_GE(visible.Left, 0.0f);
    EXPECT_LE(visible.Right, 800.0f);
}

wxMouseEvent Wheel(RenderWindow& window, int rotation)
{
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.SetEventObject(&window);
    return event;
}

// Test the wheel: one step in for a positive rotation, one out for zero or negative, stopping at
// the ends of the table; a non-interactive window lets the event go on unchanged.
TEST_F(RenderWindowTest, WheelZoomsInteractiveWindowsOnly)
{
    TestRenderWindow& window = Make(wxSize(200, 150), true);
    const struct {
        int rotation;
        int expected;
    } rows[] = {{120, 8}, {0, 7}, {-120, 6}};
    for (const auto& row : rows) {
        wxMouseEvent event = Wheel(window, row.rotation);
        window.GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(window.GetZoomIndex(), row.expected) << row.rotation;
    }
    for (int i = 0; i < 20; ++i) {
        wxMouseEvent event = Wheel(window, 120);
        window.GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(window.GetZoomIndex(), 15);

    window.Destroy();
    TestRenderWindow& still = Make(wxSize(200, 150), false);
    wxMouseEvent event = Wheel(still, 120);
    EXPECT_FALSE(still.GetEventHandler()->ProcessEvent(event));
    EXPECT_EQ(still.GetZoomIndex(), 7);
}

// Zooms the window in one step; how far the world point at the window point moved.
float ZoomIn(RenderWindow& window, const wxPoint& anchor)
{
    const Vell::Vector2 before = window.WindowToWorld(anchor.x, anchor.y);
    window.SetZoomIndex(window.GetZoomIndex() + 1);
    return std::sqrt((window.WindowToWorld(anchor.x, anchor.y) - before).GetLengthSquared());
}

// Zooms a window in a frame of its own while the frame's first show is held back and again once
// it is through, and ends the process: 0 when each zoom kept its anchor's world point in place,
// 1 otherwise (with what moved, and any warning of the toolkit, on stderr).
[[noreturn]] void ZoomBeforeAndAfterTheFirstShow()
{
    // The toolkit moves the pointer only once a top-level window of the program has been made:
    // this one is a tool window, of another kind than the frame below, whose show stays the first
    // of its kind (wxGTK holds back only those, knowing the frames of the kinds it has shown).
    auto* pointerHost = new wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(80, 60),
                                    wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW);
    pointerHost->Show();
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(200, 150), wxSize(500, 400));
    auto* window = new TestRenderWindow(frame, wxSize(400, 300), true);
    window->SetWorld(Vell::Aabb2(0.0f, 0.0f, 4096.0f, 4096.0f), Vell::Vector2(0.0f, 0.0f));
    window->CenterView();
    wxUIActionSimulator pointer;
    pointer.MouseMove(wxPoint(400, 300));
    // As the editor shows its main window: laid out at its own size, not at the toolkit's
    // placeholder, too narrow for the window's scroll bars.
    PrepareFirstShow(*frame);
    frame->Show();

    bool kept = true;
    // Shown as wxWidgets counts it, with nothing of it on the screen yet: no corner of the window
    // is under the pointer, wherever the frame will come.
    if (!frame->IsShownOnScreen() || window->GTKGetDrawingWindow()) {
        std::fprintf(stderr, "the frame's first show was not held back: is a window manager running?\n");
        kept = false;
    } else if (const float moved = ZoomIn(*window, wxPoint(0, 0)); moved > 0.5f) {
        std::fprintf(stderr, "before the first show, the corner's world point moved by %g\n", moved);
        kept = false;
    }
    // On the screen, the zoom keeps the world point under the pointer.
    const wxPoint anchor(120, 90);
    if (!PumpUntil([&] { return window->GTKGetDrawingWindow() != nullptr; })) {
        std::fprintf(stderr, "the frame never came on the screen\n");
        kept = false;
    } else {
        EditorTest::PumpEvents(10);
        pointer.MouseMove(window->ClientToScreen(anchor));
        if (const float moved = ZoomIn(*window, anchor); moved > 0.5f) {
            std::fprintf(stderr, "on the screen, the pointer's world point moved by %g\n", moved);
            kept = false;
        }
    }
    std::fflush(stdout);
    std::_Exit(kept && !::testing::Test::HasFailure() ? 0 : 1);
}

// Test that a zoom asked for while a frame's first show is held back (a window manager that
// reports its frames makes wxGTK wait for the report, with the frame counted as shown) keeps the
// window's top-left corner in place, as for any window not on the screen, instead of anchoring at
// a place the toolkit cannot tell yet; and that on the screen it keeps the point under the
// pointer. It runs in a process of its own: wxGTK holds back only the first frame of each kind
// that a process shows.
TEST_F(RenderWindowTest, AZoomBeforeTheFirstShowKeepsTheCornerUnderAWindowManager)
{
    EXPECT_EXIT(ZoomBeforeAndAfterTheFirstShow(), ::testing::ExitedWithCode(0), "");
}

void SendKey(RenderWindow& window, wxEventType type, int code)
{
    wxKeyEvent event(type);
    event.m_keyCode = code;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

void SendDrag(RenderWindow& window, int x, int y)
{
    wxMouseEvent event(wxEVT_MOTION);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = true;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// Test that holding the space bar pans: the mouse is captured, a drag with the left button moves
// the view against the mouse, and the release (or a lost capture) ends it; a non-interactive
// window never pans.
TEST_F(RenderWindowTest, SpaceBarPansWithTheMouseCaptured)
{
    TestRenderWindow& window = Make(wxSize(200, 150), true);
    window.SetWorld(Vell::Aabb2(0.0f, 0.0f, 4096.0f, 4096.0f), Vell::Vector2(4096.0f, 4096.0f));
    window.SetViewOrigin(Vell::Vector2(1000.0f, 1000.0f));
    SendDrag(window, 50, 50);
    EXPECT_EQ(window.GetViewOrigin(), Vell::Vector2(1000.0f, 1000.0f));

    SendKey(window, wxEVT_KEY_DOWN, ' ');
    EXPECT_TRUE(window.IsPanning());
    EXPECT_TRUE(window.HasCapture());
    SendDrag(window, 70, 40);
    EXPECT_EQ(window.GetViewOrigin(), Vell::Vector2(980.0f, 1010.0f));
    SendKey(window, wxEVT_KEY_UP, ' ');
    EXPECT_FALSE(window.IsPanning());
    EXPECT_FALSE(window.HasCapture());

    SendKey(window, wxEVT_KEY_DOWN, ' ');
    wxMouseCaptureLostEvent lost(window.GetId());
    window.GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(window.IsPanning());
    if (window.HasCapture())
        window.ReleaseMouse();

    // While the capture is held (a press or drag of an editing state), Space does not pan.
    window.CaptureMouse();
    SendKey(window, wxEVT_KEY_DOWN, ' ');
    EXPECT_FALSE(window.IsPanning());
    window.ReleaseMouse();

    window.Destroy();
    TestRenderWindow& still = Make(wxSize(200, 150), false);
    SendKey(still, wxEVT_KEY_DOWN, ' ');
    EXPECT_FALSE(still.IsPanning());
    EXPECT_FALSE(still.HasCapture());
}

// Test that a window that has no size yet maps points finitely and paints nothing harmful.
TEST_F(RenderWindowTest, AWindowWithoutSizeStaysFinite)
{
    m_window = new TestRenderWindow(TestFrame(), wxSize(0, 0), true);
    const Vell::Vector2 point = m_window->WindowToWorld(5, 5);
    EXPECT_TRUE(std::isfinite(point.X) && std::isfinite(point.Y));
    m_window->Render();
    EXPECT_TRUE(std::isfinite(m_window->GetVisibleRect().Left));
}

} // namespace
