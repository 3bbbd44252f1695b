// The level view as the display shows it: what the X server holds where the view lies, read back
// through the toolkit's screen device context, against the frame the view presented. A frame
// drawn but never reaching the screen (a level opened through the Open command showed a white
// view) passes every test that looks at the presented frame alone.
#include "MainFrameTestSupport.h"

#include "StarfishPixels.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <cairo/cairo.h>

#include <cstdlib>
#include <vector>

namespace {

using EditorTest::HoldClock;
using EditorTest::MainFrameFixture;
using EditorTest::PumpEvents;
using EditorTest::PumpUntil;

// The view's client area as the display shows it.
wxImage OnScreen(const wxWindow& view)
{
    const wxSize size = view.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        // The toolkit keeps the screen's surface from one reading to the next; cairo would hand
        // back what it read before, not what the X server holds now.
        if (auto* cairo = static_cast<cairo_t*>(screen.GetImpl()->GetCairoContext()))
            cairo_surface_mark_dirty(cairo_get_target(cairo));
        const wxPoint origin = view.ClientToScreen(wxPoint(0, 0));
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    return bitmap.ConvertToImage();
}

// The share of a grid of points inside the view (clear of the scroll bars' edges) at which the
// display shows the colour of the frame presented last.
double ShareShownAsPresented(const VellStudio::RenderWindow& view)
{
    const wxImage shown = OnScreen(view);
    const VellStudio::PresentedFrame& frame = view.GetLastFrame();
    const int width = std::min(shown.GetWidth(), frame.Width) - 16;
    const int height = std::min(shown.GetHeight(), frame.Height) - 16;
    int points = 0;
    int same = 0;
    for (int y = 8; y < height; y += 7)
        for (int x = 8; x < width; x += 7) {
            const std::uint32_t pixel = frame.At(x, y);
            const int red = static_cast<int>((pixel >> 16) & 0xFF);
            const int green = static_cast<int>((pixel >> 8) & 0xFF);
            const int blue = static_cast<int>(pixel & 0xFF);
            ++points;
            if (std::abs(shown.GetRed(x, y) - red) <= 2 && std::abs(shown.GetGreen(x, y) - green) <= 2 &&
                std::abs(shown.GetBlue(x, y) - blue) <= 2)
                ++same;
        }
    return points > 0 ? static_cast<double>(same) / points : 0.0;
}

// Holds the view's clock and lets what was asked for be drawn and shown.
void Settle(EditorWindow& view)
{
    HoldClock(view);
    const int frames = view.GetLastFrame().Count;
    view.Refresh(false);
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > frames; }));
    PumpEvents(10);
}

class ViewOnScreenTest : public MainFrameFixture {};

// Test that the sample level opened through the Open command shows on the display as the view
// drew it, and again after the view moved.
TEST_F(ViewOnScreenTest, ALevelOpenedThroughTheOpenCommandShowsWhatTheViewDrew)
{
    ChildFrame* child = OpenReef();
    ASSERT_NE(child, nullptr);
    EditorWindow& view = *child->GetView();
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > 0 && view.IsShownOnScreen(); }));
    Settle(view);
    EXPECT_GT(ShareShownAsPresented(view), 0.95) << "opened";

    view.SetViewOrigin(view.GetViewOrigin() + Vell::Vector2(48.0f, 32.0f));
    Settle(view);
    EXPECT_GT(ShareShownAsPresented(view), 0.95) << "moved";
    view.SetTimerActive(true);
}

// Test that with two levels in tabs, the tab brought forward shows its own view's frame, each
// time the tabs are switched.
TEST_F(ViewOnScreenTest, EachTabShowsItsOwnViewWhenBroughtForward)
{
    ASSERT_NE(NewLevel(), nullptr);
    ASSERT_NE(OpenReef(), nullptr);
    const std::vector<ChildFrame*> children = main->GetChildFrames();
    ASSERT_EQ(children.size(), 2u);
    for (int round = 0; round < 2; ++round)
        for (std::size_t tab = 0; tab < children.size(); ++tab) {
            main->GetNotebook()->SetSelection(tab);
            ASSERT_TRUE(PumpUntil([&] { return main->GetActiveChildFrame() == children[tab]; }));
            EditorWindow& view = *children[tab]->GetView();
            SCOPED_TRACE(children[tab]->GetTitle().utf8_string());
            ASSERT_TRUE(PumpUntil([&] { return view.IsShownOnScreen(); }));
            Settle(view);
            EXPECT_GT(ShareShownAsPresented(view), 0.95) << "round " << round;
            view.SetTimerActive(true);
        }
}

} // namespace
