// Vell::SplinePoint: a control point of a spline, with the tangent of the curve through it.
//
// The segment that starts at a point is a cubic curve leaving it along TangentAngle (degrees),
// with TangentWeight scaling the tangent by the segment's chord, or a straight line when the
// point is Straight.
#pragma once

#include "PointObject.h"

namespace Vell {

class SplinePoint : public AnimableClass<SplinePoint, PointObject> {
public:
    SplinePoint();
    static void RegisterProperties();

    // The handle with its two tangent arms, in the scene tool.
    void Render(const RenderState& state) override;

    bool GetStraight() const { return m_straight; }
    void SetStraight(bool straight) { m_straight = straight; }
    float GetTangentAngle() const { return m_tangentAngle; }
    void SetTangentAngle(float degrees) { m_tangentAngle = degrees; }
    float GetTangentWeight() const { return m_tangentWeight; }
    void SetTangentWeight(float weight) { m_tangentWeight = weight; }

private:
    float m_tangentAngle = 0.0f;
    float m_tangentWeight = 1.0f;
    bool m_straight = false;
};

} // namespace Vell
