// Vell::EaseCurve: the curve a timeline eases the time with between a marker and the next.
//
// The curve keeps the marker's parameters but maps every position to itself: eased time equals
// linear time whatever the parameters hold, and the timelines of existing scenes play at that
// pace.
#pragma once

#include "EaseParameters.h"

namespace Vell {

class EaseCurve {
public:
    explicit EaseCurve(const EaseParameters& parameters) : m_parameters(parameters) {}

    // u: 0 at the marker, 1 at the next marker. Returns u.
    float Evaluate(float u) const { return u; }

    const EaseParameters& GetParameters() const { return m_parameters; }

private:
    EaseParameters m_parameters;
};

} // namespace Vell
