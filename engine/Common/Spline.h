// Vell::Spline: a path through its SplinePoint children, in collection order (disabled entries
// included; other children are ignored).
//
// Segment k joins point k and point k + 1: a cubic Hermite curve leaving each end along its
// point's tangent, or a straight line when its first point is Straight. Lengths and distances
// along the path count the chords (the straight distances between the points), not the curve's
// arc length: a distance s on segment k is the curve point at (s - d_k) / c_k.
//
// The path is drawn (as a polyline with the point handles) only in the scene tool; the slider
// control and gears use it everywhere.
#pragma once

#include "Graphic.h"

#include <vector>

namespace Vell {

class SplinePoint;

class Spline : public AnimableClass<Spline, Graphic> {
public:
    Spline();
    static void RegisterProperties();

    // In the scene tool: the path and the handles.
    void Render(const RenderState& state) override;
    // In the scene tool, reports itself without a texture.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    // The sum of the chords.
    float GetLength() const;
    // The point at distance s along the chords: the first point before 0, the last at or past
    // the length, (0, 0) without points.
    Vector2 GetPointAt(float distance) const;
    // The distance along the chords of the path point nearest to the position (each segment
    // sampled in ten pieces); 0 without a segment.
    float GetDistanceAt(const Vector2& position) const;
    // The point of segment k (from point k to point k + 1) at t in 0..1.
    Vector2 GetSegmentPoint(int segment, float t) const;

private:
    std::vector<const SplinePoint*> GetPoints() const;
    static Vector2 SegmentPoint(const SplinePoint& from, const SplinePoint& to, float t);
};

} // namespace Vell
