// The items of Data/Items: mechanisms (crushers, geysers, the exit), power-up plants and fruits,
// coins, junk and markers. Crushers and geysers act along +y at rotation 0, so they are drawn
// pointing down.
#include "Painter.h"
#include "Pictures.h"

#include <cmath>

namespace SampleGen {

namespace {

// Draws the shell first, then a spiral over it, then the door, the lit window and a flat ellipse
// along the base. Each later step covers the one before, so the ellipse drawn last hides the lower
// outlines of the shell and door.
void PaintFriendsHouse(cairo_t* cr, double w, double h)
{
    // A big spiral shell with a round door: home of the rescued friends.
    const double shell[] = {w * 0.1, h * 0.9, w * 0.08, h * 0.5, w * 0.3, h * 0.15, w * 0.6, h * 0.06,
                            w * 0.9, h * 0.3, w * 0.92, h * 0.9};
    SmoothShape(cr, shell, 6, Hex(0xF3C6A5), 3);
    cairo_new_path(cr);
    // The spiral has 60 points with the angle stepping 0.22 rad, so it turns 59 × 0.22 ≈ 13 rad,
    // about two turns. The radius shrinks from 0.34w to 0.34w × 7/66 ≈ 0.036w at i = 59, because
    // the divisor 66 is larger than the point count. The y offsets are squashed by 0.8 to match
    // the shell's shape.
    for (int i = 0; i < 60; ++i) {
        const double a = i * 0.22, r = w * 0.34 * (1 - i / 66.0);
        const double x = w * 0.55 + std::cos(a) * r, y = h * 0.45 + std::sin(a) * r * 0.8;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    Stroke(cr, Hex(0xC98B66), 4);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.32, h * 0.9);
    cairo_line_to(cr, w * 0.32, h * 0.68);
    // In cairo's y-down space an arc from π to 2π sweeps over the top of the circle. With its
    // centre at 0.45w and radius 0.13w it runs from 0.32w to 0.58w, which meets both vertical door
    // sides exactly.
    cairo_arc(cr, w * 0.45, h * 0.68, w * 0.13, M_PI, 2 * M_PI);
    cairo_line_to(cr, w * 0.58, h * 0.9);
    cairo_close_path(cr);
    // FillShaded keeps the door path, so Outline can ink the same shape.
    FillShaded(cr, Hex(0x6B3E26), w * 0.45, h * 0.75, w * 0.13);
    Outline(cr, 3);
    Glow(cr, w * 0.75, h * 0.6, w * 0.07, Hex(0xFFE27A));
    Blob(cr, w * 0.75, h * 0.6, w * 0.045, w * 0.045, Hex(0xFFE9A8), 2.5);
    Blob(cr, w * 0.5, h * 0.92, w * 0.45, h * 0.04, Hex(0xD9B38C), 2);
}

void PaintBubbleWall(cairo_t* cr, double w, double h)
{
    // Places 22 bubbles evenly from 0.04h to 0.96h (i / 21), with x swinging between 0.25w and
    // 0.75w by sin(i × 2.1).
    for (int i = 0; i < 22; ++i) {
        const double y = h * (0.04 + 0.92 * i / 21.0);
        const double x = w * (0.5 + 0.25 * std::sin(i * 2.1));
        // (i × 7) % 3 equals i % 3, so the radii cycle through 0.14w, 0.22w and 0.30w. At w = 160
        // that gives 22.4, 35.2 and 48 px.
        Bubble(cr, x, y, w * (0.14 + 0.08 * ((i * 7) % 3)));
    }
}

void PaintCrusher(cairo_t* cr, double w, double h)
{
    // A stone block with iron teeth along its lower edge.
    for (int i = 0; i < 5; ++i) {
        // The teeth are drawn before the block so the block covers their bases. The five teeth
        // start 0.18w apart and are each 0.16w wide, so the last one ends at 0.98w. Their tips
        // reach 0.98h, pointing along +y.
        const double x = w * (0.1 + i * 0.18);
        const double tooth[] = {x, h * 0.8, x + w * 0.08, h * 0.98, x + w * 0.16, h * 0.8};
        Polygon(cr, tooth, 3, Hex(0x9AA4AE), 2.5);
    }
    cairo_new_path(cr);
    // The block spans 0.04h to 0.82h and so overlaps the teeth bases at 0.8h. Its centre, (w/2,
    // 0.43h), is the centre used for the shading below.
    cairo_rectangle(cr, w * 0.06, h * 0.04, w * 0.88, h * 0.78);
    FillShaded(cr, Hex(0x7C7268), w / 2, h * 0.43, w * 0.5);
    Outline(cr, 4);
    // Three seams run across the block at 0.22h, 0.42h and 0.62h.
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.06, h * (0.22 + i * 0.2));
        cairo_line_to(cr, w * 0.94, h * (0.22 + i * 0.2));
        Stroke(cr, Hex(0x5A524A), 3);
    }
    // The four rivets have a fixed 6 px radius and do not scale with the picture.
    for (int i = 0; i < 4; ++i)
        Blob(cr, w * (0.16 + i * 0.23), h * 0.12, 6, 6, Hex(0xB8C0C8), 1.5);
}

void PaintHammerFish(cairo_t* cr, double w, double h)
{
    // A hammerhead striking downwards.
    cairo_save(cr);
    // Fish draws its nose toward +x. Rotating by π/2 turns +x into +y, so the head points down.
    // Centred at 0.45h with length 0.8h, the fish spans 0.05h to 0.85h and ends next to the hammer
    // at 0.86h.
    cairo_translate(cr, w / 2, h * 0.45);
    cairo_rotate(cr, M_PI / 2);
    // eye is 0, so Fish draws neither an eye nor the frowning brow. The eyes sit on the hammer
    // ends instead. frown still selects the downturned mouth arc.
    const FishStyle s{.body = Hex(0x6D8699), .belly = Hex(0xD6E0E8), .fin = Hex(0x4E6577), .length = h * 0.8,
                       .height = w * 0.5, .tailLength = 0.28, .dorsal = 0.35, .eye = 0.0, .frown = true};
    Fish(cr, 0, 0, s);
    cairo_restore(cr);
    // The hammer head across the front.
    Blob(cr, w / 2, h * 0.86, w * 0.46, h * 0.07, Hex(0x6D8699), 3);
    // The hammer reaches from 0.04w to 0.96w, so the eyes at 0.08w and 0.92w sit just inside its
    // ends. A lookY of 0.4 shifts the pupils down, toward the strike.
    Eye(cr, w * 0.08, h * 0.86, w * 0.05, 0, 0.4);
    Eye(cr, w * 0.92, h * 0.86, w * 0.05, 0, 0.4);
}

void PaintCoralBarbBase(cairo_t* cr, double w, double h)
{
    const double rock[] = {w * 0.05, h * 0.9, w * 0.15, h * 0.35, w * 0.5, h * 0.1, w * 0.85, h * 0.35, w * 0.95, h * 0.9};
    SmoothShape(cr, rock, 5, Hex(0xC0634F), 3);
    // i % 2 alternates the spots between 0.45h and 0.65h.
    for (int i = 0; i < 6; ++i)
        Blob(cr, w * (0.2 + i * 0.12), h * (0.45 + (i % 2) * 0.2), 6, 6, Hex(0xF2A38E), 1.5);
}

void PaintBarb(cairo_t* cr, double w, double h, Rgb colour)
{
    // A coral spear pointing down, with side barbs.
    const double spear[] = {w * 0.35, h * 0.02, w * 0.65, h * 0.02, w * 0.6, h * 0.75, w * 0.5, h * 0.99, w * 0.4, h * 0.75};
    Polygon(cr, spear, 5, colour, 3);
    // Three pairs of barbs start at 0.3h, 0.47h and 0.64h. Each triangle flares outward to 0.08w
    // or 0.92w and 0.1h lower. They are drawn after the spear, so they overlap its sides, and are
    // shaded 15% toward black.
    for (int i = 0; i < 3; ++i) {
        const double y = h * (0.3 + i * 0.17);
        const double left[] = {w * 0.4, y, w * 0.08, y + h * 0.1, w * 0.42, y + h * 0.06};
        Polygon(cr, left, 3, Shade(colour, -0.15), 2);
        const double right[] = {w * 0.6, y, w * 0.92, y + h * 0.1, w * 0.58, y + h * 0.06};
        Polygon(cr, right, 3, Shade(colour, -0.15), 2);
    }
}

void PaintCrystal(cairo_t* cr, double w, double h, Rgb colour)
{
    // The glow is painted first so it lies behind the shards. The two side shards come after the
    // big one and cover its lower flanks.
    Glow(cr, w / 2, h / 2, w * 0.5, colour, 0.4);
    const double big[] = {w * 0.5, h * 0.04, w * 0.72, h * 0.3, w * 0.64, h * 0.96, w * 0.36, h * 0.96, w * 0.28, h * 0.3};
    Polygon(cr, big, 5, colour, 3);
    const double left[] = {w * 0.3, h * 0.5, w * 0.08, h * 0.62, w * 0.2, h * 0.96, w * 0.38, h * 0.96};
    Polygon(cr, left, 4, Shade(colour, -0.15), 2.5);
    const double right[] = {w * 0.7, h * 0.56, w * 0.92, h * 0.7, w * 0.8, h * 0.96, w * 0.62, h * 0.96};
    Polygon(cr, right, 4, Shade(colour, -0.1), 2.5);
    // A 60%-opaque white streak runs down the big shard as a highlight. It is drawn last so
    // nothing covers it.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.5, h * 0.08);
    cairo_line_to(cr, w * 0.46, h * 0.9);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void PaintGeyserVent(cairo_t* cr, double w, double h)
{
    // The vent's mouth faces down (+y), like the plume that leaves it.
    const double rock[] = {w * 0.05, h * 0.1, w * 0.95, h * 0.1, w * 0.8, h * 0.7, w * 0.62, h * 0.95,
                           w * 0.38, h * 0.95, w * 0.2, h * 0.7};
    // The rock is wide along its top at 0.1h and narrows downward. The dark ellipse at 0.88h is
    // the opening the plume leaves from.
    SmoothShape(cr, rock, 6, Hex(0x6E5D55), 3);
    Blob(cr, w / 2, h * 0.88, w * 0.14, h * 0.08, Hex(0x2A1E1A), 2);
}

void PaintGeyserPlume(cairo_t* cr, double w, double h)
{
    // The vertical gradient runs from a pale, 95%-opaque blue at y = 0 (the vent end) to fully
    // transparent at y = h, so the plume fades with distance.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.85, 0.97, 1.0, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.9, 1.0, 0.0);
    cairo_new_path(cr);
    // The outline is narrow at the top (0.4w to 0.6w) and widens to 0.1w to 0.9w at the bottom.
    cairo_move_to(cr, w * 0.4, 0);
    cairo_curve_to(cr, w * 0.1, h * 0.4, w * 0.05, h * 0.8, w * 0.1, h);
    cairo_line_to(cr, w * 0.9, h);
    cairo_curve_to(cr, w * 0.95, h * 0.8, w * 0.9, h * 0.4, w * 0.6, 0);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The pattern can be released once it is the source, because the context keeps its own
    // reference.
    cairo_pattern_destroy(p);
    // fmod(i × 0.618, 1) scatters x within 0.3w to 0.7w. For example, i = 1 gives 0.547w and i = 2
    // gives fmod(1.236) = 0.236, which is 0.394w. The y values step 0.09h from 0.12h to 0.84h.
    for (int i = 0; i < 9; ++i)
        Bubble(cr, w * (0.3 + 0.4 * std::fmod(i * 0.618, 1.0)), h * (0.12 + i * 0.09), w * (0.05 + 0.03 * (i % 3)));
}

void PaintExitRing(cairo_t* cr, double w, double h)
{
    Glow(cr, w / 2, h / 2, w * 0.5, Hex(0x7CF5FF), 0.6);
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.36, 0, 2 * M_PI);
    // A 0.08w colour band sits on a 0.11w ink band, leaving a 0.015w dark edge on each side of the
    // ring.
    InkedStroke(cr, Hex(0x3FC1C9), w * 0.08, w * 0.11);
    // Eight studs are set 45° apart on the ring's centre line at radius 0.36.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        Blob(cr, w / 2 + std::cos(a) * w * 0.36, h / 2 + std::sin(a) * h * 0.36, w * 0.03, w * 0.03, Hex(0xFFF1A8), 2);
    }
}

void PaintExitSwirl(cairo_t* cr, double w, double h)
{
    for (int arm = 0; arm < 3; ++arm) {
        cairo_new_path(cr);
        for (int i = 0; i < 40; ++i) {
            // The three arms are 120° apart. Along each arm the angle grows 0.12 rad per point
            // (about 4.7 rad in all) and the radius grows linearly from 0 to 0.45w × 39/40.
            const double a = arm * 2 * M_PI / 3 + i * 0.12, r = w * 0.45 * i / 40.0;
            const double x = w / 2 + std::cos(a) * r, y = h / 2 + std::sin(a) * r;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_set_source_rgba(cr, 0.8, 1.0, 1.0, 0.85);
        // Each arm is stroked on its own, which is why a new path is started for every arm.
        cairo_set_line_width(cr, w * 0.05);
        cairo_stroke(cr);
    }
}

void PaintAreaTrigger(cairo_t* cr, double w, double h)
{
    // A translucent zone with a dashed frame; the object stretches it to its Size.
    cairo_new_path(cr);
    // The 4 px inset keeps the 4 px stroke, which spreads 2 px each side of the edge, inside the
    // picture.
    cairo_rectangle(cr, 4, 4, w - 8, h - 8);
    cairo_set_source_rgba(cr, 0.4, 0.9, 1.0, 0.18);
    // The path is preserved so the dashed frame strokes the same rectangle.
    cairo_fill_preserve(cr);
    const double dash[] = {12, 8};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgba(cr, 0.7, 1.0, 1.0, 0.9);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Dashing is context state. Clearing it stops later strokes on this context from coming out
    // dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void PaintCoin(cairo_t* cr, double w, double h)
{
    Blob(cr, w / 2, h / 2, w * 0.44, h * 0.44, Hex(0xF4C430), 3);
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.33, 0, 2 * M_PI);
    Stroke(cr, Hex(0xC89B1E), 3);
    // A scallop on its face.
    for (int i = 0; i < 5; ++i) {
        // The angles run from 1.1π to 1.9π, where the sine is negative, so the five ribs fan
        // upward from (0.5w, 0.66h). The middle rib, i = 2 at 1.5π, ends straight up at 0.36h.
        const double a = M_PI + M_PI * (i + 0.5) / 5;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h * 0.66);
        cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.24, h * 0.66 + std::sin(a) * h * 0.3);
        Stroke(cr, Hex(0xA87A10), 3);
    }
}

// Gives the colours and symbol for one power-up. The plant and its fruit share the same look.
struct PlantLook {
    Rgb bulb;
    Rgb leaf;
    int mark; // 0 bolt, 1 rays, 2 star, 3 coin, 4 drops
};

// The path is cleared first, so case 1 builds its eight separate spokes into one path and strokes
// them together. Any mark outside 0 to 3 falls to the drops.
void PaintMark(cairo_t* cr, double x, double y, double r, int mark)
{
    cairo_new_path(cr);
    switch (mark) {
    case 0: {
        const double bolt[] = {x + r * 0.1, y - r, x - r * 0.5, y + r * 0.1, x, y + r * 0.1, x - r * 0.2, y + r,
                               x + r * 0.5, y - r * 0.15, x + r * 0.02, y - r * 0.15};
        Polygon(cr, bolt, 6, Hex(0xFFF3A0), 2);
        break;
    }
    case 1:
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            cairo_move_to(cr, x + std::cos(a) * r * 0.4, y + std::sin(a) * r * 0.4);
            cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
        }
        // The line width is never below 2. For a plant mark, r = 0.13 × 160 = 20.8 gives 3.7. For
        // a fruit mark, r = 0.18 × 80 = 14.4 gives 2.6.
        Stroke(cr, Hex(0xFFFFFF), std::max(2.0, r * 0.18));
        break;
    case 2: {
        // StarPoints fills ten vertices that alternate between radius r and 0.45r, starting
        // straight up.
        double star[20];
        StarPoints(star, x, y, r, r, 0.45);
        Polygon(cr, star, 10, Hex(0xF6D0FF), 2);
        break;
    }
    case 3:
        Blob(cr, x, y, r * 0.7, r * 0.7, Hex(0xF4C430), 2);
        break;
    // Draws three teardrops spaced 0.6r apart. Each is pointed at y − 0.6r and rounded at y +
    // 0.5r, and each gets its own path, which Outline clears after inking.
    default:
        for (int i = 0; i < 3; ++i) {
            const double dx = x + (i - 1) * r * 0.6;
            cairo_new_path(cr);
            cairo_move_to(cr, dx, y - r * 0.6);
            cairo_curve_to(cr, dx + r * 0.4, y, dx + r * 0.3, y + r * 0.5, dx, y + r * 0.5);
            cairo_curve_to(cr, dx - r * 0.3, y + r * 0.5, dx - r * 0.4, y, dx, y - r * 0.6);
            FillShaded(cr, Hex(0x8C5A2B), dx, y, r * 0.5);
            Outline(cr, 1.5);
        }
        break;
    }
}

void PaintPlant(cairo_t* cr, double w, double h, const PlantLook& look)
{
    // The parts are painted back to front: the stem curve up to 0.35h, the two leaves, then the
    // bulb at 0.24h over the stem top, then the mark on the bulb.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.5, h * 0.98);
    cairo_curve_to(cr, w * 0.42, h * 0.7, w * 0.58, h * 0.5, w * 0.5, h * 0.35);
    InkedStroke(cr, look.leaf, 7, 12);
    const double left[] = {w * 0.48, h * 0.75, w * 0.1, h * 0.62, w * 0.3, h * 0.78};
    SmoothShape(cr, left, 3, look.leaf, 2.5);
    const double right[] = {w * 0.52, h * 0.6, w * 0.9, h * 0.5, w * 0.72, h * 0.66};
    SmoothShape(cr, right, 3, look.leaf, 2.5);
    Glow(cr, w * 0.5, h * 0.24, w * 0.4, look.bulb, 0.5);
    Blob(cr, w * 0.5, h * 0.24, w * 0.24, h * 0.17, look.bulb, 3);
    PaintMark(cr, w * 0.5, h * 0.24, w * 0.13, look.mark);
}

void PaintFruit(cairo_t* cr, double w, double h, const PlantLook& look)
{
    // The glow, round bulb, small upper-right leaf and mark are centred lower (0.56h) than on the
    // plant, and the mark is larger (0.18w against 0.13w).
    Glow(cr, w / 2, h * 0.55, w * 0.5, look.bulb, 0.45);
    Blob(cr, w / 2, h * 0.56, w * 0.34, h * 0.34, look.bulb, 2.5);
    const double leaf[] = {w * 0.5, h * 0.24, w * 0.72, h * 0.06, w * 0.62, h * 0.26};
    SmoothShape(cr, leaf, 3, look.leaf, 2);
    PaintMark(cr, w / 2, h * 0.56, w * 0.18, look.mark);
}

void PaintBarrel(cairo_t* cr, double w, double h, Rgb colour, bool leaking)
{
    // The ooze is drawn before the barrel, so the body covers its upper part and it shows only
    // below the barrel.
    if (leaking) {
        const double ooze[] = {w * 0.3, h * 0.85, w * 0.1, h * 0.98, w * 0.6, h * 0.99, w * 0.75, h * 0.88};
        SmoothShape(cr, ooze, 4, Hex(0x9BE33A), 2);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.15, h * 0.1);
    cairo_curve_to(cr, w * 0.08, h * 0.4, w * 0.08, h * 0.6, w * 0.15, h * 0.9);
    cairo_line_to(cr, w * 0.85, h * 0.9);
    cairo_curve_to(cr, w * 0.92, h * 0.6, w * 0.92, h * 0.4, w * 0.85, h * 0.1);
    cairo_close_path(cr);
    FillShaded(cr, colour, w / 2, h / 2, w * 0.45);
    Outline(cr, 3);
    // Outline strokes in ink, so the two hoops at 0.3h and 0.7h come out dark whatever the barrel
    // colour.
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.1, h * (0.3 + i * 0.4));
        cairo_line_to(cr, w * 0.9, h * (0.3 + i * 0.4));
        Outline(cr, 3);
    }
    // The hazard trefoil.
    Blob(cr, w / 2, h / 2, w * 0.17, w * 0.17, Hex(0x1E1E1E), 0);
    for (int i = 0; i < 3; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / 3;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h / 2);
        cairo_arc(cr, w / 2, h / 2, w * 0.15, a - 0.45, a + 0.45);
        cairo_close_path(cr);
        SetColour(cr, colour);
        cairo_fill(cr);
    }
    // The small black centre covers the point where the three wedges meet.
    Blob(cr, w / 2, h / 2, w * 0.04, w * 0.04, Hex(0x1E1E1E), 0);
}

void PaintTyre(cairo_t* cr, double w, double h)
{
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.36, 0, 2 * M_PI);
    // The ring band covers radius 0.27w to 0.45w. The sixteen tread lines, 22.5° apart from 0.3w
    // to 0.42w, lie across it.
    InkedStroke(cr, Hex(0x3A3A40), w * 0.18, w * 0.22);
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.3, h / 2 + std::sin(a) * h * 0.3);
        cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.42, h / 2 + std::sin(a) * h * 0.42);
        Stroke(cr, Hex(0x55555C), 3);
    }
    Blob(cr, w * 0.7, h * 0.2, w * 0.06, h * 0.04, Hex(0x6FAF6A), 1.5);
}

void PaintShipWheel(cairo_t* cr, double w, double h)
{
    // The spokes are drawn first and each is inked separately. The rim at 0.32w and the hub are
    // then laid over their inner parts, leaving the spoke ends sticking out to 0.47w.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.47, h / 2 + std::sin(a) * h * 0.47);
        InkedStroke(cr, Hex(0x8B5A2B), 7, 11);
    }
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.32, 0, 2 * M_PI);
    InkedStroke(cr, Hex(0xA06A35), 11, 16);
    Blob(cr, w / 2, h / 2, w * 0.09, w * 0.09, Hex(0xC9A25A), 2.5);
}

void PaintHive(cairo_t* cr, double w, double h)
{
    const double mound[] = {w * 0.06, h * 0.95, w * 0.12, h * 0.5, w * 0.35, h * 0.12, w * 0.65, h * 0.1,
                            w * 0.88, h * 0.45, w * 0.94, h * 0.95};
    SmoothShape(cr, mound, 6, Hex(0xD98E4A), 3);
    // The hole centres are given as fractions of w and h. Each dark hole gets a small yellow glow
    // on top.
    const double holes[][2] = {{0.35, 0.35}, {0.6, 0.3}, {0.28, 0.62}, {0.52, 0.56}, {0.74, 0.62}, {0.45, 0.8}};
    for (const auto& p : holes) {
        Blob(cr, w * p[0], h * p[1], w * 0.07, h * 0.06, Hex(0x3A1E0C), 2.5);
        Glow(cr, w * p[0], h * p[1], w * 0.04, Hex(0xFFD27A), 0.8);
    }
}

void PaintPathVertex(cairo_t* cr, double w, double h)
{
    const double diamond[] = {w * 0.5, h * 0.05, w * 0.95, h * 0.5, w * 0.5, h * 0.95, w * 0.05, h * 0.5};
    // Builds the path like Polygon but with a flat, semi-transparent fill and no shading.
    cairo_new_path(cr);
    cairo_move_to(cr, diamond[0], diamond[1]);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, diamond[2 * i], diamond[2 * i + 1]);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.2, 0.55);
    cairo_fill_preserve(cr);
    Outline(cr, 3);
    Blob(cr, w / 2, h / 2, w * 0.1, h * 0.1, Hex(0xFFF2B0), 2);
}

// The entries are in the same order as the name pairs in ItemPictures, and the mark values 0 to 4
// are each used once.
const PlantLook kPlants[] = {
    {Hex(0xFF7A3D), Hex(0x4FA86A), 0}, // speed burst
    {Hex(0xFFE45C), Hex(0x5DB87A), 1}, // super glow
    {Hex(0xB06BFF), Hex(0x4A9E78), 2}, // blast
    {Hex(0x6FE08F), Hex(0x3C8F5A), 3}, // fortune
    {Hex(0xC9874A), Hex(0x6E8F3C), 4}, // sticky
};

} // namespace

const std::vector<Picture>& ItemPictures()
{
    // The immediately invoked lambda fills the static vector once, on the first call. Every call
    // returns a reference to that same list: 20 fixed entries, then 8 crystals, then 5 plant and
    // fruit pairs, 38 pictures in all.
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> list = {
            MakePicture("Data/Items/FriendsHouse.png", 300, 300, PaintFriendsHouse),
            MakePicture("Data/Items/BubbleWall.png", 160, 512, PaintBubbleWall),
            MakePicture("Data/Items/Crusher.png", 256, 256, PaintCrusher),
            MakePicture("Data/Items/HammerFish.png", 200, 300, PaintHammerFish),
            MakePicture("Data/Items/CoralBarbBase.png", 200, 120, PaintCoralBarbBase),
            {"Data/Items/CoralBarb.png", 120, 260, [](cairo_t* cr, double w, double h) { PaintBarb(cr, w, h, Hex(0xF07F6A)); }},
            {"Data/Items/CoralBarb03.png", 220, 330, [](cairo_t* cr, double w, double h) { PaintBarb(cr, w, h, Hex(0xE8A23C)); }},
            {"Data/Items/CoralBarb04.png", 220, 330, [](cairo_t* cr, double w, double h) { PaintBarb(cr, w, h, Hex(0xB85BD6)); }},
            MakePicture("Data/Items/GeyserVent.png", 200, 120, PaintGeyserVent),
            MakePicture("Data/Items/GeyserPlume.png", 160, 400, PaintGeyserPlume),
            MakePicture("Data/Items/ExitRing.png", 300, 300, PaintExitRing),
            MakePicture("Data/Items/ExitSwirl.png", 220, 220, PaintExitSwirl),
            MakePicture("Data/Items/AreaTrigger.png", 128, 128, PaintAreaTrigger),
            MakePicture("Data/Items/Coin.png", 100, 100, PaintCoin),
            {"Data/Items/Barrel1.png", 140, 180, [](cairo_t* cr, double w, double h) { PaintBarrel(cr, w, h, Hex(0xE8C21E), false); }},
            {"Data/Items/Barrel2.png", 140, 180, [](cairo_t* cr, double w, double h) { PaintBarrel(cr, w, h, Hex(0x5E8F3A), true); }},
            MakePicture("Data/Items/Wheel1.png", 180, 180, PaintTyre),
            MakePicture("Data/Items/Wheel2.png", 180, 180, PaintShipWheel),
            MakePicture("Data/Items/Hive.png", 260, 260, PaintHive),
            MakePicture("Data/Items/PathVertex.png", 64, 64, PaintPathVertex),
        };
        const Rgb crystals[] = {Hex(0x7FE7FF), Hex(0xFF7FB0), Hex(0x9DFF7F), Hex(0xFFD27F),
                                Hex(0xB77FFF), Hex(0xFF8F6B), Hex(0x7FA8FF), Hex(0xE8F2FF)};
        // The bound 8 must match the length of both crystals and names, since i indexes both.
        for (int i = 0; i < 8; ++i) {
            static const char* const names[] = {"Data/Items/Crystal01.png", "Data/Items/Crystal02.png",
                                                "Data/Items/Crystal03.png", "Data/Items/Crystal04.png",
                                                "Data/Items/Crystal05.png", "Data/Items/Crystal06.png",
                                                "Data/Items/Crystal07.png", "Data/Items/Crystal08.png"};
            const Rgb colour = crystals[i];
            // The lambda captures colour by value, so each crystal keeps its own colour after the
            // loop has moved on.
            list.push_back({names[i], 160, 240, [colour](cairo_t* cr, double w, double h) { PaintCrystal(cr, w, h, colour); }});
        }
        static const char* const plants[][2] = {{"Data/Items/SpeedBurst.png", "Data/Items/SpeedBurstFruit.png"},
                                                {"Data/Items/SuperGlow.png", "Data/Items/SuperGlowFruit.png"},
                                                {"Data/Items/ZoraBlast.png", "Data/Items/ZoraBlastFruit.png"},
                                                {"Data/Items/Fortune.png", "Data/Items/FortuneFruit.png"},
                                                {"Data/Items/Sticky.png", "Data/Items/StickyFruit.png"}};
        // Each look adds two pictures in turn: the 160×220 plant, then its 80×80 fruit.
        for (int i = 0; i < 5; ++i) {
            const PlantLook look = kPlants[i];
            list.push_back({plants[i][0], 160, 220, [look](cairo_t* cr, double w, double h) { PaintPlant(cr, w, h, look); }});
            list.push_back({plants[i][1], 80, 80, [look](cairo_t* cr, double w, double h) { PaintFruit(cr, w, h, look); }});
        }
        return list;
    }();
    return pictures;
}

} // namespace SampleGen
