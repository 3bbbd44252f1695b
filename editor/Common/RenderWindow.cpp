#include "RenderWindow.h"

#include "DesktopServices.h"
#include "PlatformRenderer.h"
#include "RenderContext.h"
#include "ToolkitMinSize.h"
#include "ZoraCommon.h"

#include <D3D8.h>

#include <wx/dcclient.h>
#include <wx/image.h>

#include <cairo.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <cstring>

namespace VellStudio {

namespace {

constexpr Vell::Color kBackgroundGrey(0xFF808080u);
constexpr Vell::Color kWorldFill(0xFF404040u);
constexpr Vell::Color kWorldOutline(0xFF000000u);
constexpr int kSpaceKey = 32;

// The live render windows, which the Direct3D stand-in's size query answers for.
std::vector<RenderWindow*>& LiveWindows()
{
    static std::vector<RenderWindow*> windows;
    return windows;
}

HWND HandleOf(const RenderWindow* window)
{
    return const_cast<wxWindow*>(static_cast<const wxWindow*>(window));
}

bool QueryClientSize(HWND handle, UINT* width, UINT* height)
{
    for (RenderWindow* window : LiveWindows()) {
        if (HandleOf(window) == handle) {
            const wxSize size = window->GetClientSize();
            *width = static_cast<UINT>(std::max(0, size.x));
            *height = static_cast<UINT>(std::max(0, size.y));
            return true;
        }
    }
    return false;
}

PlatformRenderer* Renderer()
{
    return SubsystemBase<PlatformRenderer>::Get();
}

constexpr long kScrolling = wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB;

// GTK lays overlay scroll bars over the edges of the picture's widget, drawn in the window they
// share with it. The picture's own X window would cover them there (the X server keeps a parent's
// drawing out of its children), and the thumbs would show only while the pointer is over them,
// until the next frame. Beside the picture, the bars have their own strips, and the client size,
// the back buffer and the view's X window are the picture's area alone. (A window made with the
// scrolling styles has a scrolled window of the toolkit around its drawing widget.)
void PlaceScrollbarsBesideThePicture(wxWindow& window)
{
#ifdef __WXGTK3__
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(window.GetHandle()), FALSE);
#else
    (void)window;
#endif
}

// The window is on the screen. wxWidgets counts a window as shown on the screen once it and its
// parents were shown, and wxGTK counts a top-level window as shown while it holds its first show
// back (under a window manager that reports the frames it draws, until the report comes): on
// GTK 3 the window's widget is mapped only once the toolkit has really shown it.
bool OnScreen(const wxWindow& window)
{
#ifdef __WXGTK3__
    GtkWidget* widget = window.GetHandle();
    return widget && gtk_widget_get_mapped(widget);
#else
    return window.IsShownOnScreen();
#endif
}

} // namespace

RenderWindow::RenderWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                           bool interactive)
    : Interactive(interactive)
{
    // The window paints every pixel itself; the toolkit must not erase it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (interactive)
        style |= kScrolling;
    Create(parent, id, position, size, style, "RenderWindow");
    if (interactive)
        PlaceScrollbarsBesideThePicture(*this);

    LiveWindows().push_back(this);
    D3D8SetWindowSizeQuery(&QueryClientSize);
    D3D8SetPresenter(HandleOf(this), &RenderWindow::Present, this);
    Context = Renderer()->CreateRenderContext(HandleOf(this), false);

    Bind(wxEVT_SCROLLWIN_TOP, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &RenderWindow::OnScroll, this);
    Bind(wxEVT_SIZE, &RenderWindow::OnSize, this);
    Bind(wxEVT_MOUSEWHEEL, &RenderWindow::OnMouseWheel, this);
    Bind(wxEVT_MOTION, &RenderWindow::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &RenderWindow::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &RenderWindow::OnKeyUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &RenderWindow::OnCaptureLost, this);
    Bind(wxEVT_PAINT, &RenderWindow::OnPaint, this);

    CenterView();
}

RenderWindow::~RenderWindow()
{
    if (HasCapture())
        ReleaseMouse();
    D3D8SetPresenter(HandleOf(this), nullptr, nullptr);
    if (Context) {
        PlatformRenderer* renderer = Renderer();
        if (renderer->GetCurrentRenderContext() == Context)
            renderer->SetRenderContext(nullptr);
        renderer->DestroyRenderContext(Context);
    }
    std::erase(LiveWindows(), this);
}

void RenderWindow::SyncClientSize() const
{
    const wxSize size = GetClientSize();
    View.ClientSize = Vell::IntVector2(std::max(0, size.x), std::max(0, size.y));
}

const ViewGeometry& RenderWindow::GetGeometry() const
{
    SyncClientSize();
    return View;
}

void RenderWindow::RenderContents()
{
    PlatformRenderer* renderer = Renderer();
    renderer->ClearScreen(kBackgroundGrey);
    const Vell::Vector2 min(View.WorldRect.Left, View.WorldRect.Top);
    const Vell::Vector2 max(View.WorldRect.Right, View.WorldRect.Bottom);
    DrawRect(min, max, kWorldFill, true);
    DrawRect(min, max, kWorldOutline, false);
}

void RenderWindow::Zoom(wxMouseEvent& event)
{
    if (!Interactive) {
        event.Skip();
        return;
    }
    SetZoomIndex(event.GetWheelRotation() > 0 ? View.ZoomIndex + 1 : View.ZoomIndex - 1);
}

void RenderWindow::Render()
{
    if (!Context)
        return;
    PlatformRenderer* renderer = Renderer();
    renderer->SetRenderContext(Context);
    RenderContext* current = renderer->GetCurrentRenderContext();
    if (!current || current->IsValid()) {
        const Vell::Aabb2 visible = GetVisibleRect();
        renderer->SetViewRect(Vell::Vector2(visible.Left, visible.Top), Vell::Vector2(visible.Right, visible.Bottom));
        RenderContents();
    }
    renderer->SetRenderContext(nullptr);
}

Vell::Aabb2 RenderWindow::GetVisibleRect() const
{
    return GetGeometry().GetVisibleRect();
}

Vell::Vector2 RenderWindow::WindowToWorld(int x, int y) const
{
    return GetGeometry().WindowToWorld(x, y);
}

float RenderWindow::GetWorldUnitsPerPixel() const
{
    return 1.0f / View.GetZoom();
}

void RenderWindow::SetViewOrigin(const Vell::Vector2& origin)
{
    SyncClientSize();
    View.SetViewOrigin(origin);
    UpdateScrollbars();
    Refresh(false);
}

int RenderWindow::LeastWidth(wxWindow& parent)
{
    return MeasureThrowawayControls(parent, [](wxWindow& holder) {
        auto* window = new wxWindow(&holder, wxID_ANY, wxDefaultPosition, wxDefaultSize, kScrolling);
        PlaceScrollbarsBesideThePicture(*window);
        return std::vector<wxWindow*>{window};
    })[0].x;
}

void RenderWindow::SetZoomIndex(int index)
{
    // A window that is not on the screen (on a hidden page, or in a main window not shown yet) has
    // no pointer over it, and the toolkit cannot tell where the pointer is in it; its top-left
    // corner stays where it is.
    ZoomAbout(index, OnScreen(*this) ? ScreenToClient(wxGetMousePosition()) : wxPoint(0, 0));
}

void RenderWindow::ZoomAbout(int index, const wxPoint& anchor)
{
    SyncClientSize();
    View.SetZoomIndex(index, Vell::IntVector2(anchor.x, anchor.y));
    UpdateScrollbars();
    Refresh(false);
}

void RenderWindow::CenterView()
{
    // The origin is set afresh below, so the pointer's place makes no difference; nor can it be
    // asked while the view is being built, before its main window is on the screen.
    ZoomAbout(kOneToOneZoomIndex, wxPoint(0, 0));
    const Vell::Vector2 centre = View.WorldRect.GetCenter();
    SetViewOrigin(centre - Vell::Vector2(static_cast<float>(View.ClientSize.X) * 0.5f,
                                         static_cast<float>(View.ClientSize.Y) * 0.5f));
}

void RenderWindow::CenterOn(float x, float y)
{
    SyncClientSize();
    View.CenterOn(x, y);
}

void RenderWindow::CenterOnLevel()
{
    const Vell::Vector2 centre = View.WorldRect.GetCenter();
    CenterOn(centre.X, centre.Y);
}

void RenderWindow::UpdateScrollbars()
{
    if (!Interactive)
        return;
    SyncClientSize();
    // Every paint comes here: a bar that already shows the layout is left alone, so that the
    // toolkit lays nothing out and repaints nothing for it.
    const int orientations[] = {wxHORIZONTAL, wxVERTICAL};
    for (int axis = 0; axis < 2; ++axis) {
        const ScrollbarLayout layout = View.GetScrollbar(axis);
        const int orientation = orientations[axis];
        if (GetScrollPos(orientation) != layout.Position || GetScrollThumb(orientation) != layout.Thumb ||
            GetScrollRange(orientation) != layout.Range)
            SetScrollbar(orientation, layout.Position, layout.Thumb, layout.Range, true);
    }
}

void RenderWindow::DrawRect(const Vell::Vector2& min, const Vell::Vector2& max, const Vell::Color& colour, bool filled)
{
    PlatformRenderer* renderer = Renderer();
    renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    renderer->DrawAabb2d(min, max, colour, filled);
}

void RenderWindow::DrawCircle(const Vell::Vector2& centre, float radius, const Vell::Color& colour)
{
    PlatformRenderer* renderer = Renderer();
    renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    renderer->DrawCircle2d(centre, radius, colour, -1);
}

void RenderWindow::PushWorldTransform()
{
    Renderer()->PushTransform(false);
}

void RenderWindow::PopWorldTransform()
{
    Renderer()->PopTransform(false);
}

void RenderWindow::MultiplyWorldTransform(const Vell::Matrix32& transform)
{
    Renderer()->MultiplyWorldTransform(transform);
}

void RenderWindow::OnScroll(wxScrollWinEvent& event)
{
    if (!Interactive) {
        event.Skip();
        return;
    }
    const int axis = event.GetOrientation() == wxHORIZONTAL ? 0 : 1;
    const wxEventType type = event.GetEventType();
    ScrollStep step = ScrollStep::ThumbRelease;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        step = ScrollStep::LineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        step = ScrollStep::LineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        step = ScrollStep::PageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        step = ScrollStep::PageDown;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        step = ScrollStep::ThumbTrack;
    else if (type == wxEVT_SCROLLWIN_TOP)
        step = ScrollStep::Top;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        step = ScrollStep::Bottom;
    SyncClientSize();
    SetViewOrigin(View.ScrolledOrigin(axis, step, event.GetPosition()));
    event.Skip();
}

void RenderWindow::OnSize(wxSizeEvent& event)
{
    // The back buffer keeps the size it was made with until the context is rebuilt.
    if (Context)
        Context->SetFullscreen(false);
    SetViewOrigin(View.ViewOrigin);
    event.Skip();
}

void RenderWindow::OnMouseWheel(wxMouseEvent& event)
{
    Zoom(event);
}

void RenderWindow::OnMotion(wxMouseEvent& event)
{
    const Vell::IntVector2 mouse(event.GetX(), event.GetY());
    if (Panning && event.LeftIsDown()) {
        const float zoom = View.GetZoom();
        SetViewOrigin(View.ViewOrigin - Vell::Vector2(static_cast<float>(mouse.X - LastMouse.X) / zoom,
                                                      static_cast<float>(mouse.Y - LastMouse.Y) / zoom));
    }
    event.Skip();
    LastMouse = mouse;
}

void RenderWindow::OnKeyDown(wxKeyEvent& event)
{
    // While a button or the capture is held, a press, drag or stroke is under way: panning would
    // take the mouse and swallow the release that ends it.
    const bool mouseBusy = HasCapture() || wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY);
    if (Interactive && !Panning && !mouseBusy && event.GetKeyCode() == kSpaceKey) {
        Panning = true;
        SetCursor(wxCursor(wxCURSOR_HAND));
        if (!HasCapture())
            CaptureMouse();
    }
    event.Skip();
}

void RenderWindow::OnKeyUp(wxKeyEvent& event)
{
    if (Panning && event.GetKeyCode() == kSpaceKey) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        EndPanning();
    }
    event.Skip();
}

void RenderWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone; the hand cursor stays until the cursor is set again.
    if (Panning)
        EndPanning();
}

void RenderWindow::EndPanning()
{
    if (HasCapture())
        ReleaseMouse();
    Panning = false;
}

void RenderWindow::GTKHandleRealized()
{
    wxWindow::GTKHandleRealized();
    // With an X window of its own, a new frame repaints the view alone, not the panes and frames
    // beneath it.
    if (GdkWindow* window = GTKGetDrawingWindow())
        gdk_window_ensure_native(window);
}


void RenderWindow::Refresh(bool eraseBackground, const wxRect* rect)
{
    FrameStale = true;
    ChangeAsked = true;
    wxWindow::Refresh(eraseBackground, rect);
}

void RenderWindow::RefreshAfterAdvance(int advances)
{
    AdvancesNotDrawn += advances;
    if (AdvancesNotDrawn < StillLook)
        return;
    // The renderer may be the processor itself (llvmpipe): a frame costs what its drawing cost
    // all threads, and the animation gets no more than its share of one core.
    const std::uint64_t now = GetDesktop().GetMilliseconds();
    if (now >= FrameStartedAt && (now - FrameStartedAt) * kAnimationProcessorPercent < FrameProcessorCost * 100)
        return;
    FrameStale = true;
    wxWindow::Refresh(false);
}

void RenderWindow::OnPaint(wxPaintEvent&)
{
    UpdateScrollbars();
    wxPaintDC dc(this);
    if (FrameStale) {
        FrameStale = false;
        const bool advancesAlone = !ChangeAsked;
        ChangeAsked = false;
        const int presented = LastFrame.Count;
        DesktopServices& desktop = GetDesktop();
        const std::uint64_t started = desktop.GetMilliseconds();
        const std::uint64_t processor = desktop.GetProcessorMilliseconds();
        Render();
        FrameStartedAt = started;
        FrameProcessorCost = desktop.GetProcessorMilliseconds() - processor;
        AdvancesNotDrawn = 0;
        // A picture that stays the same is looked at less and less often; one that moved, or a
        // change, brings back a frame on every advance.
        const bool still = advancesAlone && LastFrame.Count > presented && PresentedSameFrame;
        StillLook = still ? std::min(StillLook * 2, kLongestStillLook) : 1;
        FrameDrawn();
    }
    ++LastFrame.Paints;
    if (LastFrame.Width <= 0 || LastFrame.Height <= 0) {
        dc.SetBackground(wxBrush(wxColour(0x80, 0x80, 0x80)));
        dc.Clear();
        return;
    }
    ShowLastFrame(dc);
}

void RenderWindow::ShowLastFrame(wxDC& dc) const
{
    // The kept rows are 0xAARRGGBB words, which is the toolkit's own 32-bit pixel: they are shown
    // where they lie, only the part the toolkit repaints (its context is clipped to that).
    auto* cairo = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    if (cairo) {
        auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(LastFrame.Pixels.data()));
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            pixels, CAIRO_FORMAT_RGB24, LastFrame.Width, LastFrame.Height, LastFrame.Width * 4);
        cairo_save(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cairo, surface, 0, 0);
        cairo_rectangle(cairo, 0, 0, LastFrame.Width, LastFrame.Height);
        cairo_fill(cairo);
        cairo_restore(cairo);
        cairo_surface_destroy(surface);
        // A paint that covers the whole of an X window's surface is kept by cairo in a shared
        // memory image until the surface is flushed; the toolkit flushes a window it drew through
        // a buffer of its own, not the view's own X window it lets draw directly.
        cairo_surface_flush(cairo_get_target(cairo));
        return;
    }
    // A device context without a cairo surface: through a toolkit image.
    wxImage image(LastFrame.Width, LastFrame.Height, false);
    unsigned char* rgb = image.GetData();
    for (std::uint32_t pixel : LastFrame.Pixels) {
        *rgb++ = static_cast<unsigned char>(pixel >> 16);
        *rgb++ = static_cast<unsigned char>(pixel >> 8);
        *rgb++ = static_cast<unsigned char>(pixel);
    }
    dc.DrawBitmap(wxBitmap(image), 0, 0, false);
}

void RenderWindow::Present(void* user, const void* pixels, unsigned width, unsigned height, unsigned stride)
{
    auto* window = static_cast<RenderWindow*>(user);
    PresentedFrame& frame = window->LastFrame;
    const bool sameSize = frame.Width == static_cast<int>(width) && frame.Height == static_cast<int>(height);
    frame.Width = static_cast<int>(width);
    frame.Height = static_cast<int>(height);
    frame.Pixels.resize(static_cast<std::size_t>(width) * height);
    const auto* source = static_cast<const unsigned char*>(pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    bool same = sameSize;
    for (unsigned y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(&frame.Pixels[static_cast<std::size_t>(y) * width]);
        const unsigned char* from = source + static_cast<std::size_t>(y) * stride;
        // The rows before the first that differs are the kept ones already; from it on, copied.
        if (same && std::memcmp(row, from, rowBytes) == 0)
            continue;
        same = false;
        std::memcpy(row, from, rowBytes);
    }
    window->PresentedSameFrame = same;
    ++frame.Count;
}

} // namespace VellStudio
