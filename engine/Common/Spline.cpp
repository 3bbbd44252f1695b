/*
 * Evaluates and draws a path through the SplinePoint children that GetPoints collects in child
 * order. Every query rebuilds that list, so nothing is cached and a change to the children shows
 * on the next call. Positions along the path are measured in chords: GetLength sums them, and
 * GetPointAt walks them to pick a segment and hands the fraction to SegmentPoint. GetDistanceAt
 * goes the other way, sampling each segment and scaling the nearest parameter by its chord. Render
 * draws a polyline through GetPointAt only in editor mode 1, and CollectDrawables reports the
 * spline only under that mode.
 */
#include "Spline.h"

#include "BlendMode.h"
#include "DrawCollector.h"
#include "PlatformRenderer.h"
#include "SplinePoint.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cmath>

VELL_REGISTER_CLASS(Vell::Spline)

namespace Vell {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// The polyline drawn in the scene tool: one piece per this much distance.
constexpr float kDrawStep = 5.0f;
// A path longer than this many steps (points far apart in a damaged file) is drawn in as many
// pieces, so that the loop ends even where adding a step no longer changes the distance.
constexpr int kMaxDrawPieces = 10000;
// GetDistanceAt: samples per segment, the shortest piece projected onto, the starting best.
constexpr int kSamplesPerSegment = 10;
constexpr float kShortestPiece = 0.00001f;
constexpr float kFarAway = 100000.0f;

float Distance(const Vector2& a, const Vector2& b)
{
    return std::sqrt((b - a).GetLengthSquared());
}

// The tangent is the unit direction at TangentAngle degrees times TangentWeight times the chord,
// so its length follows the segment: angle 90, weight 0.5 and chord 20 give about (0, 10).
Vector2 Tangent(const SplinePoint& point, float chord)
{
    const double angle = point.GetTangentAngle() * kDegreesToRadians;
    return Vector2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))) *
           (point.GetTangentWeight() * chord);
}

} // namespace

void Spline::RegisterProperties()
{
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$' }");
}

Spline::Spline()
{
    SetContainer(true);
}

std::vector<const SplinePoint*> Spline::GetPoints() const
{
    std::vector<const SplinePoint*> points;
    const ActorCollection& children = GetChildren();
    for (std::uint32_t i = 0; i < children.GetCount(); ++i)
        if (const SplinePoint* point = DynamicCast<SplinePoint>(children.GetAt(i)))
            points.push_back(point);
    return points;
}

Vector2 Spline::SegmentPoint(const SplinePoint& from, const SplinePoint& to, float t)
{
    const Vector2 p0 = from.GetPosition();
    const Vector2 p1 = to.GetPosition();
    // Only the segment's first point decides straightness; the second point's flag applies to the
    // segment after it.
    if (from.GetStraight())
        return Lerp(p0, p1, t);
    const float chord = Distance(p0, p1);
    return Hermite(t, p0, Tangent(from, chord), p1, Tangent(to, chord));
}

Vector2 Spline::GetSegmentPoint(int segment, float t) const
{
    const std::vector<const SplinePoint*> points = GetPoints();
    // Valid segments are 0 through count minus 2, so with fewer than two points every index gives
    // (0, 0).
    if (segment < 0 || static_cast<std::size_t>(segment) + 1 >= points.size())
        return Vector2(0.0f, 0.0f);
    return SegmentPoint(*points[static_cast<std::size_t>(segment)], *points[static_cast<std::size_t>(segment) + 1], t);
}

float Spline::GetLength() const
{
    const std::vector<const SplinePoint*> points = GetPoints();
    float length = 0.0f;
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        length += Distance(points[k]->GetPosition(), points[k + 1]->GetPosition());
    return length;
}

Vector2 Spline::GetPointAt(float distance) const
{
    const std::vector<const SplinePoint*> points = GetPoints();
    if (points.empty())
        return Vector2(0.0f, 0.0f);
    if (distance < 0.0f)
        return points.front()->GetPosition();
    float start = 0.0f;
    // With points (0,0), (10,0) and (10,20) the chords are 10 and 20; distance 15 misses [0,10),
    // matches [10,30) and gives t = (15 - 10) / 20 = 0.25. A zero chord's range is empty, so that
    // segment is skipped without dividing by zero.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const float chord = Distance(points[k]->GetPosition(), points[k + 1]->GetPosition());
        if (distance >= start && distance < start + chord)
            return SegmentPoint(*points[k], *points[k + 1], (distance - start) / chord);
        start += chord;
    }
    return points.back()->GetPosition();
}

float Spline::GetDistanceAt(const Vector2& position) const
{
    const std::vector<const SplinePoint*> points = GetPoints();
    float best = 0.0f;
    float bestDistance = 0.0f;
    bool found = false;
    float start = 0.0f;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const SplinePoint& from = *points[k];
        const SplinePoint& to = *points[k + 1];
        const float chord = Distance(from.GetPosition(), to.GetPosition());
        float closest = kFarAway;
        float closestT = 0.0f;
        Vector2 previous = SegmentPoint(from, to, 0.0f);
        for (int i = 1; i <= kSamplesPerSegment; ++i) {
            const float t1 = static_cast<float>(i) / kSamplesPerSegment;
            const Vector2 next = SegmentPoint(from, to, t1);
            const Vector2 piece = next - previous;
            const float pieceLengthSquared = piece.GetLengthSquared();
            if (std::sqrt(pieceLengthSquared) >= kShortestPiece) {
                const Vector2 offset = position - previous;
                // u is the position's projection onto the piece, clamped to 0..1 so the nearest
                // point stays on the piece; pieces shorter than kShortestPiece are skipped to
                // avoid dividing by almost zero.
                const float u =
                    std::clamp((offset.X * piece.X + offset.Y * piece.Y) / pieceLengthSquared, 0.0f, 1.0f);
                const float d = Distance(position, previous + piece * u);
                if (d < closest) {
                    closest = d;
                    // Piece i covers t from (i-1)/10 to i/10: the nearest point at u = 0.5 on
                    // piece 3 gives t = 0.25, and with start 10 and chord 20 the result is 10 +
                    // 0.25 * 20 = 15.
                    closestT = (static_cast<float>(i - 1) + u) / kSamplesPerSegment;
                }
            }
            previous = next;
        }
        // The first segment is always taken, even when all its pieces were skipped and closest is
        // still kFarAway; later segments replace it only when strictly closer, so ties keep the
        // earlier one.
        if (!found || closest < bestDistance) {
            found = true;
            bestDistance = closest;
            best = start + closestT * chord;
        }
        start += chord;
    }
    return best;
}

void Spline::Render(const RenderState& state)
{
    if (GetEditorMode() != 1)
        return;
    BeginDraw(state);
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const float length = GetLength();
    Vector2 previous = GetPointAt(0.0f);
    // The step is at least kDrawStep and widens so that no path needs more than kMaxDrawPieces
    // pieces: length 200 gives step 5, length 1000000 gives 100.
    const float step = std::max(kDrawStep, length / kMaxDrawPieces);
    // Running one step past the length and clamping makes the last piece end at the path's end:
    // length 12 draws to 5, then 10, then 12.
    for (float s = step; s <= length + step; s += step) {
        const Vector2 next = GetPointAt(std::min(s, length));
        renderer->DrawVector2d(previous, next, Color(0xFFFFFFFFu), Color(0xFF000000u), 1.0f);
        previous = next;
    }
    EndDraw();
    Graphic::Render(state);
}

void Spline::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (GetEditorMode() != 1)
        return;
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, nullptr, BlendModeToCombineMode(mode), mode);
}

} // namespace Vell
