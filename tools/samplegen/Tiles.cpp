// Tile pieces of the sample tilesets. A piece covers the corners of its mask: the terrain is the
// part of the cell where a smooth blend of the four corner values exceeds one half. The blend
// weights (smoothstep in each axis) make every boundary meet a cell edge at its midpoint and at
// right angles, and the fill is a texture that repeats every 256 pixels, so any two neighbouring
// pieces continue each other without a seam.
#include "Painter.h"
#include "Pictures.h"
#include "TileCode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace SampleGen {

namespace {

constexpr int kTile = 256;

enum class Look { Rock, Sand, Coral };

struct Tileset {
    const char* name;
    Look look;
    bool slashes;  // whether the set has the two diagonal pieces
    int topVariants;
};

const Tileset kTilesets[] = {
    {"Rock", Look::Rock, true, 3},
    {"Sand", Look::Sand, true, 1},
    {"Coral", Look::Coral, false, 1},
};

std::uint32_t Hash(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double Unit(int x, int y, int seed)
{
    return (Hash(x, y, seed) & 0xFFFFFF) / 16777215.0;
}

double Smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise with the given number of lattice cells per 256 pixels, wrapping at 256.
double Noise(double x, double y, int cells, int seed)
{
    const double step = static_cast<double>(kTile) / cells;
    const double fx = x / step, fy = y / step;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = Smooth(fx - x0), ty = Smooth(fy - y0);
    auto at = [&](int ix, int iy) { return Unit(((ix % cells) + cells) % cells, ((iy % cells) + cells) % cells, seed); };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

double Fractal(double x, double y, int seed)
{
    return Noise(x, y, 4, seed) * 0.5 + Noise(x, y, 8, seed + 1) * 0.27 + Noise(x, y, 16, seed + 2) * 0.15 +
           Noise(x, y, 32, seed + 3) * 0.08;
}

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The terrain's own colour at a pixel (x, y taken modulo 256).
Rgb Texture(Look look, double x, double y)
{
    switch (look) {
    case Look::Rock: {
        const double n = Fractal(x, y, 11);
        Rgb c = Mix(Hex(0x4B5968), Hex(0x8E9DAA), n);
        const double crack = std::fabs(Noise(x, y, 8, 41) - 0.5);
        if (crack < 0.025)
            c = Shade(c, -0.35 * (1 - crack / 0.025));
        return c;
    }
    case Look::Sand: {
        const double n = Fractal(x, y, 23);
        Rgb c = Mix(Hex(0xC9A96E), Hex(0xEBD8A8), n);
        const double ripple = std::sin(2 * M_PI * (y / 32.0 + Noise(x, y, 4, 29) * 1.5));
        c = Shade(c, ripple * 0.06);
        const int ix = static_cast<int>(x) & (kTile - 1), iy = static_cast<int>(y) & (kTile - 1);
        const double grain = Unit(ix, iy, 5);
        if (grain > 0.985)
            c = Shade(c, -0.3);
        else if (grain < 0.01)
            c = Shade(c, 0.4);
        return c;
    }
    case Look::Coral: {
        const double n = Fractal(x, y, 37);
        Rgb c = Mix(Hex(0xC95F63), Hex(0xF29A86), n);
        // Polyps on a jittered grid of 32-pixel cells, wrapping with the tile.
        const int cx = static_cast<int>(std::floor(x / 32)), cy = static_cast<int>(std::floor(y / 32));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int gx = ((cx + dx) % 8 + 8) % 8, gy = ((cy + dy) % 8 + 8) % 8;
                const double px = (cx + dx) * 32 + 8 + Unit(gx, gy, 3) * 16;
                const double py = (cy + dy) * 32 + 8 + Unit(gx, gy, 4) * 16;
                const double d = std::hypot(x - px, y - py);
                if (d < 2.5)
                    c = Hex(0x7A2634);
                else if (d < 7)
                    c = Mix(Hex(0xFFD0C2), c, (d - 2.5) / 4.5);
            }
        return c;
    }
    }
    return {};
}

// The blend of the corner values at the point (u, v in 0..1 across the cell), with a bulge at the
// centre for the diagonal pieces (so that their two corners join) and a wobble that vanishes at
// the edges.
double Field(int mask, double u, double v, int wobbleSeed, double wobble)
{
    const double su = Smooth(u), sv = Smooth(v);
    double f = 0;
    if (mask & 1)
        f += (1 - su) * (1 - sv);
    if (mask & 2)
        f += su * (1 - sv);
    if (mask & 4)
        f += (1 - su) * sv;
    if (mask & 8)
        f += su * sv;
    const double eu = std::pow(std::sin(M_PI * u), 2), ev = std::pow(std::sin(M_PI * v), 2);
    if (mask == 6 || mask == 9)
        f += 0.12 * eu * ev;
    f += wobble * (Noise(u * kTile, v * kTile, 8, wobbleSeed) - 0.5) * eu * ev;
    return f;
}

struct Rim {
    Rgb dark;
    Rgb light;
};

Rim RimOf(Look look)
{
    switch (look) {
    case Look::Rock:
        return {Hex(0x1C2530), Hex(0xB7C6D2)};
    case Look::Sand:
        return {Hex(0x6B5228), Hex(0xFFF1C8)};
    case Look::Coral:
        return {Hex(0x5E1E2A), Hex(0xFFC7B8)};
    }
    return {};
}

// Paints the piece of the mask into the canvas, scaled from 256 pixels to the canvas size.
void PaintPiece(cairo_t* cr, Look look, int mask, int wobbleSeed, double wobble)
{
    cairo_surface_t* surface = cairo_get_target(cr);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const Rim rim = RimOf(look);
    const double toTile = static_cast<double>(kTile) / w;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const double px = (x + 0.5) * toTile, py = (y + 0.5) * toTile;
            const double u = px / kTile, v = py / kTile;
            const double f = Field(mask, u, v, wobbleSeed, wobble) - 0.5;
            // Distance to the boundary in tile pixels, from the field's slope.
            const double e = 0.5 / kTile;
            const double gx = Field(mask, u + e, v, wobbleSeed, wobble) - Field(mask, u - e, v, wobbleSeed, wobble);
            const double gy = Field(mask, u, v + e, wobbleSeed, wobble) - Field(mask, u, v - e, wobbleSeed, wobble);
            const double slope = std::hypot(gx, gy);
            const double distance = slope > 1e-9 ? f / slope : (f > 0 ? 1e9 : -1e9);
            const double outside = -4.0; // the dark rim reaches 4 pixels into the water
            double alpha = std::clamp((distance - outside) / toTile + 0.5, 0.0, 1.0);
            if (mask == 15)
                alpha = 1.0;
            Rgb c = Texture(look, px, py);
            // Lit along the rim, darker deeper inside; the Base piece is all "deep", like the
            // edges that pieces share with it.
            if (mask != 15 && distance < 3.0)
                c = rim.dark;
            else if (mask != 15 && distance < 10.0)
                c = Mix(rim.light, c, (distance - 3.0) / 7.0);
            else if (mask != 15 && distance < 40.0)
                c = Shade(c, -0.15 * (distance - 10.0) / 30.0);
            else
                c = Shade(c, -0.15);
            const auto channel = [&](double value) {
                return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * alpha * 255));
            };
            row[x] = (static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24) | (channel(c.r) << 16) |
                     (channel(c.g) << 8) | channel(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Hanging decorations under a ceiling piece ("Top": terrain above the middle line).
void PaintTopDecoration(cairo_t* cr, Look look, int variant)
{
    if (variant == 1) {
        // Stalactites.
        const double spots[][2] = {{60, 26}, {110, 40}, {150, 22}, {196, 34}};
        for (const auto& s : spots) {
            const double xy[] = {s[0] - 10, 124, s[0], 124 + s[1], s[0] + 10, 124};
            Polygon(cr, xy, 3, look == Look::Rock ? Hex(0x7C8A98) : Hex(0xD9B98A), 2.5);
        }
    } else if (variant == 2) {
        // Hanging weed.
        for (int i = 0; i < 5; ++i)
            Tentacle(cr, 50 + i * 38, 126, M_PI / 2, 30 + (i % 3) * 14, 10, 6, i, Hex(0x4F9E5A), 2);
    }
}

Picture PiecePicture(const Tileset& set, int mask, int variant)
{
    std::string path = std::string("Data/Tilesets/") + set.name + "/" + PieceName(mask);
    if (variant > 0)
        path += "_" + std::to_string(variant + 1);
    path += ".png";
    const Look look = set.look;
    return {path, kTile, kTile, [look, mask, variant](cairo_t* cr, double, double) {
                PaintPiece(cr, look, mask, 17 + variant * 13, variant == 0 ? 0.16 : 0.22);
                PaintTopDecoration(cr, look, mask == 3 ? variant : 0);
            }};
}

// The Tools pane's button of a tileset: its floor piece on open water.
Picture ButtonPicture(const Tileset& set)
{
    const Look look = set.look;
    return {std::string("Editor/Tile_") + set.name + ".png", 58, 58, [look](cairo_t* cr, double w, double h) {
                PaintPiece(cr, look, 12, 17, 0.16);
                cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
                cairo_set_source_rgb(cr, 0.10, 0.35, 0.50);
                cairo_paint(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                cairo_new_path(cr);
                cairo_rectangle(cr, 1, 1, w - 2, h - 2);
                Outline(cr, 2);
            }};
}

void PaintEmptyButton(cairo_t* cr, double w, double h)
{
    // Painting with "Empty" erases: open water crossed out.
    cairo_set_source_rgb(cr, 0.10, 0.35, 0.50);
    cairo_paint(cr);
    Bubble(cr, w * 0.3, h * 0.35, w * 0.1);
    Bubble(cr, w * 0.62, h * 0.6, w * 0.14);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.18, h * 0.82);
    cairo_line_to(cr, w * 0.82, h * 0.18);
    cairo_set_source_rgb(cr, 0.95, 0.35, 0.3);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    Outline(cr, 2);
}

} // namespace

std::vector<Picture> TilePictures()
{
    std::vector<Picture> pictures;
    for (const Tileset& set : kTilesets) {
        for (int mask = 1; mask < TileMaskCount; ++mask) {
            if (!set.slashes && (mask == 6 || mask == 9))
                continue;
            const int variants = mask == 3 ? set.topVariants : 1;
            for (int variant = 0; variant < variants; ++variant)
                pictures.push_back(PiecePicture(set, mask, variant));
        }
        pictures.push_back(ButtonPicture(set));
    }
    pictures.push_back({"Editor/Tile_Empty.png", 58, 58, PaintEmptyButton});
    return pictures;
}

} // namespace SampleGen
