// VellStudio::RenderWindow: a toolkit window in which the engine's renderer draws.
//
// Each window has its own render context (its own swap chain on the one device), keyed by the
// window itself: the context's window handle is this wxWindow, and the Direct3D stand-in learns
// its client size through the size query this file installs (the GTK widget is not realised when
// the window is constructed, so nothing native is asked). Every frame the renderer presents for
// the window reaches the window's presenter, which keeps the pixels; the paint handler shows the
// kept pixels. Tests read them through GetLastFrame.
//
// A frame is drawn only when something asked for one: a Refresh (the view moved or was resized,
// an edit) or an advance of what it shows (RefreshAfterAdvance). A paint the toolkit sends on its
// own (the window uncovered, a pane moved) shows the kept frame again without drawing it. While
// the frames drawn after advances alone come out as the frame before them (nothing that moves is
// in sight), the view looks less and less often, to learn whether something moves again: each
// such frame doubles the advances to the next one, up to kLongestStillLook; the first frame that
// differs, and any change asked for, bring back a frame for every advance. The kept pixels go to
// the window as they are, in the toolkit's own pixel format, without a conversion. The view has an
// X window of its own, so that a new frame repaints the view alone, not the panes and frames
// beneath it; its scroll bars lie beside that window, never under it, so the window covers the
// picture's area (the client area) alone.
//
// The view maps window pixels to a 2-D world through a ViewGeometry (zoom table, origin, world
// rectangle and margins). An interactive window has both scroll bars, zooms with the mouse wheel
// and pans while the space bar is held and the left button drags; a non-interactive one lets
// those events go on untouched.
//
// Main thread only. The renderer singleton must exist while any render window does.
#pragma once

#include "Aabb2.h"
#include "Color.h"
#include "IntVector2.h"
#include "Matrix32.h"
#include "Vector2.h"
#include "ViewGeometry.h"

#include <wx/window.h>

#include <algorithm>
#include <cstdint>
#include <vector>

class RenderContext;

namespace VellStudio {

// The last frame presented for a window: rows top first, 0xAARRGGBB.
struct PresentedFrame {
    std::vector<std::uint32_t> Pixels;
    int Width = 0;
    int Height = 0;
    // Frames presented so far.
    int Count = 0;
    // Paint events handled so far (each shows the last frame, drawn anew or not).
    int Paints = 0;

    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

class RenderWindow : public wxWindow {
public:
    RenderWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                 bool interactive);
    ~RenderWindow() override;

    // Draws the view's content with its render context current and the renderer's view set to
    // the visible rectangle. The base clears to grey and draws the world rectangle, filled dark
    // grey with a black outline.
    virtual void RenderContents();
    // The wheel: one zoom step in (positive rotation) or out (zero or negative). A non-interactive
    // window skips the event.
    virtual void Zoom(wxMouseEvent& event);

    // One frame: context current, view rectangle, RenderContents, back to the main context (which
    // presents the frame). Nothing without a context; a context without a back buffer draws nothing.
    void Render();
    // Asks for a new frame at the next paint, besides the toolkit's repaint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // What the view shows advanced (its animation) by as many of the timer's ticks as advances: a
    // new frame, unless the picture is still and this is not an advance on which a still picture is
    // looked at again.
    void RefreshAfterAdvance(int advances = 1);
    // The frames drawn after the last advances showed nothing new.
    bool IsPictureStill() const { return StillLook > 1; }
    // The advances from one frame drawn to the next while nothing asks for one: 1 while the picture
    // moves, more the longer it has stood still.
    int GetStillLook() const { return StillLook; }
    // The advances still to come before the next look at a still picture (1 while it moves).
    int GetAdvancesToNextLook() const { return std::max(1, StillLook - AdvancesNotDrawn); }
    // The toolkit made the window's native parts.
    void GTKHandleRealized() override;

    // While the picture stays still, the advances between two looks at it double up to this many
    // (one second at the 20 ms timer's pace: what starts moving in sight shows within that time).
    static constexpr int kLongestStillLook = 50;
    // The share of one core, in percent, that frames asked for by advances alone may take: an
    // advance draws only once the processor time of the last frame is at most this share of the
    // time since it began. A frame that cheap draws on every advance; a dear one (a big level
    // zoomed out, on a processor that renders) draws less often. Changes are drawn at once.
    static constexpr std::uint64_t kAnimationProcessorPercent = 35;

    Vell::Aabb2 GetVisibleRect() const;
    Vell::Vector2 WindowToWorld(int x, int y) const;
    float GetWorldUnitsPerPixel() const;
    // Clamps to the world and its margins, updates the scroll bars and repaints.
    void SetViewOrigin(const Vell::Vector2& origin);
    // The least width the toolkit draws an interactive view at (its scroll bars), measured on a
    // window made as a view's and thrown away.
    static int LeastWidth(wxWindow& parent);
    // Zooms about the mouse pointer, wherever it is.
    void SetZoomIndex(int index);
    // 1:1 zoom with the world rectangle's centre in the middle.
    void CenterView();
    // The point in the middle of the window; no clamping, no repaint.
    void CenterOn(float x, float y);
    void CenterOnLevel();
    void UpdateScrollbars();

    // Overlay drawing, inside RenderContents: alpha-blended rectangles and circles in world
    // units, and the world transform stack.
    void DrawRect(const Vell::Vector2& min, const Vell::Vector2& max, const Vell::Color& colour, bool filled);
    void DrawCircle(const Vell::Vector2& centre, float radius, const Vell::Color& colour);
    void PushWorldTransform();
    void PopWorldTransform();
    void MultiplyWorldTransform(const Vell::Matrix32& transform);

    bool IsInteractive() const { return Interactive; }
    bool IsPanning() const { return Panning; }
    int GetZoomIndex() const { return View.ZoomIndex; }
    const Vell::Vector2& GetViewOrigin() const { return View.ViewOrigin; }
    const Vell::Aabb2& GetWorldRect() const { return View.WorldRect; }
    const Vell::Vector2& GetMargin() const { return View.Margin; }
    // The window's geometry with its current client size.
    const ViewGeometry& GetGeometry() const;
    RenderContext* GetRenderContext() const { return Context; }
    const PresentedFrame& GetLastFrame() const { return LastFrame; }

protected:
    // A frame was drawn (asked for by a change or by advances): the look at the picture may have
    // changed. The base does nothing.
    virtual void FrameDrawn() {}
    // Changes take effect at the next SetViewOrigin.
    void SetWorldRect(const Vell::Aabb2& rect) { View.WorldRect = rect; }
    void SetMargin(const Vell::Vector2& margin) { View.Margin = margin; }

    const bool Interactive;
    // ZoomIndex, ViewOrigin, Margin and WorldRect; its client size is refreshed before each use.
    mutable ViewGeometry View;
    RenderContext* Context = nullptr;
    bool Panning = false;
    Vell::IntVector2 LastMouse{0, 0};
    PresentedFrame LastFrame;
    // The kept frame no longer shows the view: the next paint draws one.
    bool FrameStale = true;
    // A change other than an advance asked for the next frame.
    bool ChangeAsked = true;
    // The advances from the last frame drawn to the next one asked for by advances alone: doubled
    // by each such frame that came out as the one before it, back to 1 by one that differed or by a
    // change.
    int StillLook = 1;
    // Advances since the last frame drawn.
    int AdvancesNotDrawn = 0;
    // When the last frame began (the desktop's clock) and the processor time it took.
    std::uint64_t FrameStartedAt = 0;
    std::uint64_t FrameProcessorCost = 0;
    // The last frame presented had the pixels of the one before it.
    bool PresentedSameFrame = false;

private:
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPaint(wxPaintEvent& event);

    void SyncClientSize() const;
    // SetZoomIndex about the given window point rather than the pointer.
    void ZoomAbout(int index, const wxPoint& anchor);
    // Puts the kept frame on the device context's surface.
    void ShowLastFrame(wxDC& dc) const;
    void EndPanning();
    static void Present(void* user, const void* pixels, unsigned width, unsigned height, unsigned stride);
};

} // namespace VellStudio
