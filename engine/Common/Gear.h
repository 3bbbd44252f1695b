// Vell::Gear: places a sibling along a sibling spline.
//
// Every update the gear finds, among its parent's direct children, the first spline named
// SplineName and the first actor named WidgetName, and moves the widget (a graphic or a point)
// to the spline's point at SplineOffset (a fraction of the spline's length), in the parent's
// space. Only the position changes: nothing is turned. Names that match nothing do nothing.
#pragma once

#include "Actor.h"

#include <string>

namespace Vell {

class Gear : public AnimableClass<Gear, Actor> {
public:
    Gear();
    static void RegisterProperties();

    void UpdateStep(int milliseconds) override;

    const std::string& GetWidgetName() const { return m_widgetName; }
    void SetWidgetName(const std::string& name) { m_widgetName = name; }
    const std::string& GetSplineName() const { return m_splineName; }
    void SetSplineName(const std::string& name) { m_splineName = name; }
    float GetSplineOffset() const { return m_splineOffset; }
    void SetSplineOffset(float offset) { m_splineOffset = offset; }

private:
    std::string m_widgetName;
    std::string m_splineName;
    float m_splineOffset = 0.0f;
};

} // namespace Vell
