// The state handed from parent to child while the actor tree is drawn or hit-tested: the world
// transform, the modulated tint and the blend mode.
#pragma once

#include "Color.h"
#include "Matrix32.h"

#include <cstdint>

namespace Vell {

struct RenderState {
    Matrix32 Transform = Matrix32::Identity();
    Color Tint = Color::White();
    // A BlendMode value; 0 is Default.
    std::int32_t Blend = 0;
};

} // namespace Vell
