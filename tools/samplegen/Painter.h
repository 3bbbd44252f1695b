// Drawing helpers of the sample project's pictures: a canvas that writes itself as a PNG file, a
// palette of underwater colours and the shapes the creatures, items and tiles are built from.
//
// Coordinates are cairo's: pixels, y down. Every shape fills with a soft top-left light and an
// outline in the common ink colour, so that the pictures read as one family.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace SampleGen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// 0xRRGGBB.
Rgb Hex(unsigned value);
// The colour moved towards white (amount > 0) or black (amount < 0), amount in -1..1.
Rgb Shade(Rgb colour, double amount);

// The outline colour of every shape.
extern const Rgb kInk;

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* operator*() const { return m_cr; }
    cairo_surface_t* Surface() const { return m_surface; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Writes the picture as PNG, making the file's directory first; a failure ends the program.
    void Save(const std::filesystem::path& file) const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

void SetColour(cairo_t* cr, Rgb colour, double alpha = 1.0);

// Fills the current path with a radial light from its upper left (lighter colour) to the base
// colour, keeping the path.
void FillShaded(cairo_t* cr, Rgb colour, double cx, double cy, double radius, double alpha = 1.0);
// Strokes the current path width wide in the colour and clears it.
void Stroke(cairo_t* cr, Rgb colour, double width, double alpha = 1.0);
// Strokes the current path in ink and clears it.
void Outline(cairo_t* cr, double width);

// Strokes the current path twice, inkWidth wide in ink and then width wide in the colour, so that
// the line gets an outline; clears the path.
void InkedStroke(cairo_t* cr, Rgb colour, double width, double inkWidth);

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// A filled, shaded, outlined ellipse.
void Blob(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb colour, double line = 3.0);
// An eye looking along (lookX, lookY), a unit-ish direction.
void Eye(cairo_t* cr, double x, double y, double r, double lookX = 0.3, double lookY = 0.0);
// A closed polygon of n points (x0, y0, x1, y1, ...), filled and outlined.
void Polygon(cairo_t* cr, const double* xy, int n, Rgb colour, double line = 3.0);
// A smooth closed shape through the n points (Catmull-Rom turned into Bezier curves).
void SmoothPath(cairo_t* cr, const double* xy, int n);
void SmoothShape(cairo_t* cr, const double* xy, int n, Rgb colour, double line = 3.0);
// The ten corners of a five-pointed star around (cx, cy), its points rx by ry from the centre
// and its notches at inner times that, the first point straight up.
void StarPoints(double (&xy)[20], double cx, double cy, double rx, double ry, double inner);
// A tapering wavy tentacle from (x, y) along angle (radians), filled with the colour.
void Tentacle(cairo_t* cr, double x, double y, double angle, double length, double width, double wave,
              double phase, Rgb colour, double line = 2.0);
// A transparent bubble with a rim and a highlight.
void Bubble(cairo_t* cr, double x, double y, double r);
// Count spikes around an ellipse, each of the given length.
void Spikes(cairo_t* cr, double cx, double cy, double rx, double ry, int count, double length, Rgb colour,
            double line = 2.0);
// A soft round glow: the colour at the centre fading to transparent at the radius.
void Glow(cairo_t* cr, double x, double y, double radius, Rgb colour, double alpha = 1.0);

// The fish that most creatures are made from, drawn facing +x inside a length x height box
// centred at (cx, cy); facing -1 mirrors it.
struct FishStyle {
    Rgb body{};
    Rgb belly{};
    Rgb fin{};
    double length = 200;
    double height = 110;
    double tailLength = 0.28;  // of the length
    bool forkedTail = true;
    double dorsal = 0.35;      // fin height, of the height; 0 for none
    double eye = 0.11;         // radius, of the height
    int stripes = 0;
    Rgb stripe{};
    bool teeth = false;
    bool frown = false;
    double facing = 1;
};
void Fish(cairo_t* cr, double cx, double cy, const FishStyle& style);

} // namespace SampleGen
