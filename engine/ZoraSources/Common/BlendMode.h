// A graphic's blend mode and what the render layer makes of it: a pair of blend factors and a
// combine mode for its textured draws.
#pragma once

#include "PropertyEnums.h"
#include "RenderEnums.h"

#include <cstdint>

namespace Vell {

// Vell::BlendMode (PropertyEnums.h) is stored as an int in archives and in Vell::RenderState;
// Default inherits the parent's mode.

struct BlendFactors {
    BlendFactor Source;
    BlendFactor Destination;
};

// Any value outside the enumeration takes Default's entries. Silhouette and Opaque keep the
// default factors and differ only in their combine mode.
BlendFactors GetBlendFactors(BlendMode mode);
CombineMode BlendModeToCombineMode(BlendMode mode);

// SetBlendFactors of the renderer instance with the mode's pair (the instance is asserted).
void ApplyBlendMode(BlendMode mode);

} // namespace Vell
