// Effects, particles, landscape elements, the editor's icons and the shell's goal icons.
#include "Painter.h"
#include "Pictures.h"

#include <cmath>

namespace SampleGen {

namespace {

// The radius is half the width, so on the 256 by 256 canvas the glow fades to transparent 128
// pixels out, at the middle of each edge.
void PaintDefaultLight(cairo_t* cr, double w, double h)
{
    // White, so that a light's colour tints it.
    Glow(cr, w / 2, h / 2, w / 2, Hex(0xFFFFFF), 0.9);
}

// The gradient runs from the centre to radius w/2, with alpha 0.85 in the middle, 0.7 at 70% of
// the radius and 0 at the edge. cairo pads a gradient past its last stop, so the corners beyond
// the radius stay transparent. The source holds its own reference, so the pattern can be destroyed
// once the paint is done.
void PaintOcclusionCircle(cairo_t* cr, double w, double h)
{
    // A soft dark disc: the area a circle hides from the layers behind it.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 0.0, 0.03, 0.08, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0.0, 0.03, 0.08, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0.0, 0.03, 0.08, 0.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void PaintSparkle(cairo_t* cr, double w, double h)
{
    Glow(cr, w / 2, h / 2, w / 2, Hex(0xFFF2A8), 0.8);
    // A fresh path, then a cross of two 3-pixel lines kept 2 pixels inside each edge: on 64 by 64
    // the vertical line runs from (32, 2) to (32, 62).
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, 2);
    cairo_line_to(cr, w / 2, h - 2);
    cairo_move_to(cr, 2, h / 2);
    cairo_line_to(cr, w - 2, h / 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void PaintExitGlow(cairo_t* cr, double w, double h)
{
    Glow(cr, w / 2, h / 2, w / 2, Hex(0x7CF5FF), 0.7);
}

void PaintEyesGlow(cairo_t* cr, double w, double h)
{
    // Each glow sits at 28% or 72% of the width with a radius of half the height. On 100 by 40
    // that is x 28 and x 72 with radius 20, so each glow spans the full height and a 4-pixel gap
    // separates the two.
    Glow(cr, w * 0.28, h / 2, h * 0.5, Hex(0xFFFFFF), 0.9);
    Glow(cr, w * 0.72, h / 2, h * 0.5, Hex(0xFFFFFF), 0.9);
}

void PaintPlankton(cairo_t* cr, double w, double h)
{
    Glow(cr, w / 2, h / 2, w / 2, Hex(0xCFFFF4), 0.7);
    Blob(cr, w / 2, h / 2, w * 0.12, h * 0.09, Hex(0xF0FFFA), 0);
}

void PaintKelp(cairo_t* cr, double w, double h)
{
    // Rooted at the bottom.
    cairo_new_path(cr);
    // Twenty segments climb from the root at the bottom centre. x swings 0.12 w either side along
    // sin(3 pi t), one and a half waves, and y climbs to 3% of the height. On 160 by 480 the tip
    // ends at y 14.4, and the swings reach 19.2 pixels.
    cairo_move_to(cr, w * 0.5, h);
    for (int i = 1; i <= 20; ++i) {
        const double t = i / 20.0;
        cairo_line_to(cr, w * (0.5 + 0.12 * std::sin(t * 3 * M_PI)), h * (1 - t * 0.97));
    }
    InkedStroke(cr, Hex(0x5A8F3C), 6, 10);
    for (int i = 0; i < 8; ++i) {
        // The leaf positions reuse the stem's formula, so each leaf sits on the stem; t runs from
        // 0.1 to 0.87 in steps of 0.11, and odd leaves point right, even ones left.
        const double t = 0.1 + i * 0.11;
        const double x = w * (0.5 + 0.12 * std::sin(t * 3 * M_PI)), y = h * (1 - t * 0.97);
        const double side = i % 2 ? 1 : -1;
        // Three points are smoothed into a closed leaf: the stem point, a tip 0.42 w out and
        // slightly up, and a point 0.3 w out and higher.
        const double leaf[] = {x, y, x + side * w * 0.42, y - h * 0.05, x + side * w * 0.3, y - h * 0.09};
        SmoothShape(cr, leaf, 3, Hex(0x79B04A), 2);
        Blob(cr, x + side * w * 0.05, y - h * 0.01, w * 0.05, w * 0.05, Hex(0xC7D96A), 1.5);
    }
}

void PaintBoulder(cairo_t* cr, double w, double h, Rgb colour, int seed)
{
    double xy[16];
    for (int i = 0; i < 8; ++i) {
        // Angles pi to 2 pi in seven steps put the eight points on the upper half of an ellipse
        // centred near the bottom, running from the left through the top to the right. The seeded
        // sine scales each radius between 0.7 and 1.0, so each seed gives a fixed outline of its
        // own.
        const double a = M_PI + i * M_PI / 7;
        const double r = 0.85 + 0.15 * std::sin(seed * 3.1 + i * 1.7);
        xy[2 * i] = w / 2 + std::cos(a) * w * 0.47 * r;
        xy[2 * i + 1] = h * 0.95 + std::sin(a) * h * 0.88 * r;
    }
    // Both end points are pinned to the same height, so the closed shape's base is a level line
    // between them.
    xy[1] = h * 0.96;
    xy[15] = h * 0.96;
    SmoothShape(cr, xy, 8, colour, 3);
    // Four darker specks spread from 0.25 w to 0.7 w, alternating between 0.45 h and 0.65 h.
    for (int i = 0; i < 4; ++i)
        Blob(cr, w * (0.25 + i * 0.15), h * (0.45 + (i % 2) * 0.2), w * 0.04, h * 0.03, Shade(colour, -0.2), 0);
    cairo_new_path(cr);
    EllipsePath(cr, w * 0.45, h * 0.22, w * 0.18, h * 0.06);
    SetColour(cr, Hex(0x6FAF6A), 0.9);
    cairo_fill(cr);
}

void PaintAnemone(cairo_t* cr, double w, double h)
{
    for (int i = 0; i < 11; ++i) {
        // The tentacles fan out 0.22 radians apart around straight up (negative y), reaching about
        // 63 degrees to each side. Passing the index as the phase keeps their waves out of step.
        const double a = -M_PI / 2 + (i - 5) * 0.22;
        Tentacle(cr, w / 2, h * 0.7, a, h * 0.6, w * 0.08, w * 0.03, i, Hex(0xFF8FB8), 1.5);
    }
    // The foot is drawn after the tentacles, so it covers their roots at 0.7 h.
    const double foot[] = {w * 0.25, h * 0.98, w * 0.3, h * 0.65, w * 0.7, h * 0.65, w * 0.75, h * 0.98};
    SmoothShape(cr, foot, 4, Hex(0xD9577F), 3);
}

void PaintStarfish(cairo_t* cr, double w, double h)
{
    double star[20];
    // The inner factor 0.2 / 0.47 puts the notches 0.2 w from the centre; on 120 by 120 the points
    // reach 56.4 pixels and the notches 24.
    StarPoints(star, w / 2, h / 2, w * 0.47, h * 0.47, 0.2 / 0.47);
    SmoothShape(cr, star, 10, Hex(0xF08A3C), 3);
    for (int i = 0; i < 10; ++i) {
        // Integer i / 2 picks the arm (two dots each) and i % 2 picks radius 0.12 or 0.24.
        // Starting at -pi/2 lines the dots up with StarPoints' upward first point.
        const double a = -M_PI / 2 + (i / 2) * 2 * M_PI / 5, r = 0.12 + (i % 2) * 0.12;
        Blob(cr, w / 2 + std::cos(a) * w * r, h / 2 + std::sin(a) * h * r, 3, 3, Hex(0xFFD2A0), 0);
    }
}

void PaintBranchCoral(cairo_t* cr, double w, double h)
{
    const Rgb colour = Hex(0xF2766B);
    struct Branch {
        double x0, y0, x1, y1, width;
    };
    // Ends are fractions of the canvas and widths are pixels; each branch after the first starts
    // on an earlier one.
    const Branch branches[] = {{0.5, 1.0, 0.5, 0.55, 22}, {0.5, 0.7, 0.25, 0.35, 16}, {0.5, 0.62, 0.75, 0.3, 16},
                               {0.25, 0.35, 0.15, 0.1, 11}, {0.25, 0.35, 0.38, 0.12, 11}, {0.75, 0.3, 0.66, 0.06, 11},
                               {0.75, 0.3, 0.9, 0.12, 11}, {0.5, 0.55, 0.52, 0.2, 13}};
    // All the ink strokes go first, 5 pixels wider, and then all the colour strokes on top.
    // Drawing each branch in one go would let a later branch's ink cut a dark line across the
    // joints.
    for (int pass = 0; pass < 2; ++pass)
        for (const Branch& b : branches) {
            cairo_new_path(cr);
            cairo_move_to(cr, w * b.x0, h * b.y0);
            cairo_line_to(cr, w * b.x1, h * b.y1);
            if (pass == 0)
                Stroke(cr, kInk, b.width + 5);
            else
                Stroke(cr, colour, b.width);
        }
    for (const Branch& b : branches)
        Blob(cr, w * b.x1, h * b.y1, b.width * 0.45, b.width * 0.45, Shade(colour, 0.3), 0);
}

void PaintAnchor(cairo_t* cr, double w, double h)
{
    const Rgb iron = Hex(0x5D6670);
    auto bar = [&](double x0, double y0, double x1, double y1, double width) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        InkedStroke(cr, iron, width, width + 5);
    };
    bar(w * 0.5, h * 0.15, w * 0.5, h * 0.85, 16);
    bar(w * 0.3, h * 0.28, w * 0.7, h * 0.28, 12);
    cairo_new_path(cr);
    // cairo_arc_negative runs the angle down from 0.95 pi to 0.05 pi, passing pi / 2, which is
    // straight down with y pointing down; this is the curve under the shaft. On 200 by 260 its
    // lowest point is at y 219.
    cairo_arc_negative(cr, w * 0.5, h * 0.55, w * 0.38, M_PI * 0.95, M_PI * 0.05);
    InkedStroke(cr, iron, 14, 19);
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.5, h * 0.1, w * 0.08, 0, 2 * M_PI);
    InkedStroke(cr, iron, 8, 13);
    Blob(cr, w * 0.62, h * 0.7, w * 0.06, h * 0.03, Hex(0x6FAF6A), 1.5);
}

void PaintLightRays(cairo_t* cr, double w, double h)
{
    // Sunbeams from the surface, drawn additively in the scenes.
    for (int i = 0; i < 5; ++i) {
        // Five beams sit at 10% to 90% of the width, each a right-leaning trapezoid 0.08 w wide at
        // the top and 0.14 w at the bottom. On 512 pixels the last beam's lower right corner lands
        // at x 522, so the edge cuts it off.
        const double x = w * (0.1 + i * 0.2);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.8, 1.0, 1.0, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 1.0, 1.0, 0.0);
        cairo_new_path(cr);
        cairo_move_to(cr, x - w * 0.04, 0);
        cairo_line_to(cr, x + w * 0.04, 0);
        cairo_line_to(cr, x + w * 0.12, h);
        cairo_line_to(cr, x - w * 0.02, h);
        cairo_close_path(cr);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void PaintBulb(cairo_t* cr, double w, double h)
{
    // White glass, so that the light's colour tints it.
    Glow(cr, w / 2, h * 0.42, w * 0.48, Hex(0xFFFFFF), 0.5);
    cairo_new_path(cr);
    // The arc runs clockwise on screen from 0.8 pi to 2.2 pi, over the top. The two lines then
    // narrow to the neck at 0.72 h, and the close joins back to the arc's start.
    cairo_arc(cr, w / 2, h * 0.4, w * 0.28, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, w * 0.62, h * 0.72);
    cairo_line_to(cr, w * 0.38, h * 0.72);
    cairo_close_path(cr);
    // FillShaded keeps the path, so Outline can stroke the same glass shape before it clears it.
    FillShaded(cr, Hex(0xFFFFFF), w / 2, h * 0.4, w * 0.28);
    Outline(cr, 3);
    cairo_new_path(cr);
    cairo_rectangle(cr, w * 0.38, h * 0.72, w * 0.24, h * 0.16);
    FillShaded(cr, Hex(0x9AA4AE), w / 2, h * 0.8, w * 0.12);
    Outline(cr, 3);
}

void PaintTarget(cairo_t* cr, double w, double h)
{
    // The largest ring goes first so each smaller one paints over it; odd i is red, giving red,
    // white and red from the outside in. The radii on 128 pixels are 57.6, 38.4 and 19.2.
    for (int i = 3; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_arc(cr, w / 2, h / 2, w * 0.15 * i, 0, 2 * M_PI);
        SetColour(cr, i % 2 ? Hex(0xFF5A4E) : Hex(0xFFFFFF), 0.9);
        cairo_fill_preserve(cr);
        Outline(cr, 3);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, h * 0.02);
    cairo_line_to(cr, w / 2, h * 0.98);
    cairo_move_to(cr, w * 0.02, h / 2);
    cairo_line_to(cr, w * 0.98, h / 2);
    Outline(cr, 3);
}

enum class Goal { Star, Friend, Key, Boss, Coin, Exit };

void PaintGoal(cairo_t* cr, double w, double h, Goal goal)
{
    // Every goal icon shares this dark disc, and the switch draws its symbol on top.
    Blob(cr, w / 2, h / 2, w * 0.46, h * 0.46, Hex(0x1F4E6E), 2.5);
    switch (goal) {
    case Goal::Star: {
        double star[20];
        StarPoints(star, w / 2, h / 2, w * 0.34, h * 0.34, 0.15 / 0.34);
        Polygon(cr, star, 10, Hex(0xFFD84A), 2);
        break;
    }
    case Goal::Friend:
        Blob(cr, w / 2, h * 0.55, w * 0.25, h * 0.22, Hex(0x5FE3D0), 2);
        Eye(cr, w * 0.42, h * 0.52, w * 0.06, 0, 0);
        Eye(cr, w * 0.58, h * 0.52, w * 0.06, 0, 0);
        break;
    case Goal::Key:
        cairo_new_path(cr);
        // The bow's arc ends at (0.47 w, 0.5 h), exactly where the shaft starts, and two teeth
        // hang from the shaft; all of it is one stroke.
        cairo_arc(cr, w * 0.35, h * 0.5, w * 0.12, 0, 2 * M_PI);
        cairo_move_to(cr, w * 0.47, h * 0.5);
        cairo_line_to(cr, w * 0.78, h * 0.5);
        cairo_line_to(cr, w * 0.78, h * 0.62);
        cairo_move_to(cr, w * 0.68, h * 0.5);
        cairo_line_to(cr, w * 0.68, h * 0.6);
        Stroke(cr, Hex(0xF2C230), 5);
        break;
    case Goal::Boss:
        // The spikes go first, then a body of the same radii covers their bases.
        Spikes(cr, w / 2, h / 2, w * 0.22, h * 0.22, 10, w * 0.1, Hex(0x8E6BC2), 1.5);
        Blob(cr, w / 2, h / 2, w * 0.22, h * 0.22, Hex(0x6B4C9A), 2);
        break;
    case Goal::Coin:
        Blob(cr, w / 2, h / 2, w * 0.28, h * 0.28, Hex(0xF4C430), 2);
        break;
    case Goal::Exit:
        cairo_new_path(cr);
        cairo_arc(cr, w / 2, h / 2, w * 0.26, 0, 2 * M_PI);
        Stroke(cr, Hex(0x3FC1C9), 7);
        break;
    }
}

void PaintGoalPanel(cairo_t* cr, double w, double h)
{
    cairo_new_path(cr);
    // Four quarter arcs of radius 0.3 h are inset 2 pixels so the 3-wide border stays on the
    // canvas. cairo joins each arc to the next with a straight line, giving a rounded rectangle;
    // on 320 by 80 the corners have radius 24.
    const double r = h * 0.3;
    cairo_arc(cr, r + 2, r + 2, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, w - r - 2, r + 2, r, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, w - r - 2, h - r - 2, r, 0, 0.5 * M_PI);
    cairo_arc(cr, r + 2, h - r - 2, r, 0.5 * M_PI, M_PI);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.05, 0.2, 0.3, 0.75);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.6, 0.95, 1.0, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

Picture GoalPicture(const char* path, Goal goal)
{
    // The lambda keeps its own copy of the goal, so each 64 by 64 picture paints its own symbol.
    return {path, 64, 64, [goal](cairo_t* cr, double w, double h) { PaintGoal(cr, w, h, goal); }};
}

} // namespace

const std::vector<Picture>& SceneryPictures()
{
    // The list is built once on the first call and kept, so the returned reference stays valid.
    // The rocks use lambdas because PaintBoulder also needs a colour and a seed, which
    // MakePicture's plain three-argument function pointer cannot carry.
    static const std::vector<Picture> pictures = {
        MakePicture("Data/Effects/DefaultLight.png", 256, 256, PaintDefaultLight),
        MakePicture("Data/Effects/OcclusionCircle.png", 256, 256, PaintOcclusionCircle),
        MakePicture("Data/Effects/Sparkle.png", 64, 64, PaintSparkle),
        MakePicture("Data/Effects/ExitGlow.png", 128, 128, PaintExitGlow),
        MakePicture("Data/Effects/EyesGlow.png", 100, 40, PaintEyesGlow),
        MakePicture("Data/Particles/Plankton_01.png", 32, 32, PaintPlankton),
        MakePicture("Data/LandscapeElements/Kelp01.png", 160, 480, PaintKelp),
        {"Data/LandscapeElements/Rock01.png", 300, 220,
         [](cairo_t* cr, double w, double h) { PaintBoulder(cr, w, h, Hex(0x6E7C8A), 1); }},
        {"Data/LandscapeElements/Rock02.png", 220, 160,
         [](cairo_t* cr, double w, double h) { PaintBoulder(cr, w, h, Hex(0x8A7A6A), 2); }},
        MakePicture("Data/LandscapeElements/Anemone01.png", 180, 160, PaintAnemone),
        MakePicture("Data/LandscapeElements/Starfish01.png", 120, 120, PaintStarfish),
        MakePicture("Data/LandscapeElements/Coral01.png", 240, 260, PaintBranchCoral),
        MakePicture("Data/LandscapeElements/Anchor01.png", 200, 260, PaintAnchor),
        MakePicture("Data/LandscapeElements/Parts/LightRays.png", 512, 512, PaintLightRays),
        MakePicture("Editor/bulb.png", 96, 96, PaintBulb),
        MakePicture("Editor/target.png", 128, 128, PaintTarget),
        GoalPicture("Shell/Goals/Star.png", Goal::Star),
        GoalPicture("Shell/Goals/Friend.png", Goal::Friend),
        GoalPicture("Shell/Goals/Key.png", Goal::Key),
        GoalPicture("Shell/Goals/Boss.png", Goal::Boss),
        GoalPicture("Shell/Goals/Coin.png", Goal::Coin),
        GoalPicture("Shell/Goals/Exit.png", Goal::Exit),
        MakePicture("Shell/GoalPanel.png", 320, 80, PaintGoalPanel),
    };
    return pictures;
}

} // namespace SampleGen
