// The render window base in a real toolkit window: what a frame draws (read through the
// presenter), the back buffer following the window's size, wheel zoom, space-bar panning with
// the mouse capture, and what a non-interactive window leaves alone.
#include "EditorTestSupport.h"
#include "RenderWindow.h"

#include <gtest/gtest.h>

#include <cmath>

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
