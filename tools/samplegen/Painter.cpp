/*
 * Supplies the shared drawing helpers for the picture painters: colour conversion and shading, a
 * Canvas that owns an ARGB32 surface and its context and writes it as PNG, and shape builders.
 * Most shape helpers lay a path, fill it with FillShaded (which keeps the path), then call
 * Outline, which inks that same path and clears it. That fill-before-outline order depends on the
 * path being preserved. Blob, Polygon, SmoothShape, Tentacle and Spikes are built on this, and
 * Fish combines them inside its own save/translate/scale frame. The helpers leave the source and
 * line width changed, so each stroke sets its own.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace SampleGen {

// This dark blue-black is used for outlines, pupils and the underlay of InkedStroke.
const Rgb kInk = {0.06, 0.10, 0.20};

Rgb Hex(unsigned value)
{
    // The masks ignore bits above 24. For example, 0xFF8000 becomes (1.0, 128/255 ≈ 0.502, 0.0).
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

Rgb Shade(Rgb c, double amount)
{
    // A positive amount blends toward white and a negative one toward black, by |amount|. For a
    // channel of 0.4, +0.35 gives 0.4 + 0.6 × 0.35 = 0.61 and −0.25 gives 0.3.
    const double target = amount > 0 ? 1.0 : 0.0;
    const double t = std::fabs(amount);
    return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface))
{
    // Round joins and caps are set once here, so every stroke on this canvas uses them.
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas()
{
    // The context is destroyed before the surface it draws on.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void Canvas::Save(const std::filesystem::path& file) const
{
    // The output folder is created when missing, so painters can name nested paths.
    std::filesystem::create_directories(file.parent_path());
    // Flushing makes sure pending drawing has reached the surface before it is written.
    cairo_surface_flush(m_surface);
    if (cairo_surface_write_to_png(m_surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "samplegen: cannot write %s\n", file.c_str());
        // A failed write ends the process with status 1, so callers never continue after a lost
        // file.
        std::exit(1);
    }
}

void SetColour(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void FillShaded(cairo_t* cr, Rgb colour, double cx, double cy, double radius, double alpha)
{
    // The inner circle is shifted up and left as a light source, and the outer circle is wider
    // than the shape. For cx = cy = 100 and r = 50, that is an inner circle at (82.5, 80) with
    // radius 5 and an outer one at (100, 100) with radius 57.5. The stops go from bright, to the
    // base colour at 0.6, to dark.
    cairo_pattern_t* light = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4, radius * 0.1, cx, cy,
                                                         radius * 1.15);
    const Rgb bright = Shade(colour, 0.35);
    const Rgb dark = Shade(colour, -0.25);
    cairo_pattern_add_color_stop_rgba(light, 0.0, bright.r, bright.g, bright.b, alpha);
    cairo_pattern_add_color_stop_rgba(light, 0.6, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(light, 1.0, dark.r, dark.g, dark.b, alpha);
    cairo_set_source(cr, light);
    // The path is preserved for the Outline that normally follows.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(light);
}

void Stroke(cairo_t* cr, Rgb colour, double width, double alpha)
{
    SetColour(cr, colour, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A width of zero or less just drops the path without drawing, so painters pass 0 to mean no
// outline.
void Outline(cairo_t* cr, double width)
{
    if (width <= 0) {
        cairo_new_path(cr);
        return;
    }
    Stroke(cr, kInk, width);
}

void InkedStroke(cairo_t* cr, Rgb colour, double width, double inkWidth)
{
    // The wide ink stroke goes first and is preserved, then the narrower colour stroke goes on
    // top. Each side keeps an ink border of (inkWidth − width) / 2, for example 2.5 for 7 on 12.
    SetColour(cr, kInk);
    cairo_set_line_width(cr, inkWidth);
    cairo_stroke_preserve(cr);
    Stroke(cr, colour, width);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // A zero scale would put the context into its error state and end all drawing on it.
    if (rx <= 0 || ry <= 0)
        return;
    // The unit circle is added under translate and scale. Restoring before any stroke keeps the
    // line width from being stretched by the scale. The new sub-path stops the circle joining onto
    // whatever path is already pending.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void Blob(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb colour, double line)
{
    cairo_new_path(cr);
    EllipsePath(cr, cx, cy, rx, ry);
    // The gradient radius is the larger semi-axis.
    FillShaded(cr, colour, cx, cy, std::max(rx, ry));
    Outline(cr, line);
}

// The white has an outline at least 1.5 wide. The pupil, half the radius, is shifted by look ×
// 0.45r, and a small highlight sits up and to the left.
void Eye(cairo_t* cr, double x, double y, double r, double lookX, double lookY)
{
    Blob(cr, x, y, r, r, Hex(0xF4FBFF), std::max(1.5, r * 0.18));
    cairo_new_path(cr);
    EllipsePath(cr, x + lookX * r * 0.45, y + lookY * r * 0.45, r * 0.5, r * 0.5);
    SetColour(cr, kInk);
    cairo_fill(cr);
    // The fill just before this has cleared the path, so the highlight starts on an empty one.
    EllipsePath(cr, x + lookX * r * 0.45 - r * 0.18, y + lookY * r * 0.45 - r * 0.2, r * 0.16, r * 0.16);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
}

void Polygon(cairo_t* cr, const double* xy, int n, Rgb colour, double line)
{
    cairo_new_path(cr);
    // The bounding box is collected as the vertices are added. Its centre and half its larger side
    // become the shading centre and radius. xy must hold 2n values.
    double minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    cairo_move_to(cr, xy[0], xy[1]);
    for (int i = 1; i < n; ++i) {
        cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    cairo_close_path(cr);
    FillShaded(cr, colour, (minX + maxX) / 2, (minY + maxY) / 2, std::max(maxX - minX, maxY - minY) / 2);
    Outline(cr, line);
}

void SmoothPath(cairo_t* cr, const double* xy, int n)
{
    // The wrapped indices close the loop: i − 1 = −1 maps to n − 1 and i + 2 = n + 1 maps to 1.
    // This only works for offsets of at least −n.
    auto px = [&](int i) { return xy[2 * ((i + n) % n)]; };
    auto py = [&](int i) { return xy[2 * ((i + n) % n) + 1]; };
    cairo_new_path(cr);
    cairo_move_to(cr, px(0), py(0));
    for (int i = 0; i < n; ++i) {
        // Control points are the neighbours' difference divided by 6, the Catmull-Rom to Bézier
        // conversion. The curve therefore passes through every point and runs smoothly past each
        // one.
        const double c1x = px(i) + (px(i + 1) - px(i - 1)) / 6;
        const double c1y = py(i) + (py(i + 1) - py(i - 1)) / 6;
        const double c2x = px(i + 1) - (px(i + 2) - px(i)) / 6;
        const double c2y = py(i + 1) - (py(i + 2) - py(i)) / 6;
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, px(i + 1), py(i + 1));
    }
    cairo_close_path(cr);
}

void SmoothShape(cairo_t* cr, const double* xy, int n, Rgb colour, double line)
{
    // The box is taken from the given points, not from the curve, which can bulge slightly beyond
    // them.
    double minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    SmoothPath(cr, xy, n);
    FillShaded(cr, colour, (minX + maxX) / 2, (minY + maxY) / 2, std::max(maxX - minX, maxY - minY) / 2);
    Outline(cr, line);
}

void StarPoints(double (&xy)[20], double cx, double cy, double rx, double ry, double inner)
{
    for (int i = 0; i < 10; ++i) {
        // The vertices step 36°, start straight up, and alternate between the full radius and
        // inner × radius.
        const double a = -M_PI / 2 + i * M_PI / 5, k = i % 2 ? inner : 1.0;
        xy[2 * i] = cx + std::cos(a) * rx * k;
        xy[2 * i + 1] = cy + std::sin(a) * ry * k;
    }
}

void Tentacle(cairo_t* cr, double x, double y, double angle, double length, double width, double wave, double phase,
              Rgb colour, double line)
{
    // The centre line bends as a sine; the outline runs down one side and back up the other.
    constexpr int kSteps = 24;
    std::vector<double> left, right;
    const double dx = std::cos(angle), dy = std::sin(angle);
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        // The offset is scaled by t, so the base stays on the axis while the tip swings. 2.6π over
        // the length gives 1.3 sine periods.
        const double offset = std::sin(phase + t * 2.6 * M_PI) * wave * t;
        const double cx = x + dx * length * t - dy * offset;
        const double cy = y + dy * length * t + dx * offset;
        // The half-width tapers from width / 2 at the base to 0.075 × width at the tip (t = 1).
        const double half = width * 0.5 * (1.0 - t * 0.85);
        left.push_back(cx - dy * half);
        left.push_back(cy + dx * half);
        right.push_back(cx + dy * half);
        right.push_back(cy - dx * half);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, left[0], left[1]);
    for (std::size_t i = 2; i < left.size(); i += 2)
        cairo_line_to(cr, left[i], left[i + 1]);
    // The outline runs out along the left side and back down the right side in reverse, forming
    // one closed outline.
    for (std::size_t i = right.size(); i >= 2; i -= 2)
        cairo_line_to(cr, right[i - 2], right[i - 1]);
    cairo_close_path(cr);
    FillShaded(cr, colour, x + dx * length * 0.5, y + dy * length * 0.5, length * 0.5);
    Outline(cr, line);
}

void Bubble(cairo_t* cr, double x, double y, double r)
{
    cairo_new_path(cr);
    EllipsePath(cr, x, y, r, r);
    // The fill is almost clear in the middle and brightens toward the rim, which is stroked at
    // least 1 px wide. A small highlight sits up and to the left.
    cairo_pattern_t* fill = cairo_pattern_create_radial(x, y, r * 0.2, x, y, r);
    cairo_pattern_add_color_stop_rgba(fill, 0.0, 0.7, 0.95, 1.0, 0.08);
    cairo_pattern_add_color_stop_rgba(fill, 0.85, 0.7, 0.95, 1.0, 0.25);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, 0.85, 1.0, 1.0, 0.6);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.9, 1.0, 1.0, 0.85);
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
    EllipsePath(cr, x - r * 0.38, y - r * 0.38, r * 0.2, r * 0.13);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
}

void Spikes(cairo_t* cr, double cx, double cy, double rx, double ry, int count, double length, Rgb colour,
            double line)
{
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        const double ca = std::cos(a), sa = std::sin(a);
        // Each spike's base sits at 0.92 of the radii, inside the body edge, with its tip at
        // radius + length. A count of 0 draws nothing.
        const double bx = cx + ca * rx * 0.92, by = cy + sa * ry * 0.92;
        const double side = 0.13;
        const double xy[] = {bx + std::cos(a + M_PI / 2) * rx * side, by + std::sin(a + M_PI / 2) * ry * side,
                             cx + ca * (rx + length), cy + sa * (ry + length),
                             bx + std::cos(a - M_PI / 2) * rx * side, by + std::sin(a - M_PI / 2) * ry * side};
        Polygon(cr, xy, 3, colour, line);
    }
}

void Glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    // The alpha fades from the full value at the centre, to 55% at 0.35 of the radius, to 0 at the
    // rim.
    cairo_pattern_add_color_stop_rgba(glow, 0.0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, glow);
    // The pending path is cleared so the glow disc is not merged with leftover geometry.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void Fish(cairo_t* cr, double cx, double cy, const FishStyle& s)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // All parts are built around an origin at the fish's centre. A facing of −1 mirrors the fish
    // to point toward −x.
    cairo_scale(cr, s.facing, 1.0);

    const double L = s.length, H = s.height;
    const double tail = L * s.tailLength;
    // The body ends exactly at the nose, L/2. For L = 100 and a tailLength of 0.28: tail = 28,
    // bodyRx = 36 and bodyCx = 14, so the body spans −22 to 50 and the tail tip reaches −50.
    const double bodyRx = (L - tail) * 0.5, bodyRy = H * 0.5 * 0.78;
    const double bodyCx = L * 0.5 - bodyRx; // the body's centre; the tail reaches -L/2
    const double line = std::max(2.0, H * 0.03);

    // Tail behind the body.
    const double tx = bodyCx - bodyRx * 0.85;
    if (s.forkedTail) {
        const double xy[] = {tx + tail * 0.2, 0, -L * 0.5, -H * 0.48, -L * 0.5 + tail * 0.35, 0, -L * 0.5, H * 0.48};
        Polygon(cr, xy, 4, s.fin, line);
    } else {
        const double xy[] = {tx + tail * 0.2, 0, -L * 0.5, -H * 0.38, -L * 0.5 - tail * 0.05, 0, -L * 0.5, H * 0.38};
        SmoothShape(cr, xy, 4, s.fin, line);
    }
    // Dorsal and belly fins.
    if (s.dorsal > 0) {
        // The fins are drawn before the body so their roots are hidden under it.
        const double xy[] = {bodyCx - bodyRx * 0.45, -bodyRy * 0.8, bodyCx - bodyRx * 0.3, -bodyRy - H * s.dorsal,
                             bodyCx + bodyRx * 0.35, -bodyRy * 0.85};
        Polygon(cr, xy, 3, s.fin, line);
        const double belly[] = {bodyCx - bodyRx * 0.3, bodyRy * 0.8, bodyCx - bodyRx * 0.45, bodyRy + H * s.dorsal * 0.45,
                                bodyCx + bodyRx * 0.1, bodyRy * 0.85};
        Polygon(cr, belly, 3, s.fin, line);
    }
    // Body with a lighter belly.
    cairo_new_path(cr);
    EllipsePath(cr, bodyCx, 0, bodyRx, bodyRy);
    FillShaded(cr, s.body, bodyCx, 0, bodyRx);
    cairo_save(cr);
    // Clipping to the body keeps the belly and stripes inside it. The inner save/restore removes
    // the clip again.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    EllipsePath(cr, bodyCx + bodyRx * 0.1, bodyRy * 0.75, bodyRx * 0.95, bodyRy * 0.55);
    SetColour(cr, s.belly, 0.9);
    cairo_fill(cr);
    for (int i = 0; i < s.stripes; ++i) {
        // Stripes spread over 1.1 bodyRx. The max(1, …) keeps a single stripe from dividing by
        // zero, which places it at bodyCx − 0.55 bodyRx.
        const double x = bodyCx - bodyRx * 0.55 + i * bodyRx * 1.1 / std::max(1, s.stripes - 1);
        cairo_new_path(cr);
        EllipsePath(cr, x, 0, bodyRx * 0.08, bodyRy);
        SetColour(cr, s.stripe, 0.85);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The body outline is rebuilt after the clip is gone, so the ink line is not cut in half at
    // the edge.
    cairo_new_path(cr);
    EllipsePath(cr, bodyCx, 0, bodyRx, bodyRy);
    Outline(cr, line);
    // Gill and side fin.
    cairo_new_path(cr);
    cairo_arc(cr, bodyCx + bodyRx * 0.25, 0, bodyRy * 0.55, -0.9, 0.9);
    Outline(cr, line * 0.8);
    const double pec[] = {bodyCx + bodyRx * 0.05, bodyRy * 0.15, bodyCx - bodyRx * 0.3, bodyRy * 0.55,
                          bodyCx - bodyRx * 0.05, bodyRy * 0.5};
    Polygon(cr, pec, 3, s.fin, line * 0.8);
    // Mouth.
    const double mx = bodyCx + bodyRx * 0.98, my = bodyRy * 0.2;
    // The teeth version draws a dark open mouth and three white teeth. Otherwise a single arc is
    // drawn, turned down for a frown and up for a smile.
    if (s.teeth) {
        cairo_new_path(cr);
        cairo_move_to(cr, mx, my - bodyRy * 0.12);
        cairo_line_to(cr, mx - bodyRx * 0.35, my + bodyRy * 0.05);
        cairo_line_to(cr, mx, my + bodyRy * 0.3);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x3A0A1A));
        cairo_fill_preserve(cr);
        Outline(cr, line * 0.7);
        for (int i = 0; i < 3; ++i) {
            const double t = 0.15 + i * 0.28;
            const double x = mx - bodyRx * 0.35 * (1 - t);
            const double xy[] = {x, my - bodyRy * 0.12 + bodyRy * 0.17 * t, x - bodyRx * 0.05, my + bodyRy * 0.02,
                                 x + bodyRx * 0.05, my - bodyRy * 0.06 + bodyRy * 0.17 * t};
            Polygon(cr, xy, 3, Hex(0xFFFFFF), 1);
        }
    } else {
        cairo_new_path(cr);
        if (s.frown)
            cairo_arc(cr, mx - bodyRx * 0.12, my + bodyRy * 0.25, bodyRy * 0.2, -2.6, -1.2);
        else
            cairo_arc_negative(cr, mx - bodyRx * 0.12, my - bodyRy * 0.1, bodyRy * 0.2, 2.4, 0.9);
        Outline(cr, line * 0.8);
    }
    // Eye.
    if (s.eye > 0)
        Eye(cr, bodyCx + bodyRx * 0.55, -bodyRy * 0.25, H * s.eye, 0.5, 0.0);
    // The brow appears only when there is an eye to sit over, and is sized from that eye.
    if (s.frown && s.eye > 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, bodyCx + bodyRx * 0.55 - H * s.eye * 1.2, -bodyRy * 0.25 - H * s.eye * 1.5);
        cairo_line_to(cr, bodyCx + bodyRx * 0.55 + H * s.eye * 1.1, -bodyRy * 0.25 - H * s.eye * 0.9);
        Outline(cr, line * 1.2);
    }
    cairo_restore(cr);
}

} // namespace SampleGen
