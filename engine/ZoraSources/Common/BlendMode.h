// A graphic's blend mode and what the render layer makes of it: a pair of blend factors and a
// combine mode for its textured draws.
#pragma once

#include "RenderEnums.h"

#include <cstdint>

namespace Vell {

// Stored as an int in archives and in Vell::RenderState; Default inherits the parent's mode.
enum class BlendMode : std::int32_t {
    Default = 0,
    Alpha = 1,
    Add = 2,
    Burn = 3,
    Overlay = 4,
    Modulate = 5,
    Modulate2X = 6,
    Silhouette = 7,
    Opaque = 8,
};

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
