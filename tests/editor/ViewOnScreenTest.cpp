// The level view as the display shows it: what the X server holds where the view lies, read back
// through the toolkit's screen device context, against the frame the view presented. A frame
// drawn but never reaching the screen (a level opened through the Open command showed a white
// view) passes every test that looks at the presented frame alone.
#include "MainFrameTestSupport.h"

#include "StarfishPixels.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cairo/cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using EditorTest::HoldClock;
using EditorTest::MainFrameFixture;
using EditorTest::PumpEvents;
using EditorTest::PumpUntil;

// The rectangle of the screen as the display shows it.
wxImage OnScreen(const wxRect& area)
{
    wxBitmap bitmap(area.width, area.height, 24);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        // The toolkit keeps the screen's surface from one reading to the next; cairo would hand
        // back what it read before, not what the X server holds now.
        if (auto* cairo = static_cast<cairo_t*>(screen.GetImpl()->GetCairoContext()))
            cairo_surface_mark_dirty(cairo_get_target(cairo));
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    return bitmap.ConvertToImage();
}

// The view's client area as the display shows it.
wxImage OnScreen(const wxWindow& view)
{
    return OnScreen(wxRect(view.ClientToScreen(wxPoint(0, 0)), view.GetClientSize()));
}

bool SameColour(const wxImage& image, int x, int y, std::uint32_t pixel)
{
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return std::abs(image.GetRed(x, y) - red) <= 2 && std::abs(image.GetGreen(x, y) - green) <= 2 &&
           std::abs(image.GetBlue(x, y) - blue) <= 2;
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
            ++points;
            if (SameColour(shown, x, y, frame.At(x, y)))
                ++same;
        }
    return points > 0 ? static_cast<double>(same) / points : 0.0;
}

// What the display shows of one of the view's scroll bars, read along the middle of its strip
// beside the client area.
struct ScrollbarOnScreen {
    // The strip's width across the bar, in pixels.
    int Width = 0;
    // The share of the points along the strip that show the colour of the picture's nearest pixel.
    double PictureShare = 0.0;
    // The point in the middle of the thumb, where the bar's position puts it, differs from the
    // trough far from it.
    bool ThumbStandsOut = false;
};

ScrollbarOnScreen ReadScrollbar(const VellStudio::RenderWindow& view, int orientation)
{
    ScrollbarOnScreen bar;
    const wxImage shown = OnScreen(view.GetScreenRect());
    const VellStudio::PresentedFrame& frame = view.GetLastFrame();
    const wxSize client = view.GetClientSize();
    const bool horizontal = orientation == wxHORIZONTAL;
    bar.Width = horizontal ? shown.GetHeight() - client.y : shown.GetWidth() - client.x;
    if (bar.Width <= 0 || frame.Width <= 0 || frame.Height <= 0)
        return bar;
    const int across = (horizontal ? client.y : client.x) + bar.Width / 2;
    const int length = horizontal ? client.x : client.y;
    const auto point = [&](int along) { return horizontal ? wxPoint(along, across) : wxPoint(across, along); };

    int points = 0;
    int picture = 0;
    for (int along = 0; along < length; along += 3) {
        const wxPoint at = point(along);
        ++points;
        if (SameColour(shown, at.x, at.y, frame.At(std::min(at.x, frame.Width - 1), std::min(at.y, frame.Height - 1))))
            ++picture;
    }
    bar.PictureShare = static_cast<double>(picture) / points;

    const double range = view.GetScrollRange(orientation);
    const double middle = (view.GetScrollPos(orientation) + view.GetScrollThumb(orientation) / 2.0) / range;
    const wxPoint thumb = point(static_cast<int>(middle * length));
    const wxPoint trough = point(middle < 0.5 ? length * 7 / 8 : length / 8);
    bar.ThumbStandsOut = std::abs(shown.GetRed(thumb.x, thumb.y) - shown.GetRed(trough.x, trough.y)) > 16 ||
                         std::abs(shown.GetGreen(thumb.x, thumb.y) - shown.GetGreen(trough.x, trough.y)) > 16 ||
                         std::abs(shown.GetBlue(thumb.x, thumb.y) - shown.GetBlue(trough.x, trough.y)) > 16;
    return bar;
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

// Test that after a tab switch, with the pointer away from the view, both scroll bars show beside
// the picture with their thumbs: the view's frame is made for its client area, and the strips
// beside it show the bars, not the picture (the view's own X window covered them until the
// pointer passed over them).
TEST_F(ViewOnScreenTest, TheScrollBarsShowBesideThePictureAfterATabSwitch)
{
    ASSERT_NE(NewLevel(), nullptr);
    ASSERT_NE(OpenReef(), nullptr);
    const std::vector<ChildFrame*> children = main->GetChildFrames();
    ASSERT_EQ(children.size(), 2u);
    wxUIActionSimulator pointer;
    pointer.MouseMove(main->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
    PumpEvents(10);
    for (int round = 0; round < 2; ++round)
        for (std::size_t tab = 0; tab < children.size(); ++tab) {
            main->GetNotebook()->SetSelection(tab);
            ASSERT_TRUE(PumpUntil([&] { return main->GetActiveChildFrame() == children[tab]; }));
            EditorWindow& view = *children[tab]->GetView();
            SCOPED_TRACE(children[tab]->GetTitle().utf8_string() + " round " + std::to_string(round));
            ASSERT_TRUE(PumpUntil([&] { return view.IsShownOnScreen(); }));
            Settle(view);
            EXPECT_EQ(view.GetLastFrame().Width, view.GetClientSize().x);
            EXPECT_EQ(view.GetLastFrame().Height, view.GetClientSize().y);
            for (int orientation : {wxHORIZONTAL, wxVERTICAL}) {
                const ScrollbarOnScreen bar = ReadScrollbar(view, orientation);
                const char* which = orientation == wxHORIZONTAL ? "horizontal bar" : "vertical bar";
                EXPECT_GT(bar.Width, 0) << which;
                EXPECT_LT(bar.PictureShare, 0.5) << which;
                EXPECT_TRUE(bar.ThumbStandsOut) << which;
            }
            view.SetTimerActive(true);
        }
}

} // namespace
