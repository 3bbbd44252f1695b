// The creatures of Data/Characters, each drawn facing +x (the sea serpent's head faces -x: its
// body is laid out behind it turned by 180 degrees).
#include "Painter.h"
#include "Pictures.h"

#include <cmath>

namespace SampleGen {

namespace {

// Paints the Stem picture (84 by 84 in CreaturePictures). Each call paints over what came before,
// so the glow goes first as a backdrop, and the stalk is drawn before the body blob so the blob is
// painted over its lower end.
void PaintStem(cairo_t* cr, double w, double h)
{
    // A little glowing sprout: the friends the avatar gathers.
    Glow(cr, w / 2, h * 0.58, w * 0.5, Hex(0x7FFFD4), 0.5);
    // cairo_new_path drops any path left by the helper above, so the stalk curve starts fresh
    // instead of joining it; every hand-built path in this file starts the same way.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.5, h * 0.35);
    cairo_curve_to(cr, w * 0.48, h * 0.2, w * 0.58, h * 0.12, w * 0.62, h * 0.08);
    Outline(cr, 3);
    const double leaf[] = {w * 0.6, h * 0.1, w * 0.8, h * 0.04, w * 0.74, h * 0.18};
    SmoothShape(cr, leaf, 3, Hex(0x6EE08A), 2);
    Blob(cr, w / 2, h * 0.6, w * 0.3, h * 0.27, Hex(0x5FE3D0), 2.5);
    Eye(cr, w * 0.42, h * 0.56, w * 0.07, 0.2, 0);
    Eye(cr, w * 0.6, h * 0.56, w * 0.07, 0.2, 0);
    cairo_new_path(cr);
    // In cairo's default space y grows downward, so an arc from 0.3 to π−0.3 sweeps through π/2,
    // the bottom of the circle: a smile below the eyes, centred at (0.51w, 0.66h). The crab,
    // beholder and urchin mouths use the same pattern.
    cairo_arc(cr, w * 0.51, h * 0.66, w * 0.07, 0.3, M_PI - 0.3);
    Outline(cr, 2);
}

void PaintPuffer(cairo_t* cr, double w, double h)
{
    const Rgb body = Hex(0xF2C14E);
    // The spikes take the same centre (0.47w, 0.5h) and 0.33 size fractions as the body blob drawn
    // after them, so the body is painted over their inner part.
    Spikes(cr, w * 0.47, h / 2, w * 0.33, h * 0.33, 18, w * 0.12, Hex(0xE8D9A8), 2);
    const double tail[] = {w * 0.16, h * 0.5, w * 0.03, h * 0.36, w * 0.06, h * 0.5, w * 0.03, h * 0.64};
    Polygon(cr, tail, 4, Hex(0xE59A3A), 2.5);
    Blob(cr, w * 0.47, h / 2, w * 0.33, h * 0.33, body, 3);
    // Seven freckles placed by index: x steps with i%4 and y with (i/2)%3. For i = 0..6 the
    // fractions are (0.32,0.35), (0.37,0.35), (0.42,0.42), (0.47,0.42), (0.32,0.49), (0.37,0.49),
    // (0.42,0.35); at 200 by 200 the first lands at (64, 70). Their size of 4 is fixed and does
    // not scale with w or h.
    for (int i = 0; i < 7; ++i) {
        cairo_new_path(cr);
        EllipsePath(cr, w * (0.32 + 0.05 * (i % 4)), h * (0.35 + 0.07 * (i / 2 % 3)), 4, 4);
        SetColour(cr, Hex(0x9B6A1E), 0.8);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    EllipsePath(cr, w * 0.5, h * 0.63, w * 0.22, h * 0.12);
    SetColour(cr, Hex(0xFFF4D0), 0.85);
    cairo_fill(cr);
    Eye(cr, w * 0.62, h * 0.42, w * 0.075, 0.6, 0);
    // The last call, near the front at 0.79w, so it sits on top of the body.
    Blob(cr, w * 0.79, h * 0.53, w * 0.035, h * 0.035, Hex(0xD9534F), 2);
}

void PaintChaser(cairo_t* cr, double w, double h)
{
    // FishStyle is filled with designated initializers, which C++ requires in the struct's
    // declaration order; a field left out takes its default, and a new field must go in at its
    // declared place.
    const FishStyle s{.body = Hex(0x7A8FA8), .belly = Hex(0xD7E3EE), .fin = Hex(0x4F6A86), .length = w * 0.98,
                       .height = h * 0.8, .tailLength = 0.22, .dorsal = 0.3, .eye = 0.12, .stripes = 4,
                       .stripe = Hex(0x3E5570), .teeth = true, .frown = true};
    Fish(cr, w / 2, h / 2, s);
}

void PaintChomper(cairo_t* cr, double w, double h)
{
    // A big-headed biter; its lower jaw is a picture of its own that the timeline opens.
    const double tail[] = {w * 0.22, h * 0.45, w * 0.02, h * 0.2, w * 0.08, h * 0.45, w * 0.02, h * 0.72};
    // Tail and dorsal fin come first so the body blob painted next covers their inner ends.
    Polygon(cr, tail, 4, Hex(0x8E3B5E), 3);
    const double fin[] = {w * 0.35, h * 0.2, w * 0.45, h * 0.02, w * 0.62, h * 0.18};
    Polygon(cr, fin, 3, Hex(0x8E3B5E), 3);
    Blob(cr, w * 0.52, h * 0.45, w * 0.34, h * 0.32, Hex(0xC2587F), 3);
    cairo_new_path(cr);
    // The mouth line runs from 0.6w to 0.92w at 0.52h; the teeth below hang from it.
    cairo_move_to(cr, w * 0.6, h * 0.52);
    cairo_line_to(cr, w * 0.92, h * 0.52);
    Outline(cr, 3);
    // Five teeth 0.06w apart from 0.64w, each 0.05w wide with its tip 0.1h below the mouth line;
    // at w = 190 the first starts at 121.6 and each is 9.5 wide.
    for (int i = 0; i < 5; ++i) {
        const double x = w * (0.64 + i * 0.06);
        const double xy[] = {x, h * 0.52, x + w * 0.025, h * 0.62, x + w * 0.05, h * 0.52};
        Polygon(cr, xy, 3, Hex(0xFFFFFF), 1.5);
    }
    Eye(cr, w * 0.66, h * 0.3, h * 0.11, 0.6, 0.2);
    cairo_new_path(cr);
    // The brow line slopes down toward the front, above the eye.
    cairo_move_to(cr, w * 0.56, h * 0.16);
    cairo_line_to(cr, w * 0.76, h * 0.22);
    Outline(cr, 4);
}

void PaintChomperJaw(cairo_t* cr, double w, double h)
{
    cairo_new_path(cr);
    // Closed outline of the jaw: a straight top edge along 0.1h, then a curved underside back to
    // (0.02w, 0.5h).
    cairo_move_to(cr, w * 0.02, h * 0.1);
    cairo_line_to(cr, w * 0.98, h * 0.1);
    cairo_curve_to(cr, w * 0.9, h * 0.9, w * 0.3, h * 0.95, w * 0.02, h * 0.5);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xB04A72), w / 2, h / 2, w / 2);
    Outline(cr, 3);
    // Each tooth rises from 0.12h to a fixed y of 2, pointing toward the straight top edge. They
    // start at 0.3w and are 0.13w apart, so at w = 110 the first spans 33 to 44 and the last
    // starts at 90.2.
    for (int i = 0; i < 5; ++i) {
        const double x = w * (0.3 + i * 0.13);
        const double tooth[] = {x, h * 0.12, x + w * 0.05, 2, x + w * 0.1, h * 0.12};
        Polygon(cr, tooth, 3, Hex(0xFFFFFF), 1.5);
    }
}

void PaintCatcher(cairo_t* cr, double w, double h)
{
    // A small octopus that grabs friends with its arms.
    for (int i = 0; i < 6; ++i)
        Tentacle(cr, w * (0.3 + i * 0.08), h * 0.55, M_PI / 2 + (i - 2.5) * 0.28, h * 0.42, w * 0.09, w * 0.05, i,
                 Hex(0xB86BD6), 2);
    // The six arms were drawn first, rooted at 0.55h, and the body is now painted over their tops.
    // Their angle argument is π/2 + (i − 2.5)·0.28, running from π/2 − 0.7 to π/2 + 0.7 in even
    // steps, symmetric about π/2, which is straight down in cairo's y-down space.
    Blob(cr, w / 2, h * 0.4, w * 0.3, h * 0.28, Hex(0xC77DE3), 3);
    Eye(cr, w * 0.4, h * 0.42, w * 0.075, 0.3, 0.2);
    Eye(cr, w * 0.6, h * 0.42, w * 0.075, 0.3, 0.2);
    // Four pale spots in a row across the head at 0.24h, x from 0.38w to 0.62w, with fixed sizes
    // of 3.5 by 3.
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        EllipsePath(cr, w * (0.38 + i * 0.08), h * 0.24, 3.5, 3);
        SetColour(cr, Hex(0xF1D6FF), 0.9);
        cairo_fill(cr);
    }
}

void PaintBubble(cairo_t* cr, double w, double h)
{
    // A big bubble with a little creature curled up inside.
    Blob(cr, w * 0.5, h * 0.55, w * 0.14, h * 0.12, Hex(0x73D3E8), 3);
    Eye(cr, w * 0.46, h * 0.53, w * 0.03, 0.2, 0);
    Eye(cr, w * 0.55, h * 0.53, w * 0.03, 0.2, 0);
    // The enclosing bubble is painted over the creature inside it, centred, with size argument
    // 0.47w (180.48 at w = 384). A second small bubble sits at the upper right.
    Bubble(cr, w / 2, h / 2, w * 0.47);
    Bubble(cr, w * 0.78, h * 0.2, w * 0.05);
}

// Shared by the three CrystalShark pictures, which differ only in their body and crystal colours.
// Belly and fin are derived from body with Shade, so any colour pair gives a matching fish.
void PaintCrystalShark(cairo_t* cr, double w, double h, Rgb body, Rgb crystal)
{
    // dorsal is 0.0 in this style; the fin on the back is the crystal polygon drawn just below.
    const FishStyle s{.body = body, .belly = Shade(body, 0.6), .fin = Shade(body, -0.2), .length = w * 0.96,
                       .height = h * 0.62, .tailLength = 0.26, .dorsal = 0.0, .eye = 0.08, .teeth = true,
                       .frown = true};
    // Crystal fins before the body is drawn: the body overlaps their roots.
    const double dorsal[] = {w * 0.38, h * 0.35, w * 0.46, h * 0.02, w * 0.52, h * 0.12, w * 0.56, h * 0.34};
    Polygon(cr, dorsal, 4, crystal, 2.5);
    const double belly[] = {w * 0.45, h * 0.62, w * 0.38, h * 0.92, w * 0.56, h * 0.64};
    Polygon(cr, belly, 3, crystal, 2.5);
    Fish(cr, w / 2, h * 0.5, s);
    // Three diamond gems along the flank at 0.3w, 0.4w and 0.5w, each 0.06w wide and 0.16h tall:
    // 24 by 35.2 at 400 by 220.
    for (int i = 0; i < 3; ++i) {
        const double x = w * (0.3 + i * 0.1);
        const double gem[] = {x, h * 0.5, x + w * 0.03, h * 0.42, x + w * 0.06, h * 0.5, x + w * 0.03, h * 0.58};
        Polygon(cr, gem, 4, crystal, 1.5);
    }
}

void PaintDragonFish(cairo_t* cr, double w, double h)
{
    // A long deep-sea dragon: sail fin, barbel light under the jaw, many teeth.
    for (int i = 0; i < 5; ++i) {
        // Five sail spines 0.1w apart. Each tip's y is 0.1h plus 3 per index, so at h = 260 the
        // tips sit at 26, 29, 32, 35 and 38, lower toward the front. They come before the fish so
        // the body is painted over their bases at 0.42h.
        const double x = w * (0.22 + i * 0.1);
        const double spine[] = {x, h * 0.42, x + w * 0.03, h * 0.1 + i * 3, x + w * 0.09, h * 0.42};
        Polygon(cr, spine, 3, Hex(0x2E8B8B), 2.5);
    }
    const FishStyle s{.body = Hex(0x1F5F7A), .belly = Hex(0x8FD1C8), .fin = Hex(0x2E8B8B), .length = w * 0.96,
                       .height = h * 0.6, .tailLength = 0.18, .dorsal = 0.0, .eye = 0.1, .stripes = 6,
                       .stripe = Hex(0x2D7C99), .teeth = true, .frown = true};
    Fish(cr, w / 2, h * 0.55, s);
    // The barbel curves from under the jaw down to (0.93w, 0.9h), and the Glow below is centred on
    // that end point, so the light hangs at its tip.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.88, h * 0.66);
    cairo_curve_to(cr, w * 0.86, h * 0.8, w * 0.9, h * 0.86, w * 0.93, h * 0.9);
    Outline(cr, 3);
    Glow(cr, w * 0.93, h * 0.9, w * 0.05, Hex(0xB8FF6A), 1.0);
}

void PaintThief(cairo_t* cr, double w, double h)
{
    // .frown is set to false here, where most fish in this file set it to true.
    const FishStyle s{.body = Hex(0x4B4E6D), .belly = Hex(0x9FA3C7), .fin = Hex(0x2F3150), .length = w * 0.96,
                       .height = h * 0.85, .tailLength = 0.26, .dorsal = 0.25, .eye = 0.1, .frown = false};
    Fish(cr, w / 2, h / 2, s);
    // The robber's mask over the eye.
    cairo_new_path(cr);
    // The mask spans 0.56–0.86w by 0.33–0.47h. The eye at (0.7w, 0.4h) lies inside it and is drawn
    // afterwards so it shows on top; at 140 by 100 the band is 42 by 14 with the eye at (98, 40).
    cairo_rectangle(cr, w * 0.56, h * 0.33, w * 0.3, h * 0.14);
    SetColour(cr, Hex(0x151522), 0.85);
    cairo_fill(cr);
    Eye(cr, w * 0.7, h * 0.4, h * 0.07, 0.6, 0);
}

void PaintMorpher(cairo_t* cr, double w, double h)
{
    // A shapeless blob that merges with its kind.
    const double xy[] = {w * 0.5, h * 0.08, w * 0.8, h * 0.2, w * 0.93, h * 0.5, w * 0.78, h * 0.85,
                         w * 0.45, h * 0.92, w * 0.15, h * 0.78, w * 0.08, h * 0.45, w * 0.22, h * 0.18};
    // Eight points going round clockwise on screen from the top. The count argument is the number
    // of x,y pairs in the array, and every SmoothShape and Polygon call in this file passes it the
    // same way, so adding a point means raising the count.
    SmoothShape(cr, xy, 8, Hex(0x9CD85B), 2.5);
    cairo_new_path(cr);
    // A pale highlight toward the upper left, drawn over the body.
    EllipsePath(cr, w * 0.35, h * 0.35, w * 0.08, h * 0.06);
    SetColour(cr, Hex(0xE6FFCF), 0.8);
    cairo_fill(cr);
    Eye(cr, w * 0.58, h * 0.48, w * 0.11, 0.2, 0);
}

void PaintMrGeneric(cairo_t* cr, double w, double h)
{
    const FishStyle s{.body = Hex(0xE0714F), .belly = Hex(0xFFD3B5), .fin = Hex(0xC0503A), .length = w * 0.96,
                       .height = h * 0.9, .tailLength = 0.28, .dorsal = 0.28, .eye = 0.12, .stripes = 2,
                       .stripe = Hex(0xFFFFFF), .frown = true};
    // A plain fish with two white stripes and default values for the fields not named.
    Fish(cr, w / 2, h / 2, s);
}

void PaintBubbleMaker(cairo_t* cr, double w, double h)
{
    const FishStyle s{.body = Hex(0x3FA7D6), .belly = Hex(0xCDEFFB), .fin = Hex(0x2A7FA8), .length = w * 0.78,
                       .height = h * 0.7, .tailLength = 0.25, .dorsal = 0.22, .eye = 0.11};
    // The fish is shortened to 0.78w and centred at 0.4w, which leaves the right side of the
    // picture for the mouth and the bubbles.
    Fish(cr, w * 0.4, h * 0.55, s);
    // An open round mouth blowing a stream of bubbles.
    Blob(cr, w * 0.77, h * 0.58, w * 0.04, h * 0.05, Hex(0x1B3E5A), 2);
    // Three bubbles rise from the mouth at 0.44h, 0.26h and 0.1h, shrinking from 0.05w to 0.035w
    // to 0.025w.
    Bubble(cr, w * 0.86, h * 0.44, w * 0.05);
    Bubble(cr, w * 0.92, h * 0.26, w * 0.035);
    Bubble(cr, w * 0.85, h * 0.1, w * 0.025);
}

void PaintCrab(cairo_t* cr, double w, double h)
{
    // Standing on the floor below it: legs down, claws up.
    const Rgb shell = Hex(0xE2553B);
    // side takes −1 and +1, mirroring each leg about 0.5w. x0 = 0.5w ± (0.12, 0.18, 0.24)w, so at
    // w = 200 the right legs start at 124, 136 and 148 and the left ones at 76, 64 and 52. Each
    // bends 0.1w outward at 0.72h and ends 0.13w out at 0.95h, near the bottom edge.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) {
            const double x0 = w * 0.5 + side * w * (0.12 + i * 0.06);
            cairo_new_path(cr);
            cairo_move_to(cr, x0, h * 0.6);
            cairo_line_to(cr, x0 + side * w * 0.1, h * 0.72);
            cairo_line_to(cr, x0 + side * w * 0.13, h * 0.95);
            InkedStroke(cr, Shade(shell, -0.1), 5, 9);
        }
    // Each arm goes from ±0.15w at 0.5h up to ax = 0.5w ± 0.27w at 0.38h. The claw blob is centred
    // above it at 0.28h, and a short line from 0.22h to 0.12h marks the split between the pincer's
    // jaws.
    for (int side = -1; side <= 1; side += 2) {
        const double ax = w * 0.5 + side * w * 0.27;
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5 + side * w * 0.15, h * 0.5);
        cairo_line_to(cr, ax, h * 0.38);
        InkedStroke(cr, shell, 6, 10);
        // Claw: a pincer of two jaws.
        Blob(cr, ax, h * 0.28, w * 0.1, h * 0.13, shell, 3);
        cairo_new_path(cr);
        cairo_move_to(cr, ax, h * 0.22);
        cairo_line_to(cr, ax + side * w * 0.02, h * 0.12);
        Outline(cr, 3);
    }
    // The shell comes after the legs and arms so it covers their inner ends; the eye stalks and
    // the mouth follow on top of it.
    Blob(cr, w / 2, h * 0.58, w * 0.26, h * 0.2, shell, 3);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5 + side * w * 0.06, h * 0.45);
        cairo_line_to(cr, w * 0.5 + side * w * 0.07, h * 0.32);
        Outline(cr, 3);
        // Each stalk runs from 0.45h up to 0.32h, and the eye sits at the stalk's top x, slightly
        // above its end.
        Eye(cr, w * 0.5 + side * w * 0.07, h * 0.3, w * 0.035, 0, -0.3);
    }
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.5, h * 0.6, w * 0.06, 0.4, M_PI - 0.4);
    Outline(cr, 2.5);
}

void PaintQuestion(cairo_t* cr, double w, double h)
{
    // A question mark drawn as a stroke, shown while the crab has no wall to stand on.
    Blob(cr, w / 2, h / 2, w * 0.46, h * 0.46, Hex(0xFFF3B0), 2.5);
    cairo_new_path(cr);
    // The arc runs from 1.05π to 2.35π. In y-down space it starts just left of the centre and a
    // little above it, passes over the top at 1.5π and ends 0.35π past a full turn, below and to
    // the right. The line_to then adds the stem down to (0.5w, 0.6h), and both are stroked as one
    // path.
    cairo_arc(cr, w * 0.5, h * 0.36, w * 0.16, M_PI * 1.05, M_PI * 2.35);
    cairo_line_to(cr, w * 0.5, h * 0.6);
    Stroke(cr, Hex(0x7A4A00), w * 0.1);
    cairo_new_path(cr);
    // No colour is set for the dot, so cairo_fill uses whatever source the context holds after the
    // Stroke call above.
    cairo_arc(cr, w * 0.5, h * 0.75, w * 0.06, 0, 2 * M_PI);
    cairo_fill(cr);
}

void PaintTank(cairo_t* cr, double w, double h)
{
    // An armoured fish of overlapping plates.
    const FishStyle s{.body = Hex(0x6C7A59), .belly = Hex(0xB8C49A), .fin = Hex(0x4C5A3C), .length = w * 0.96,
                       .height = h * 0.95, .tailLength = 0.2, .forkedTail = false, .dorsal = 0.15, .eye = 0.08,
                       .frown = true};
    // .forkedTail = false sits between .tailLength and .dorsal in the style above, which is its
    // declared place.
    Fish(cr, w / 2, h / 2, s);
    // Four plate seams: arcs of radius 0.32h centred from 0.3w to 0.6w, from −1.2 to 1.2 rad. That
    // is the side of each circle facing +x, so the seams bulge toward the head.
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, w * (0.3 + i * 0.1), h * 0.5, h * 0.32, -1.2, 1.2);
        Outline(cr, 4);
    }
    // Four rivets of size 5 along the back at 0.24h, each 0.02w right of a seam centre.
    for (int i = 0; i < 4; ++i)
        Blob(cr, w * (0.32 + i * 0.1), h * 0.24, 5, 5, Hex(0xC9C9B0), 1.5);
}

void PaintAvatar(cairo_t* cr, double w, double h)
{
    // Lumaray: a glowing manta ray seen from above.
    Glow(cr, w / 2, h / 2, w * 0.5, Hex(0x8FF7FF), 0.45);
    // A short tail line from 0.92h to 0.99h, below the wing's rear point at 0.88h.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.5, h * 0.92);
    cairo_line_to(cr, w * 0.5, h * 0.99);
    Outline(cr, 4);
    // The wing points mirror about 0.5w: 0.72/0.28, 0.97/0.03 and 0.75/0.25 share the same y, with
    // the tips at 0.5w.
    const double wing[] = {w * 0.5, h * 0.15, w * 0.72, h * 0.3, w * 0.97, h * 0.42, w * 0.75, h * 0.6,
                           w * 0.5, h * 0.88, w * 0.25, h * 0.6, w * 0.03, h * 0.42, w * 0.28, h * 0.3};
    SmoothShape(cr, wing, 8, Hex(0x39B8D9), 3);
    Blob(cr, w * 0.5, h * 0.45, w * 0.12, h * 0.22, Hex(0x7DE3F4), 2.5);
    // Two lobes mirrored by side, curving up from 0.2h to their ends at 0.05h.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5 + side * w * 0.06, h * 0.2);
        cairo_curve_to(cr, w * 0.5 + side * w * 0.1, h * 0.12, w * 0.5 + side * w * 0.12, h * 0.1,
                       w * 0.5 + side * w * 0.09, h * 0.05);
        Outline(cr, 4);
    }
}

void PaintAvatarEyes(cairo_t* cr, double w, double h)
{
    // A picture of its own, 100 by 40: the eye size h·0.4 gives 16 at h = 40, with centres at 28
    // and 72.
    Eye(cr, w * 0.28, h / 2, h * 0.4, 0, -0.4);
    Eye(cr, w * 0.72, h / 2, h * 0.4, 0, -0.4);
}

void PaintTentaclePlant(cairo_t* cr, double w, double h)
{
    // Rooted at the bottom centre, reaching up.
    Tentacle(cr, w * 0.5, h * 0.97, -M_PI / 2, h * 0.92, w * 0.42, w * 0.12, 0.5, Hex(0x9C4F96), 3);
    // Six beads at t = 0.2, 0.32, ..., 0.8. Height is 0.97h − 0.92h·t, so at h = 300 the first
    // bead sits at 235.8 and the last at 70.2. Sizes scale by (1 − 0.7t), from 0.86 down to 0.44.
    // The x offset is a sine of t multiplied by t, so the beads stray further from the centre the
    // higher they are.
    for (int i = 0; i < 6; ++i) {
        const double t = 0.2 + i * 0.12;
        cairo_new_path(cr);
        EllipsePath(cr, w * 0.5 + std::sin(0.5 + t * 2.6 * M_PI) * w * 0.12 * t * 0.9, h * (0.97 - 0.92 * t),
                    w * 0.06 * (1 - t * 0.7), w * 0.05 * (1 - t * 0.7));
        SetColour(cr, Hex(0xF7C6F0), 0.9);
        cairo_fill(cr);
    }
    // The base mound at 0.96h is drawn last, over the stalk's root at 0.97h.
    Blob(cr, w * 0.5, h * 0.96, w * 0.3, h * 0.04, Hex(0x6B3466), 2.5);
}

void PaintFighterEnemy(cairo_t* cr, double w, double h)
{
    // A swordfish.
    const double sword[] = {w * 0.72, h * 0.48, w * 1.0, h * 0.53, w * 0.72, h * 0.58};
    // The sword runs from 0.72w to the right edge and is drawn before the fish so the body is
    // painted over its root. The body is shortened to 0.78w and centred at 0.39w to make room.
    Polygon(cr, sword, 3, Hex(0xB0BEC5), 2.5);
    const FishStyle s{.body = Hex(0x3B5BA5), .belly = Hex(0xC5D4F0), .fin = Hex(0x28407A), .length = w * 0.78,
                       .height = h * 0.8, .tailLength = 0.25, .dorsal = 0.5, .eye = 0.1, .frown = true};
    Fish(cr, w * 0.39, h * 0.55, s);
}

void PaintBadSwimer(cairo_t* cr, double w, double h)
{
    // A racing tuna with a speed stripe.
    const FishStyle s{.body = Hex(0x263A5C), .belly = Hex(0xC0C8D8), .fin = Hex(0xF2C230), .length = w * 0.96,
                       .height = h * 0.8, .tailLength = 0.22, .dorsal = 0.3, .eye = 0.1, .stripes = 1,
                       .stripe = Hex(0xF2C230), .frown = true};
    // A single stripe that takes the same yellow as the fins.
    Fish(cr, w / 2, h / 2, s);
}

void PaintSeahorse(cairo_t* cr, double w, double h)
{
    const Rgb body = Hex(0xF08A5D);
    // Curled tail.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.45, h * 0.62);
    cairo_curve_to(cr, w * 0.5, h * 0.85, w * 0.35, h * 0.97, w * 0.25, h * 0.88);
    cairo_curve_to(cr, w * 0.18, h * 0.8, w * 0.3, h * 0.76, w * 0.33, h * 0.83);
    // The tail is two curves in one path, the second curling back up. InkedStroke gets w·0.09 and
    // w·0.13, which are 13.5 and 19.5 at w = 150.
    InkedStroke(cr, body, w * 0.09, w * 0.13);
    // Belly, neck and head.
    const double torso[] = {w * 0.5, h * 0.22, w * 0.68, h * 0.35, w * 0.66, h * 0.55, w * 0.45, h * 0.68,
                            w * 0.34, h * 0.5, w * 0.38, h * 0.32};
    // The torso is painted over the tail's start at (0.45w, 0.62h).
    SmoothShape(cr, torso, 6, body, 3);
    const double fin[] = {w * 0.36, h * 0.36, w * 0.14, h * 0.42, w * 0.36, h * 0.5};
    Polygon(cr, fin, 3, Hex(0xF7C08A), 2);
    // The snout is drawn before the head blob so the head covers its base; the crest and eye come
    // after.
    const double snout[] = {w * 0.55, h * 0.12, w * 0.92, h * 0.16, w * 0.92, h * 0.22, w * 0.58, h * 0.24};
    Polygon(cr, snout, 4, body, 3);
    Blob(cr, w * 0.5, h * 0.17, w * 0.17, h * 0.09, body, 3);
    const double crest[] = {w * 0.4, h * 0.1, w * 0.44, h * 0.02, w * 0.5, h * 0.08, w * 0.54, h * 0.01, w * 0.58, h * 0.1};
    Polygon(cr, crest, 5, Hex(0xD9663A), 2);
    Eye(cr, w * 0.55, h * 0.16, w * 0.06, 0.6, 0);
    // Five belly rings 0.07h apart from 0.3h, each an arc from 0.2 to π−0.2, the lower half of a
    // circle in y-down space.
    for (int i = 0; i < 5; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, w * 0.52, h * (0.3 + i * 0.07), w * 0.12, 0.2, M_PI - 0.2);
        Stroke(cr, Hex(0xB85A32), 2, 0.8);
    }
}

void PaintBadScout(cairo_t* cr, double w, double h)
{
    // A lanternfish with a big spying eye and a lamp.
    const FishStyle s{.body = Hex(0x5B3F8C), .belly = Hex(0xB9A6E0), .fin = Hex(0x412B6B), .length = w * 0.9,
                       .height = h * 0.8, .tailLength = 0.25, .dorsal = 0.25, .eye = 0.18, .frown = true};
    Fish(cr, w * 0.46, h * 0.56, s);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.6, h * 0.3);
    // The lure stalk ends at (0.92w, 0.18h); the glow is centred just below it at 0.2h.
    cairo_curve_to(cr, w * 0.7, h * 0.05, w * 0.9, h * 0.05, w * 0.92, h * 0.18);
    Outline(cr, 3);
    Glow(cr, w * 0.92, h * 0.2, w * 0.08, Hex(0xFFF27A));
}

void PaintBadStealthHelper(cairo_t* cr, double w, double h)
{
    // A cuttlefish with a wavy skirt fin and short arms.
    for (int i = 0; i < 5; ++i)
        Tentacle(cr, w * 0.74, h * (0.42 + i * 0.04), (i - 2) * 0.25, w * 0.24, h * 0.1, h * 0.04, i,
                 Hex(0x7D8C6A), 2);
    // The arms were drawn first at 0.74w, in rows from 0.42h to 0.58h, with angle argument
    // (i−2)·0.25, from −0.5 to 0.5 around 0 (+x). The skirt and body painted now cover their
    // roots.
    const double skirt[] = {w * 0.05, h * 0.5, w * 0.2, h * 0.12, w * 0.5, h * 0.08, w * 0.78, h * 0.2,
                            w * 0.8, h * 0.8, w * 0.5, h * 0.92, w * 0.2, h * 0.88};
    SmoothShape(cr, skirt, 7, Hex(0xA3B58C), 2.5);
    Blob(cr, w * 0.45, h * 0.5, w * 0.33, h * 0.3, Hex(0x8FA374), 3);
    // A 4 by 2 grid of spots: column i%4 at 0.22, 0.34, 0.46 and 0.58 of w, row i/4 at 0.38h or
    // 0.58h, each of fixed size 6 by 4.
    for (int i = 0; i < 8; ++i) {
        cairo_new_path(cr);
        EllipsePath(cr, w * (0.22 + (i % 4) * 0.12), h * (0.38 + (i / 4) * 0.2), 6, 4);
        SetColour(cr, Hex(0x5E6E49), 0.8);
        cairo_fill(cr);
    }
    Eye(cr, w * 0.68, h * 0.4, h * 0.09, 0.6, 0);
}

void PaintBadFreezer(cairo_t* cr, double w, double h)
{
    const FishStyle s{.body = Hex(0xA8E2F5), .belly = Hex(0xF0FBFF), .fin = Hex(0x6FBAD8), .length = w * 0.94,
                       .height = h * 0.8, .tailLength = 0.25, .dorsal = 0.0, .eye = 0.1, .frown = true};
    // Icicle spikes on the back.
    for (int i = 0; i < 5; ++i) {
        // Icicle tips alternate: odd i adds 12 to 0.04h, so at h = 170 the tips sit at 6.8 and
        // 18.8 in turn. They come before the fish so the body is painted over their bases at 0.3h.
        const double x = w * (0.28 + i * 0.09);
        const double ice[] = {x, h * 0.3, x + w * 0.03, h * 0.04 + (i % 2) * 12, x + w * 0.06, h * 0.3};
        Polygon(cr, ice, 3, Hex(0xE3F7FF), 2);
    }
    Fish(cr, w / 2, h * 0.55, s);
    // Three snowflakes at 0.3w, 0.45w and 0.6w. Each is three lines of length 18 through the
    // centre, at 0, π/3 and 2π/3, giving six arms; the three lines of a flake form one path
    // stroked once.
    for (int i = 0; i < 3; ++i) {
        const double cx = w * (0.3 + i * 0.15), cy = h * 0.58;
        cairo_new_path(cr);
        for (int k = 0; k < 3; ++k) {
            const double a = k * M_PI / 3;
            cairo_move_to(cr, cx - std::cos(a) * 9, cy - std::sin(a) * 9);
            cairo_line_to(cr, cx + std::cos(a) * 9, cy + std::sin(a) * 9);
        }
        Stroke(cr, Hex(0xFFFFFF), 2.5);
    }
}

void PaintBadSonar(cairo_t* cr, double w, double h)
{
    // A dolphin sending sonar rings ahead of it.
    for (int i = 0; i < 3; ++i) {
        // Rings centred at (0.8w, 0.45h) with radii 0.06w, 0.11w and 0.16w, spanning −0.8 to 0.8
        // rad so they open toward +x. Alpha falls 0.9, 0.65, 0.4 outward. Colour and width are set
        // directly on the context here rather than through a helper.
        cairo_new_path(cr);
        cairo_arc(cr, w * 0.8, h * 0.45, w * (0.06 + i * 0.05), -0.8, 0.8);
        cairo_set_source_rgba(cr, 0.6, 1.0, 0.9, 0.9 - i * 0.25);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    const double tail[] = {w * 0.12, h * 0.5, w * 0.02, h * 0.3, w * 0.06, h * 0.5, w * 0.02, h * 0.7};
    // Tail, then body, beak and fin, each painted over the one before.
    Polygon(cr, tail, 4, Hex(0x5E7F99), 2.5);
    const double body[] = {w * 0.1, h * 0.5, w * 0.3, h * 0.3, w * 0.55, h * 0.25, w * 0.72, h * 0.4,
                           w * 0.8, h * 0.5, w * 0.65, h * 0.62, w * 0.4, h * 0.66, w * 0.2, h * 0.6};
    SmoothShape(cr, body, 8, Hex(0x7A9BB8), 3);
    const double beak[] = {w * 0.72, h * 0.45, w * 0.84, h * 0.5, w * 0.72, h * 0.55};
    Polygon(cr, beak, 3, Hex(0x7A9BB8), 2.5);
    const double fin[] = {w * 0.4, h * 0.28, w * 0.36, h * 0.08, w * 0.52, h * 0.26};
    Polygon(cr, fin, 3, Hex(0x5E7F99), 2.5);
    Eye(cr, w * 0.66, h * 0.42, h * 0.06, 0.6, 0);
}

void PaintEel(cairo_t* cr, double w, double h)
{
    // An electric eel: a long wavy body with sparks; its scene squeezes it vertically.
    cairo_new_path(cr);
    // The outline is one closed loop of 2·(kSteps + 1) = 82 points: side 0 walks t from 0 to 1
    // along the upper edge, and side 1 walks back from 1 to 0 along the lower edge. A larger
    // kSteps gives a smoother edge.
    constexpr int kSteps = 40;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i <= kSteps; ++i) {
            // k runs backwards on the second pass, so the lower edge leads back toward the start.
            const int k = side == 0 ? i : kSteps - i;
            const double t = static_cast<double>(k) / kSteps;
            const double x = w * (0.03 + 0.85 * t);
            // The centre line is three half-waves of a sine over t, with amplitude 0.15h shrinking
            // by (1 − 0.7t) toward the head.
            const double mid = h * 0.5 + std::sin(t * 3 * M_PI) * h * 0.15 * (1 - t * 0.7);
            // The half-thickness grows with √t: 0.066h at t = 0 (9.24 at h = 140) and 0.22h at t =
            // 1 (30.8). The body is thin at the tail end, x = 0.03w, and thickest at 0.88w, where
            // the head blob is centred.
            const double half = h * 0.22 * (0.3 + 0.7 * std::sqrt(t));
            const double y = side == 0 ? mid - half : mid + half;
            // Only the very first point moves; the first point of side 1 is a line from the upper
            // edge's last point, joining the two edges at the head end.
            if (i == 0 && side == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
    // Closing joins the lower edge's last point (t = 0) back to the first upper-edge point at the
    // tail.
    cairo_close_path(cr);
    FillShaded(cr, Hex(0x3C6E47), w / 2, h / 2, w / 2);
    Outline(cr, 3);
    Blob(cr, w * 0.88, h * 0.5, w * 0.08, h * 0.24, Hex(0x4D8A5A), 3);
    Eye(cr, w * 0.9, h * 0.43, h * 0.08, 0.6, 0);
    for (int i = 0; i < 4; ++i) {
        // Sparks at 0.25w, 0.41w, 0.57w and 0.73w. (x/w − 0.03)/0.85 turns x back into the
        // outline's t, so each spark rides the same wave, with an undamped amplitude of 0.1h. Each
        // is a four-point zigzag about 16 wide and 21 tall.
        const double x = w * (0.25 + i * 0.16), y = h * 0.5 + std::sin((x / w - 0.03) / 0.85 * 3 * M_PI) * h * 0.1;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 8, y - 10);
        cairo_line_to(cr, x + 2, y - 1);
        cairo_line_to(cr, x - 3, y + 1);
        cairo_line_to(cr, x + 8, y + 11);
        Stroke(cr, Hex(0xFFF45C), 3);
    }
}

// Colours shared by the serpent's head, body part and tail pictures, so the pieces match wherever
// they meet.
const Rgb kSerpent = Hex(0x2F8F6E);
const Rgb kSerpentFin = Hex(0xE0B84A);

void PaintSeaSerpentHead(cairo_t* cr, double w, double h)
{
    // Faces -x.
    const double crest[] = {w * 0.5, h * 0.25, w * 0.7, h * 0.02, w * 0.78, h * 0.15, w * 0.92, h * 0.08, w * 0.85, h * 0.35};
    // The crest comes before the head so the head is painted over its lower points.
    Polygon(cr, crest, 5, kSerpentFin, 2.5);
    const double head[] = {w * 0.05, h * 0.5, w * 0.2, h * 0.28, w * 0.55, h * 0.2, w * 0.92, h * 0.38,
                           w * 0.95, h * 0.62, w * 0.55, h * 0.8, w * 0.2, h * 0.7};
    SmoothShape(cr, head, 7, kSerpent, 3);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.08, h * 0.55);
    cairo_line_to(cr, w * 0.45, h * 0.6);
    Outline(cr, 3);
    // The jaw line drops from (0.08w, 0.55h) to (0.45w, 0.6h): 8.5 over 74 at 200 by 170, about
    // 1.8 per tooth step of 16. The tooth bases step down 2 per index to follow it.
    for (int i = 0; i < 4; ++i) {
        const double x = w * (0.12 + i * 0.08);
        const double tooth[] = {x, h * 0.555 + i * 2, x + w * 0.03, h * 0.65, x + w * 0.06, h * 0.56 + i * 2};
        Polygon(cr, tooth, 3, Hex(0xFFFFFF), 1.5);
    }
    // The brow line drawn after the eye slants above it.
    Eye(cr, w * 0.35, h * 0.38, h * 0.09, -0.6, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.24, h * 0.28);
    cairo_line_to(cr, w * 0.44, h * 0.32);
    Outline(cr, 4);
}

void PaintSeaSerpentPart(cairo_t* cr, double w, double h)
{
    const double fin[] = {w * 0.3, h * 0.25, w * 0.5, h * 0.02, w * 0.7, h * 0.25};
    Polygon(cr, fin, 3, kSerpentFin, 2.5);
    Blob(cr, w / 2, h * 0.55, w * 0.45, h * 0.38, kSerpent, 3);
    cairo_new_path(cr);
    EllipsePath(cr, w / 2, h * 0.72, w * 0.33, h * 0.12);
    SetColour(cr, Hex(0xBDE8C9), 0.85);
    cairo_fill(cr);
    // Three scale arcs across the back, each the lower half from 0.1π to 0.9π, in a colour
    // darkened with Shade(kSerpent, −0.35).
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, w * (0.3 + i * 0.2), h * 0.45, w * 0.08, M_PI * 0.1, M_PI * 0.9);
        Stroke(cr, Shade(kSerpent, -0.35), 2.5);
    }
}

void PaintSeaSerpentTail(cairo_t* cr, double w, double h)
{
    // Joins the last body part on its left, fans out to the right.
    const double fan[] = {w * 0.5, h * 0.5, w * 0.98, h * 0.05, w * 0.85, h * 0.5, w * 0.98, h * 0.95};
    // The fan comes first; the body's right end at 0.62w is painted over its root point at 0.5w.
    // The body's left edge spans 0.3h to 0.7h at 0.02w.
    Polygon(cr, fan, 4, kSerpentFin, 3);
    const double body[] = {w * 0.02, h * 0.3, w * 0.4, h * 0.35, w * 0.62, h * 0.46, w * 0.62, h * 0.54,
                           w * 0.4, h * 0.65, w * 0.02, h * 0.7};
    SmoothShape(cr, body, 6, kSerpent, 3);
}

void PaintJellyfish(cairo_t* cr, double w, double h)
{
    // The tentacles come first, all rooted at 0.38h with angle π/2, straight down in y-down space,
    // and with a phase 0.9 apart per index. The bell is then painted over their roots.
    for (int i = 0; i < 6; ++i)
        Tentacle(cr, w * (0.22 + i * 0.11), h * 0.38, M_PI / 2, h * 0.58, w * 0.05, w * 0.05, i * 0.9,
                 Hex(0xF49AC2), 1.5);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.08, h * 0.4);
    // The control points at −0.05h lie above the picture's top edge and pull the bell's top up
    // close to it.
    cairo_curve_to(cr, w * 0.08, h * -0.05, w * 0.92, h * -0.05, w * 0.92, h * 0.4);
    // Six scallops, each stepping 0.14w left: x0 = 0.92w, 0.78w, ... 0.22w, each ending at x0 −
    // 0.14w. The last ends at 0.92 − 0.84 = 0.08w, exactly where the bell started, so close_path
    // adds no extra edge. The control points dip to 0.46h to form the waves of the hem.
    for (int i = 0; i < 6; ++i) {
        const double x0 = w * (0.92 - i * 0.14);
        cairo_curve_to(cr, x0 - w * 0.03, h * 0.46, x0 - w * 0.11, h * 0.46, x0 - w * 0.14, h * 0.4);
    }
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xE57AB3), w / 2, h * 0.25, w * 0.45, 0.85);
    Outline(cr, 3);
    cairo_new_path(cr);
    EllipsePath(cr, w * 0.5, h * 0.25, w * 0.2, h * 0.08);
    SetColour(cr, Hex(0xFFD6EC), 0.7);
    cairo_fill(cr);
}

void PaintSeaHog(cairo_t* cr, double w, double h)
{
    // A spiny round hogfish with a snout; its two cannons are pictures of their own.
    Spikes(cr, w * 0.48, h / 2, w * 0.32, h * 0.3, 14, w * 0.07, Hex(0x8A6A4F), 2);
    Blob(cr, w * 0.48, h / 2, w * 0.34, h * 0.34, Hex(0xB58463), 3);
    Blob(cr, w * 0.82, h * 0.55, w * 0.1, h * 0.09, Hex(0xD8A383), 3);
    // Two nostrils on the snout blob, both in kInk with outline width 1.
    Blob(cr, w * 0.86, h * 0.53, w * 0.015, h * 0.02, kInk, 1);
    Blob(cr, w * 0.86, h * 0.58, w * 0.015, h * 0.02, kInk, 1);
    Eye(cr, w * 0.65, h * 0.42, h * 0.08, 0.6, 0);
}

void PaintSeaHogCannon(cairo_t* cr, double w, double h, bool top)
{
    // The barrel points away from the body: up for the top cannon, down for the bottom one.
    cairo_save(cr);
    // For the bottom cannon the context is flipped vertically (y becomes h − y), so the same
    // drawing points down: the muzzle at 0.08h lands at 0.92h and the base at 0.86h moves to
    // 0.14h. save and restore keep the flip from reaching the caller's context.
    if (!top) {
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
    }
    const double barrel[] = {w * 0.3, h * 0.08, w * 0.7, h * 0.08, w * 0.75, h * 0.8, w * 0.25, h * 0.8};
    Polygon(cr, barrel, 4, Hex(0x5A6470), 3);
    Blob(cr, w * 0.5, h * 0.08, w * 0.24, h * 0.06, Hex(0x3A424C), 2.5);
    Blob(cr, w * 0.5, h * 0.86, w * 0.42, h * 0.12, Hex(0x7A8490), 3);
    cairo_restore(cr);
}

void PaintInkFish(cairo_t* cr, double w, double h)
{
    // A squid swimming to +x: mantle in front, arms and two long feeding tentacles trailing, and
    // a puff of ink behind.
    for (int i = 0; i < 3; ++i)
        Glow(cr, w * (0.08 + i * 0.05), h * (0.72 + (i % 2) * 0.1), h * 0.14, Hex(0x1A1A2E), 0.6);
    // The ink puffs above sit behind everything, at x 0.08w, 0.13w and 0.18w, alternating between
    // 0.72h and 0.82h. The two feeding tentacles take angle π ± 0.15 and trail toward −x from
    // 0.42w.
    for (int i = 0; i < 2; ++i)
        Tentacle(cr, w * 0.42, h * (0.45 + i * 0.1), M_PI + (i - 0.5) * 0.3, w * 0.42, h * 0.12, h * 0.06, i * 2.0,
                 Hex(0xC85E5E), 2);
    // Five arms at π + (i−2)·0.14, spread ±0.28 rad about π and rooted at 0.42w, under the mantle
    // drawn next, which reaches back to 0.35w.
    for (int i = 0; i < 5; ++i)
        Tentacle(cr, w * 0.42, h * (0.36 + i * 0.07), M_PI + (i - 2) * 0.14, w * 0.38, h * 0.2, h * 0.05, i,
                 Hex(0xD46A6A), 2);
    const double mantle[] = {w * 0.35, h * 0.3, w * 0.75, h * 0.28, w * 0.98, h * 0.5, w * 0.75, h * 0.72, w * 0.35, h * 0.7};
    SmoothShape(cr, mantle, 5, Hex(0xE07B7B), 3);
    const double finTop[] = {w * 0.8, h * 0.34, w * 0.92, h * 0.12, w * 0.96, h * 0.44};
    Polygon(cr, finTop, 3, Hex(0xC25A5A), 2.5);
    const double finBottom[] = {w * 0.8, h * 0.66, w * 0.92, h * 0.88, w * 0.96, h * 0.56};
    Polygon(cr, finBottom, 3, Hex(0xC25A5A), 2.5);
    // Four spots alternating between 0.42h and 0.56h, with outline width 0.
    for (int i = 0; i < 4; ++i)
        Blob(cr, w * (0.58 + i * 0.08), h * (0.42 + (i % 2) * 0.14), w * 0.015, w * 0.015, Hex(0xA84848), 0);
    Eye(cr, w * 0.45, h * 0.45, h * 0.1, -0.3, 0);
}

void PaintAquaticBeholder(cairo_t* cr, double w, double h)
{
    // One great eye on a round body, with eye stalks.
    for (int i = 0; i < 5; ++i) {
        // Stalk angles are −π/2 + (i−2)·0.45, from −π/2 − 0.9 to −π/2 + 0.9: a fan about straight
        // up in y-down space. Each stalk runs from 0.25 to 0.42 of the size around (0.5w, 0.55h),
        // with a small eye at its outer end. The body drawn after is painted over the inner ends.
        const double a = -M_PI / 2 + (i - 2) * 0.45;
        const double x = w / 2 + std::cos(a) * w * 0.42, y = h * 0.55 + std::sin(a) * h * 0.42;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.25, h * 0.55 + std::sin(a) * h * 0.25);
        cairo_line_to(cr, x, y);
        InkedStroke(cr, Hex(0x6A9E3A), 4, 8);
        Eye(cr, x, y, w * 0.045, 0, -0.3);
    }
    Blob(cr, w / 2, h * 0.58, w * 0.32, h * 0.32, Hex(0x7FB548), 3);
    // The great eye is painted over the body, with the mouth below it.
    Eye(cr, w / 2, h * 0.55, w * 0.17, 0.3, 0.1);
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h * 0.76, w * 0.1, 0.3, M_PI - 0.3);
    Outline(cr, 3);
}

void PaintLostLurePuffer(cairo_t* cr, double w, double h)
{
    // A small puffer that swallowed an angler's glowing lure.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.45, h * 0.3);
    cairo_curve_to(cr, w * 0.45, h * 0.05, w * 0.75, h * 0.02, w * 0.78, h * 0.15);
    Outline(cr, 3);
    // The lure stalk ends at (0.78w, 0.15h); the glow and the lure core are centred just below it
    // at 0.17h, before the body is drawn.
    Glow(cr, w * 0.78, h * 0.17, w * 0.13, Hex(0xFFE66B));
    Blob(cr, w * 0.78, h * 0.17, w * 0.04, w * 0.04, Hex(0xFFF6B0), 2);
    // The spikes share the body's centre and size, so the body drawn next leaves only their tips
    // showing.
    Spikes(cr, w * 0.45, h * 0.6, w * 0.28, h * 0.26, 12, w * 0.06, Hex(0xE6D6A6), 2);
    Blob(cr, w * 0.45, h * 0.6, w * 0.28, h * 0.26, Hex(0xB9D36B), 3);
    Eye(cr, w * 0.56, h * 0.55, w * 0.06, 0.6, 0);
}

void PaintFireFly(cairo_t* cr, double w, double h)
{
    // A swarm of glowing motes.
    const double spots[][3] = {{0.2, 0.3, 1.0}, {0.45, 0.2, 0.8}, {0.7, 0.35, 1.1}, {0.3, 0.6, 0.9},
                               {0.55, 0.55, 1.2}, {0.8, 0.7, 0.8}, {0.4, 0.82, 0.9}, {0.15, 0.75, 0.7},
                               {0.85, 0.2, 0.7}, {0.65, 0.85, 0.8}};
    // Each row is {x fraction, y fraction, scale}, and the scale multiplies both the glow and the
    // core. Row {0.55, 0.55, 1.2} at 260 by 200 gives centre (143, 110), glow size 28.08 and core
    // 5.616.
    for (const auto& s : spots) {
        Glow(cr, w * s[0], h * s[1], w * 0.09 * s[2], Hex(0xD7FF6B), 0.8);
        Blob(cr, w * s[0], h * s[1], w * 0.018 * s[2], w * 0.018 * s[2], Hex(0xFFFFD0), 0);
    }
}

void PaintSchoolOfFish(cairo_t* cr, double w, double h)
{
    const double spots[][2] = {{0.2, 0.25}, {0.5, 0.18}, {0.78, 0.3}, {0.32, 0.52}, {0.62, 0.5},
                               {0.2, 0.78}, {0.48, 0.82}, {0.8, 0.72}};
    // Eight small fish at the fractional spots above, each 0.22w long (66 at w = 300); the style
    // is rebuilt on each pass but is the same every time.
    for (const auto& s : spots) {
        const FishStyle f{.body = Hex(0xC9D8E6), .belly = Hex(0xFFFFFF), .fin = Hex(0x8FA9C2), .length = w * 0.22,
                           .height = h * 0.17, .dorsal = 0.2, .eye = 0.14, .stripes = 1, .stripe = Hex(0x5B7FA3)};
        Fish(cr, w * s[0], h * s[1], f);
    }
}

void PaintShell(cairo_t* cr, double w, double h)
{
    // An open clam with a pearl: it snaps at whatever comes close.
    cairo_new_path(cr);
    // The upper valve runs from (0.1w, 0.55h) to (0.9w, 0.55h), with control points on the top
    // edge.
    cairo_move_to(cr, w * 0.1, h * 0.55);
    cairo_curve_to(cr, w * 0.1, h * 0.0, w * 0.9, h * 0.0, w * 0.9, h * 0.55);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xE8B4A0), w / 2, h * 0.3, w * 0.45);
    Outline(cr, 3);
    // Seven ribs from the hinge at (0.5w, 0.55h), at angles π + π(i+1)/8, from 9π/8 to 15π/8 in
    // steps of π/8. All of them have a negative sine, so in y-down space they fan upward inside
    // the valve, reaching 0.38w sideways and 0.48h up.
    for (int i = 0; i < 7; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5, h * 0.55);
        const double a = M_PI + M_PI * (i + 1) / 8;
        cairo_line_to(cr, w * 0.5 + std::cos(a) * w * 0.38, h * 0.55 + std::sin(a) * h * 0.48);
        Stroke(cr, Hex(0xB77E6A), 2.5);
    }
    cairo_new_path(cr);
    // The lower valve starts 0.05h below the upper valve's edge, leaving the gap that shows the
    // clam open; its control points lie on the bottom edge.
    cairo_move_to(cr, w * 0.1, h * 0.6);
    cairo_curve_to(cr, w * 0.15, h * 1.0, w * 0.85, h * 1.0, w * 0.9, h * 0.6);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xD99A86), w / 2, h * 0.8, w * 0.45);
    Outline(cr, 3);
    // Both size arguments of the pearl are w·0.09, so they stay equal whatever h is.
    Blob(cr, w * 0.5, h * 0.6, w * 0.09, w * 0.09, Hex(0xF5F0FF), 2);
}

void PaintAnglerFish(cairo_t* cr, double w, double h)
{
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.5, h * 0.3);
    // The lure stalk and its glow come before the fish so the body is painted over the stalk's
    // root.
    cairo_curve_to(cr, w * 0.55, h * 0.0, w * 0.9, h * 0.0, w * 0.92, h * 0.22);
    Outline(cr, 3);
    Glow(cr, w * 0.92, h * 0.25, w * 0.1, Hex(0xC8FF8A));
    const FishStyle s{.body = Hex(0x4A3B5C), .belly = Hex(0x7E6A94), .fin = Hex(0x342844), .length = w * 0.92,
                       .height = h * 0.72, .tailLength = 0.2, .forkedTail = false, .dorsal = 0.15, .eye = 0.08,
                       .teeth = true, .frown = true};
    Fish(cr, w * 0.48, h * 0.6, s);
}

void PaintTurtle(cairo_t* cr, double w, double h)
{
    // One of the turtle defenders, swimming to +x.
    const Rgb skin = Hex(0x6FAF6A);
    // Each row holds three x,y fraction pairs. The front pair sits at 0.6–0.8w and the rear pair
    // at 0.18–0.35w, each mirrored about 0.5h (0.3/0.7, 0.05/0.95, 0.35/0.65). They are drawn
    // first so the head and shell cover their roots.
    const double flippers[][6] = {{0.6, 0.3, 0.8, 0.05, 0.7, 0.35}, {0.6, 0.7, 0.8, 0.95, 0.7, 0.65},
                                  {0.3, 0.32, 0.18, 0.1, 0.35, 0.38}, {0.3, 0.68, 0.18, 0.9, 0.35, 0.62}};
    for (const auto& f : flippers) {
        const double xy[] = {w * f[0], h * f[1], w * f[2], h * f[3], w * f[4], h * f[5]};
        SmoothShape(cr, xy, 3, skin, 2.5);
    }
    Blob(cr, w * 0.84, h * 0.5, w * 0.12, h * 0.14, skin, 3);
    Eye(cr, w * 0.88, h * 0.45, h * 0.05, 0.6, 0);
    // The shell is drawn after the head and reaches 0.81w, over the back of the head, which starts
    // at 0.72w.
    Blob(cr, w * 0.47, h * 0.5, w * 0.34, h * 0.34, Hex(0x8A6D3B), 3);
    for (int i = 0; i < 3; ++i) {
        const double cx = w * (0.32 + i * 0.15);
        // Hexagonal plates 24 wide (±12 around cx) and 0.2h tall, at 0.32w, 0.47w and 0.62w: 54.4,
        // 79.9 and 105.4 at w = 170.
        const double hex[] = {cx - 12, h * 0.5, cx - 6, h * 0.4, cx + 6, h * 0.4, cx + 12, h * 0.5, cx + 6, h * 0.6, cx - 6, h * 0.6};
        Polygon(cr, hex, 6, Hex(0xB08F50), 2);
    }
    // The defender's helmet band.
    cairo_new_path(cr);
    // The band is an arc from −2.6 to −0.6 rad, the upper part of a circle in y-down space, over
    // the head centred at (0.84w, 0.5h).
    cairo_arc(cr, w * 0.84, h * 0.5, w * 0.1, -2.6, -0.6);
    Stroke(cr, Hex(0xD94F3B), 5);
}

void PaintDrUrchin(cairo_t* cr, double w, double h)
{
    // The urchin doctor: a great spiny ball with a head mirror and a monocle.
    Spikes(cr, w / 2, h / 2, w * 0.3, h * 0.3, 28, w * 0.16, Hex(0x3D2A5C), 2);
    Blob(cr, w / 2, h / 2, w * 0.32, h * 0.32, Hex(0x6B4C9A), 3);
    // The head mirror is a grey disc high on the body at 0.28h, with a white dot for its shine.
    Blob(cr, w * 0.5, h * 0.28, w * 0.08, w * 0.08, Hex(0xE0E6EE), 3);
    Blob(cr, w * 0.5, h * 0.28, w * 0.03, w * 0.03, Hex(0xFFFFFF), 1.5);
    Eye(cr, w * 0.4, h * 0.48, w * 0.07, 0.2, 0);
    Eye(cr, w * 0.6, h * 0.48, w * 0.07, 0.2, 0);
    cairo_new_path(cr);
    // The monocle ring is centred on the right eye with radius 0.09w, larger than the eye's 0.07w
    // size, so it encircles it.
    cairo_arc(cr, w * 0.6, h * 0.48, w * 0.09, 0, 2 * M_PI);
    Stroke(cr, Hex(0xF2C230), 4);
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.5, h * 0.6, w * 0.1, 0.4, M_PI - 0.4);
    Outline(cr, 4);
}

} // namespace

// Built once, on the first call, as a function-local static, and returned by reference, so every
// caller shares the same vector. Each entry pairs a path below Data/Characters with two sizes and
// a painter. MakePicture wraps the plain painters, while the braced entries supply lambdas that
// bind the extra arguments of PaintCrystalShark (three colour pairs) and PaintSeaHogCannon (top or
// bottom).
const std::vector<Picture>& CreaturePictures()
{
    static const std::vector<Picture> pictures = {
        MakePicture("Data/Characters/Stem.png", 84, 84, PaintStem),
        MakePicture("Data/Characters/Puffer.png", 200, 200, PaintPuffer),
        MakePicture("Data/Characters/Chaser.png", 220, 110, PaintChaser),
        MakePicture("Data/Characters/Chomper.png", 190, 150, PaintChomper),
        MakePicture("Data/Characters/ChomperJaw.png", 110, 60, PaintChomperJaw),
        MakePicture("Data/Characters/Catcher.png", 140, 140, PaintCatcher),
        MakePicture("Data/Characters/Bubble.png", 384, 384, PaintBubble),
        {"Data/Characters/CrystalShark.png", 400, 220,
         [](cairo_t* cr, double w, double h) { PaintCrystalShark(cr, w, h, Hex(0x5C7FA0), Hex(0x9FF3FF)); }},
        {"Data/Characters/CrystalShark2.png", 400, 220,
         [](cairo_t* cr, double w, double h) { PaintCrystalShark(cr, w, h, Hex(0x6A5A9C), Hex(0xE2A8FF)); }},
        {"Data/Characters/CrystalShark3.png", 400, 220,
         [](cairo_t* cr, double w, double h) { PaintCrystalShark(cr, w, h, Hex(0x8C6A4A), Hex(0xFFD36B)); }},
        MakePicture("Data/Characters/DragonFish.png", 460, 260, PaintDragonFish),
        MakePicture("Data/Characters/Thief.png", 140, 100, PaintThief),
        MakePicture("Data/Characters/Morpher.png", 90, 90, PaintMorpher),
        MakePicture("Data/Characters/MrGeneric.png", 190, 150, PaintMrGeneric),
        MakePicture("Data/Characters/BubbleMaker.png", 220, 200, PaintBubbleMaker),
        MakePicture("Data/Characters/Crab.png", 200, 150, PaintCrab),
        MakePicture("Data/Characters/Question.png", 60, 80, PaintQuestion),
        MakePicture("Data/Characters/Tank.png", 300, 220, PaintTank),
        MakePicture("Data/Characters/Avatar.png", 260, 200, PaintAvatar),
        MakePicture("Data/Characters/AvatarEyes.png", 100, 40, PaintAvatarEyes),
        MakePicture("Data/Characters/TentaclePlant.png", 120, 300, PaintTentaclePlant),
        MakePicture("Data/Characters/FighterEnemy.png", 320, 140, PaintFighterEnemy),
        MakePicture("Data/Characters/BadSwimer.png", 260, 140, PaintBadSwimer),
        MakePicture("Data/Characters/Seahorse.png", 150, 260, PaintSeahorse),
        MakePicture("Data/Characters/BadScout.png", 200, 150, PaintBadScout),
        MakePicture("Data/Characters/BadStealthHelper.png", 220, 150, PaintBadStealthHelper),
        MakePicture("Data/Characters/BadFreezer.png", 240, 170, PaintBadFreezer),
        MakePicture("Data/Characters/BadSonar.png", 280, 170, PaintBadSonar),
        MakePicture("Data/Characters/Eel.png", 500, 140, PaintEel),
        MakePicture("Data/Characters/SeaSerpent.png", 200, 170, PaintSeaSerpentHead),
        MakePicture("Data/Characters/SeaSerpentPart.png", 120, 120, PaintSeaSerpentPart),
        MakePicture("Data/Characters/SeaSerpentTail.png", 170, 120, PaintSeaSerpentTail),
        MakePicture("Data/Characters/Jellyfish.png", 180, 260, PaintJellyfish),
        MakePicture("Data/Characters/SeaHog.png", 240, 200, PaintSeaHog),
        {"Data/Characters/SeaHogCannonTop.png", 70, 100,
         [](cairo_t* cr, double w, double h) { PaintSeaHogCannon(cr, w, h, true); }},
        {"Data/Characters/SeaHogCannonBottom.png", 70, 100,
         [](cairo_t* cr, double w, double h) { PaintSeaHogCannon(cr, w, h, false); }},
        MakePicture("Data/Characters/InkFish.png", 240, 150, PaintInkFish),
        MakePicture("Data/Characters/AquaticBeholder.png", 200, 200, PaintAquaticBeholder),
        MakePicture("Data/Characters/LostLurePuffer.png", 170, 170, PaintLostLurePuffer),
        MakePicture("Data/Characters/FireFly.png", 260, 200, PaintFireFly),
        MakePicture("Data/Characters/SchoolOfFish.png", 300, 200, PaintSchoolOfFish),
        MakePicture("Data/Characters/Shell.png", 180, 150, PaintShell),
        MakePicture("Data/Characters/AnglerFish.png", 260, 200, PaintAnglerFish),
        MakePicture("Data/Characters/Turtle.png", 170, 130, PaintTurtle),
        MakePicture("Data/Characters/DrUrchin.png", 320, 320, PaintDrUrchin),
    };
    return pictures;
}

} // namespace SampleGen
